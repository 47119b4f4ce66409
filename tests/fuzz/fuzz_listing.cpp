// The compiler listing's variable map, as the PIC model and the variable
// picker read it.
#include "fuzz_support.h"
#include "pic16f628.h"
#include "pick_lists.h"

#include <map>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string listing = fuzz::write_input("jal_prog.asm", nullptr, 0);
  fuzz::write_input("jal_prog.asm", data, size);
  static const auto pic = std::make_unique<tPIC_16F628>(1, 2);
  pic->hex_file = (fuzz::scratch_dir() / "jal_prog.hex").string();
  std::map<std::string, int32_t> map;
  pic->read_variable_map(map);
  for (const auto& [name, number] : map)
    fuzz::check(!name.empty() && number <= 511, "a mapped variable is in the register file");
  (void)listing_variables(listing);
  return 0;
}
