#pragma once
// Colours as the files store them: a 24-bit integer with red in the low byte,
// green in the middle and blue in the high byte.

#include <cstdint>

namespace base {

struct Trgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Trgb&) const = default;
};

constexpr Trgb rgb_of(int32_t colour) {
  return {uint8_t(colour & 0xFF), uint8_t((colour >> 8) & 0xFF), uint8_t((colour >> 16) & 0xFF)};
}
constexpr int32_t colour_of(Trgb c) { return int32_t(c.r) | (int32_t(c.g) << 8) | (int32_t(c.b) << 16); }
constexpr int32_t colour_of(int r, int g, int b) { return colour_of(Trgb{uint8_t(r), uint8_t(g), uint8_t(b)}); }

}  // namespace base
