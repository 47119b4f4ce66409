#pragma once
// Tdevice_generator: an analog oscillator with one output that drives a sine,
// block or triangle wave through a 50-ohm source into what it is joined to.

#include "device.h"
#include "pin_marker_state.h"

#include <cstdint>
#include <string>

class Tdevice_generator : public Tdevice {
public:
  enum : int32_t { shape_sine = 0, shape_block = 1, shape_triangle = 2 };

  Tdevice_generator(int32_t index, int32_t type_number);

  double frequency = 0;  // Hz
  int32_t shape = shape_sine;
  int32_t duty_button = 0;  // 0 "1:1", 1 "1:10", 2 ":100"
  double duty = 0.5;        // part of the period in the first half-wave
  bool inverted = false;
  double phase = 0;  // 0..1 within the current period

  // What the window shows.
  std::string caption;
  std::string frequency_text = "0";
  Tpin_marker marker;

  // The window's handlers.
  void Edit_frequencyEnter(const std::string& text);
  void knop_sinusClick(int32_t shape_down);
  void knop_duty1Click(int32_t duty_down);
  void knop_invertedClick(bool down);

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute2() override;
  Ttick_needs tick_needs() const override { return {Tticks::never, Tticks::every}; }

  static constexpr const char* help_page = "Benchora_devices_generators.htm";

private:
  void set_caption();
};
