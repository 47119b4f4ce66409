// The RCX program image reader.
#include "fuzz_support.h"
#include "rcx_device.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto brick = std::make_unique<tRCX_device>(1, 12);
  const std::vector<uint8_t> bytes(data, data + size);
  (void)brick->load_image(bytes);
  return 0;
}
