#pragma once
// A row of one to eight LEDs, each lit by one digital input. Each LED has a
// colour of its own; an unlit LED shows a dimmed version of it. The shown
// colours are computed here every 1003 ticks; the window paints them.

#include "device.h"

#include <array>
#include <cstdint>
#include <string>

class Tdevice_LEDbar : public Tdevice {
public:
  static constexpr int32_t max_leds = 8;
  static constexpr int32_t redraw_ticks = 1003;

  Tdevice_LEDbar(int32_t index, int32_t type_number);

  std::string caption() const;
  // Windows colour values, red in the low byte.
  std::array<int32_t, max_leds> colours;
  // What each LED shows now (its colour, its dimmed colour, or the colour it
  // was given before its input was first connected).
  std::array<int32_t, max_leds> shown;
  // Bit k set when LED k was lit at its last redraw.
  uint8_t lit = 0;
  int32_t bar_length() const { return bar_length_; }
  void set_bar_length(int32_t n);
  void set_colour(int32_t led, int32_t colour);

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  Ttick_needs tick_needs() const override { return {Tticks::on_wake, Tticks::never}; }
  // lamps: one character per shown LED, "1" lit, "0" dark, "-" not wired.
  void visible_state(Tvisible_state& out) const override;

private:
  int32_t bar_length_ = 1;
};
