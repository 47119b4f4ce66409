#pragma once
// Photometer: at each clock step it computes the light reaching three
// detectors (two wavelengths and a reference) from a sample concentration
// that runs through a programmed sequence, and publishes them with the
// concentration and a one-tick pulse on its clock output.

#include "device.h"
#include "device_common.h"
#include "pin_marker_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Tdevice_photospectrometer : public Tdevice {
public:
  enum : int32_t {
    pin_lambda1 = 0,
    pin_lambda2 = 1,
    pin_reference = 2,
    pin_clock_in = 3,
    pin_clock_out = 4,
    pin_concentration = 5
  };
  enum Tbutton : int32_t { button_run, button_stop, button_rst };

  Tdevice_photospectrometer(int32_t index, int32_t type_number);

  std::string caption() const { return "PhotoSpectrum [" + std::to_string(index) + "]"; }

  // The window's controls as the model keeps them.
  Tbutton button = button_stop;
  bool external_clock = false;
  bool falling_edge = false;
  bool linear = false;
  std::string clock_text = "1000", i0_text = "255";
  // Rows Lambda-1, Lambda-2, Reference; columns gain, offset, absorbtion, lambda.
  std::array<std::array<std::string, 4>, 3> grid{};
  std::vector<std::string> sequence{"1,10,1", "1,100,10"};

  // Settings in effect.
  double clock_frequency_hz = 1000;
  int32_t i0 = 255;
  std::array<double, 3> gain{1, 1, 1};
  std::array<int32_t, 3> offset{};
  std::array<double, 3> absorbtion{};

  int32_t concentration = 0, end_value = 100, step = 100;
  int32_t line_index = 0;
  int32_t countdown = 0;
  int32_t previous_level = 0;
  bool step_flag = false;
  std::vector<Tpin_marker> markers;

  void apply_settings();
  void next_sequence_line();
  void output_step();
  void step_back();
  // The buttons of the group.
  void press_run() { button = button_run; }
  void press_stop() { button = button_stop; }
  void press_rst();

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute2() override;
  Ttick_needs tick_needs() const override { return {Tticks::never, Tticks::every}; }
};
