// The data player's file: its header line names the outputs.
#include "dev_file2data.h"
#include "fuzz_support.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = fuzz::write_input("play.dat", nullptr, 0);
  fuzz::write_input("play.dat", data, size);
  Tdevice_file2data player(1, 16);
  player.choose_file = [](const std::string&) { return file; };
  player.knop_newClick();
  return 0;
}
