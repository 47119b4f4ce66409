#pragma once
// A block of one to eight on/off switches. A down switch passes the lower
// input's level to its output; an up switch pulls its output weakly towards
// the upper input. The positions and names are model state; the window
// shows and edits them.

#include "device.h"

#include <array>
#include <cstdint>
#include <string>

class Tdevice_DIPswitch : public Tdevice {
public:
  static constexpr int32_t max_switches = 8;
  enum : int32_t { pin_upper = 0, pin_lower = 1, first_output = 2 };

  Tdevice_DIPswitch(int32_t index, int32_t type_number);

  std::string caption() const;
  // 1..8; the window's count control sets it.
  int32_t switch_count() const { return switch_count_; }
  void set_switch_count(int32_t n);
  // Switch k is 0-based here; switch k drives pin k + 2.
  bool down(int32_t k) const { return down_[size_t(k)]; }
  void set_down(int32_t k, bool down);
  std::array<std::string, max_switches> names;

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  bool execute2() override;

private:
  int32_t switch_count_ = 1;
  std::array<bool, max_switches> down_{};
};
