#pragma once
// Unipolar four-coil stepper motor in half steps, with a reduction gear, a
// potentiometer on the output shaft and three position switches. The motor
// moves once per simulated millisecond while all four coils are wired.

#include "device.h"
#include "device_common.h"
#include "pin_marker_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Tdevice_stepper_motor : public Tdevice {
public:
  enum : int32_t {
    pin_vservo1 = 0,
    pin_vservo = 1,
    pin_vservo2 = 2,
    pin_motor1 = 3,
    pin_pos_max = 7,
    pin_pos_mid = 8,
    pin_pos_min = 9
  };
  static constexpr int32_t history_size = 1001;
  static constexpr int32_t signals_width = 181, signals_height = 124;
  static constexpr int32_t speed_width = 181;
  static constexpr int32_t max_log_lines = 200;
  enum : int32_t { page_motor, page_speed, page_signals, page_settings, page_pulses };

  Tdevice_stepper_motor(int32_t index, int32_t type_number);

  std::string caption() const { return "Stepper [" + std::to_string(index) + "]"; }
  // Half-step position of a coil pattern (bit 0 coil 1 .. bit 3 coil 4).
  static int32_t half_step_position(int32_t pattern);

  // The edits of the settings page as texts; apply_settings takes them.
  std::string stepsize_text = "7.5", reduction_text = "9", startpos_text = "180", missing_text = "0";
  std::array<std::string, 6> switch_texts{"0", "0", "0", "0", "0", "0"};  // max1 max2 mid1 mid2 min1 min2
  bool bipolar = false;
  int32_t phases = 4;
  int32_t active_level_index = 0;  // 0 high, 1 low
  int32_t active_page = page_motor;
  void apply_settings();
  // The "Active" group: takes effect at once.
  void set_active_level(int32_t item);

  // Settings in effect.
  double step_size = 7.5;
  int32_t reduction = 9;
  int32_t start_position = 180;
  std::array<int32_t, 6> limits{};  // max1 max2 mid1 mid2 min1 min2
  // Clear until the settings are first applied: a new motor's switches
  // read active low although the window shows "high".
  bool active_high = false;

  // Motion.
  double output_angle = 180;
  int32_t position = 0, last_position = 0;
  int32_t speed_value = 0;  // full steps per second, signed
  int32_t ms_counted = 0, ms_at_last_step = 0, half_step_sum = 0;
  bool all_coils_connected = false;
  bool animation_running = false;
  int32_t animation_speed = 0;

  // Charts: coil levels per millisecond and one speed-chart column per step.
  int32_t signal_unit = signals_height * 2 / 13;
  std::array<std::array<int32_t, history_size>, 4> coil_history{};
  int32_t history_index = 0;
  struct Tspeed_point {
    int32_t motor_angle, output_angle, speed;
  };
  std::array<Tspeed_point, speed_width> speed_trace{};
  int32_t speed_column = 0;
  int32_t motor_angle() const;

  // Pulse log: "delta/milliseconds" per step, at most 200 until cleared.
  std::vector<std::string> pulse_log;
  int32_t log_count = 0;
  void clear_log() {
    pulse_log.clear();
    log_count = 0;
  }
  void allow_more_log() { log_count = 0; }

  int32_t wiper = 0;
  std::array<int32_t, 3> switch_outputs{};

  std::vector<Tpin_marker> markers;
  // "-" or the source pin's name of coil k (0..3).
  std::string coil_source_name(int32_t k) const;
  std::string polar_label() const;

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  bool execute2() override;
  Ttick_needs tick_needs() const override { return {Tticks::on_1ms, Tticks::on_1ms}; }

private:
  void step();
};
