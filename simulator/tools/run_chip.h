#pragma once
// Builds the circuit benchora-run runs (power supply and one chip as device
// 1), runs it through the tick loop and prints the results.

#include "pic14_coreform.h"
#include "run_options.h"

#include <iosfwd>
#include <memory>
#include <string>

// The model for a name such as "16F628" (or "PIC16F628"); nullptr with
// `error` set for any other name.
std::unique_ptr<tPIC_14_coreform> make_chip(const std::string& model, std::string& error);

// The whole run; returns the exit status (0, or 2 for a bad argument or file).
int run_chip(const Trun_options& options, std::ostream& out, std::ostream& err);

// The dumps; `prefix` goes before every name ("dev2." when a circuit holds
// several devices).
void print_registers(std::ostream& out, tPIC_14_coreform& chip, const std::string& prefix = {});
void print_eeprom(std::ostream& out, const tPIC_14_coreform& chip, const std::string& prefix = {});
void print_pins(std::ostream& out, const tPIC_14_coreform& chip, const std::string& prefix = {});
