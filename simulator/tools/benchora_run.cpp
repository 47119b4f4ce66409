// benchora-run: runs one PIC program headless and prints name=value lines.
#include "run_chip.h"

#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Trun_options options;
  std::string error;
  if (!parse_run_options(args, options, error)) {
    std::cerr << "benchora-run: " << error << '\n' << usage_text;
    return 2;
  }
  try {
    return run_chip(options, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "benchora-run: " << e.what() << '\n';
    return 2;
  }
}
