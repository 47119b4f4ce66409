#pragma once
// Two upper-case hexadecimal digits of a value's low byte, as the device
// logs and edits show bytes.

#include <cstdint>
#include <string>

inline std::string hex2(int32_t value) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}
