#pragma once
// What a pin marker of a device window shows, kept in the model so that the
// window only paints it: brush and pen colour (red in the low byte) and hint.

#include <cstdint>
#include <string>

enum : int32_t {
  colour_dark_green = 32768,
  colour_light_green = 65280,
  colour_red = 255,
  colour_blue = 16711680,
  colour_navy = 8388608,
  colour_olive = 32896,
  colour_yellow = 65535,
  colour_maroon = 128,
};

struct Tpin_marker {
  int32_t brush = colour_dark_green;
  int32_t pen = 0;
  std::string hint;
  bool enabled = true;
  void paint(int32_t colour, bool with_pen = true) {
    brush = colour;
    if (with_pen) pen = colour;
  }
};
