// benchora-run: runs one PIC program headless and prints name=value lines.
#include "run_chip.h"
#include "run_circuit.h"

#include "base/command_line.h"
#include "sim_values.h"

#include <iostream>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const base::Tprogram_info program{"benchora-run", benchora_version, usage_text};
  if (auto answered = base::answer_help_or_version(args, program, std::cout)) return *answered;
  const auto fail = [&](const std::string& what) {
    base::report_usage_error(std::cerr, program.name, what);
    return base::exit_usage;
  };
  if (args.empty()) return fail("nothing to run");
  try {
    if (is_circuit_command_line(args)) {
      Tcircuit_run_options circuit_options;
      std::string error;
      if (!parse_circuit_options(args, circuit_options, error)) return fail(error);
      return run_circuit(circuit_options, run_program_folder(argv[0]), std::cout, std::cerr);
    }
    Trun_options options;
    std::string error;
    if (!parse_run_options(args, options, error)) return fail(error);
    if (options.dump_scope) return fail("--dump scope needs a simulation file");
    if (options.dump_devices) return fail("--dump devices needs a simulation file");
    return run_chip(options, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "benchora-run: " << e.what() << '\n';
    return base::exit_usage;
  }
}
