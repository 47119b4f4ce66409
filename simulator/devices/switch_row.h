#pragma once
// What the push buttons and the DIP switches share: two inputs (upper,
// reached through a resistor, and lower) that start on the supply, one to
// eight outputs with a user name each, the count/states/names part of the
// parameter list, and reading the inputs on millisecond ticks.

#include "device.h"

#include <array>
#include <cstdint>
#include <string>

class Tswitch_row : public Tdevice {
public:
  static constexpr int32_t max_switches = 8;
  enum : int32_t { pin_upper = 0, pin_lower = 1, first_output = 2 };

  // Title + " [" + index + "]".
  std::string caption() const;
  std::array<std::string, max_switches> names;
  // Rows in use, 1 to 8.
  int32_t count() const { return count_; }

  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  Ttick_needs tick_needs() const override { return {Tticks::on_1ms, Tticks::on_1ms}; }
  // switches: one character per row, "1" down, "0" up.
  void visible_state(Tvisible_state& out) const override;

protected:
  // Output k (0-based) is named output_name + " " + (k + 1).
  Tswitch_row(int32_t index, int32_t type_number, std::string title, const std::string& output_name);

  // Limits n to 1..8; rows beyond it lose their name and forget_row runs for
  // them. False when the count stays.
  bool change_count(int32_t n);
  virtual void forget_row(int32_t k) = 0;
  virtual bool row_down(int32_t k) const = 0;
  virtual void set_row_down(int32_t k, bool down) = 0;

  // Items 2 to 11: count, one "1"/"0"/"x" per row, the names.
  void row_items_to_file(std::vector<std::string>& list) const;
  void row_items_from_file(const std::vector<std::string>& list);

  // An open row's output: weak high unless the upper input read low.
  int32_t pulled_level() const;

private:
  std::string title_;
  int32_t count_ = 1;
};
