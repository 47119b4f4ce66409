// The calculator's file: edits, lines and their evaluation.
#include "calculator.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = fuzz::write_input("calculator.txt", nullptr, 0);
  fuzz::write_input("calculator.txt", data, size);
  Tcalculator calculator;
  (void)calculator.load(file);
  (void)calculator.x4();
  return 0;
}
