// benchora-run: runs one PIC program headless and prints name=value lines.
#include "run_chip.h"
#include "run_circuit.h"

#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (is_circuit_command_line(args)) {
    Tcircuit_run_options circuit_options;
    std::string error;
    if (!parse_circuit_options(args, circuit_options, error)) {
      std::cerr << "benchora-run: " << error << '\n' << usage_text << circuit_usage_text;
      return 2;
    }
    try {
      return run_circuit(circuit_options, run_program_folder(argv[0]), std::cout, std::cerr);
    } catch (const std::exception& e) {
      std::cerr << "benchora-run: " << e.what() << '\n';
      return 2;
    }
  }
  Trun_options options;
  std::string error;
  if (!parse_run_options(args, options, error)) {
    std::cerr << "benchora-run: " << error << '\n' << usage_text;
    return 2;
  }
  if (options.dump_scope) {
    std::cerr << "benchora-run: --dump scope needs a simulation file\n" << usage_text << circuit_usage_text;
    return 2;
  }
  try {
    return run_chip(options, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "benchora-run: " << e.what() << '\n';
    return 2;
  }
}
