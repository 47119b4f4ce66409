#pragma once
// What the two serial converters share beyond their receivers: the pin
// table they are built from and the register-range test of a transfer.

#include "device.h"
#include "pin_marker_state.h"

#include <cstddef>
#include <cstdint>

struct Tconverter_pin {
  const char* name;
  uint8_t kind;
  int32_t colour;  // of the marker at creation, brush and pen
};

// Names and kinds of the pins and their markers' colours, in pin order.
template <size_t N>
void set_up_pins(Tdevice& device, Tpin_marker (&markers)[N], const Tconverter_pin (&table)[N]) {
  for (size_t i = 0; i < N; ++i) {
    device.pins[i].name = table[i].name;
    device.pins[i].kind = table[i].kind;
    markers[i].paint(table[i].colour);
  }
}

// True when a transfer of `n` bytes from `address` touches [first, last].
inline bool covers(int32_t address, int32_t n, int32_t first, int32_t last) {
  return address <= last && address + n - 1 >= first;
}
