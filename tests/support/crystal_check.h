#pragma once
// Whether a chip tells of a crystal it cannot use: the tests of what the
// user meets then wait for that check in the chip's set_crystal.
#include "host.h"
#include "pic16f628.h"

namespace test_support {

inline bool chip_checks_its_crystal() {
  Ihost& before = host();
  Trecording_host told;
  set_host(&told);
  {
    tPIC_16F628 chip(1, 2);
    chip.set_crystal("abc");
  }
  set_host(&before);
  return !told.messages.empty();
}

}  // namespace test_support
