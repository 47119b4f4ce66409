#pragma once
// Builds the circuit benchora-run runs (power supply and one chip as device
// 1), runs it through the tick loop and prints the results.

#include "pic14_coreform.h"
#include "run_options.h"

#include <iosfwd>
#include <memory>

class Trun_control;
#include <string>

// The model for a name such as "16F628" (or "PIC16F628"); nullptr with
// `error` set for any other name.
std::unique_ptr<tPIC_14_coreform> make_chip(const std::string& model, std::string& error);

// The whole run; returns the exit status (0, or 2 for a bad argument or file).
int run_chip(const Trun_options& options, std::ostream& out, std::ostream& err);

// Ends the run after the options' count: the chip's own cycle stop, or the
// run's tick limit. False when there is nothing to run (a count of 0).
bool set_run_limits(const Trun_options& options, Trun_control& run, tPIC_14_coreform* chip);
// The stop= value after a run that set_run_limits prepared.
std::string stop_reason(const Trun_options& options, bool run_needed, const Trun_control& run, bool cycles_reached,
                        bool breakpoint);

// The dumps; `prefix` goes before every name ("dev2." when a circuit holds
// several devices).
void print_registers(std::ostream& out, tPIC_14_coreform& chip, const std::string& prefix = {});
void print_eeprom(std::ostream& out, const tPIC_14_coreform& chip, const std::string& prefix = {});
void print_pins(std::ostream& out, const tPIC_14_coreform& chip, const std::string& prefix = {});
