#pragma once
// benchora-run on a simulation file: the circuit is loaded as the main
// window loads it (program folder from BENCHORA_HOME or beside the
// executable), run, and printed with "dev<i>." before each device's lines.

#include "run_options.h"

#include <iosfwd>
#include <string>
#include <vector>

struct Tcircuit_run_options {
  std::string circuit_file;
  std::string save_jss;  // written as Save As writes it ("" for none)
  Trun_options run;      // mode, counts and dumps; chip and hex unused
};

// True when the command line names a simulation file first.
bool is_circuit_command_line(const std::vector<std::string>& args);
bool parse_circuit_options(const std::vector<std::string>& args, Tcircuit_run_options& options, std::string& error);
// Program folder: BENCHORA_HOME, else the folder of `executable` (with "/").
std::string run_program_folder(const std::string& executable);
int run_circuit(const Tcircuit_run_options& options, const std::string& program_folder, std::ostream& out,
                std::ostream& err);
