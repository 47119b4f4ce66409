#pragma once
// A block of one to eight on/off switches. A down switch passes the lower
// input's level to its output; an up switch pulls its output weakly towards
// the upper input. The positions and names are model state; the window
// shows and edits them.

#include "switch_row.h"

#include <array>
#include <cstdint>
#include <string>

class Tdevice_DIPswitch : public Tswitch_row {
public:
  Tdevice_DIPswitch(int32_t index, int32_t type_number);

  // 1..8; the window's count control sets it.
  int32_t switch_count() const { return count(); }
  void set_switch_count(int32_t n) { change_count(n); }
  // Switch k is 0-based here; switch k drives pin k + 2.
  bool down(int32_t k) const { return down_[size_t(k)]; }
  void set_down(int32_t k, bool down);

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  bool execute2() override;

private:
  void forget_row(int32_t k) override { down_[size_t(k)] = false; }
  bool row_down(int32_t k) const override { return down_[size_t(k)]; }
  void set_row_down(int32_t k, bool d) override { down_[size_t(k)] = d; }

  std::array<bool, max_switches> down_{};
};
