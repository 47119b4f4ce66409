#pragma once
// Multiplexed row of 1 to 10 seven-segment digits with decimal points: eight
// shared segment inputs and one select input per digit. A segment seen lit
// glows on for 50 passes of 0.1 ms, so a multiplexing program gives a
// steady picture.

#include "device.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Tdevice_7segment : public Tdevice {
public:
  static constexpr int32_t max_digits = 10;
  static constexpr int32_t pin_dp = 7, first_select_pin = 8;
  static constexpr int32_t glow_passes = 50;

  Tdevice_7segment(int32_t index, int32_t type_number);

  // 1: common anode (digit active at 1, segment lit at 0); 0: common cathode.
  uint8_t common = 0;
  int32_t digit_count = 4;  // 1..10
  int32_t size = 4;         // 4..10
  int32_t scheme = 0;       // colour scheme 0..4
  int32_t thickness = 0;    // 0..3
  // Per digit: counters of A..G and the point (index 7).
  std::array<std::array<int32_t, 8>, max_digits> glow{};
  // Per digit: bit s set when segment s (0 = A .. 6 = G, 7 = point) is on.
  std::array<uint8_t, max_digits> lit{};
  bool all_connected = false;

  std::string caption() const;
  void toggle_common() {
    common = common ? 0 : 1;
    window->changed();
  }
  void next_scheme() {
    scheme = (scheme + 1) % 5;
    window->changed();
  }
  void next_thickness() {
    thickness = (thickness + 1) % 4;
    window->changed();
  }
  void set_digit_count(int32_t n);
  void set_size(int32_t s);

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void do_reset() override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  Ttick_needs tick_needs() const override { return {Tticks::on_100us, Tticks::never}; }
  void stopped() override { do_reset(); }
  // digits: each digit as the figure its segments make ("?" for none, a
  // blank when dark, "." after it for a lit point); digit1..: its segments.
  void visible_state(Tvisible_state& out) const override;
};
