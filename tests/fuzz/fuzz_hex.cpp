// The Intel HEX loader of both PIC models.
#include "fuzz_support.h"
#include "pic16f628.h"
#include "pic16f877.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = fuzz::write_input("program.hex", nullptr, 0);
  fuzz::write_input("program.hex", data, size);
  static const auto p628 = std::make_unique<tPIC_16F628>(1, 2);
  static const auto p877 = std::make_unique<tPIC_16F877>(1, 27);
  for (tPIC_14_core* pic : {static_cast<tPIC_14_core*>(p628.get()), static_cast<tPIC_14_core*>(p877.get())}) {
    pic->hex_file = file;
    pic->load_hex();
    (void)pic->hex_text();
  }
  return 0;
}
