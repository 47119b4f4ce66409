#pragma once
// A row of one to eight push buttons. A click closes a button's contact for
// a set duration, optionally bouncing open once at the start; a closed
// button pulls its output weakly towards the upper input, an open one
// passes the lower input's level. Timing, contact and button states live
// here; the window shows them and forwards clicks.

#include "switch_row.h"

#include <array>
#include <cstdint>
#include <string>

class Tdevice_PUSH_switch : public Tswitch_row {
public:
  static constexpr int32_t max_buttons = max_switches;

  Tdevice_PUSH_switch(int32_t index, int32_t type_number);

  int32_t button_count() const { return count(); }
  void set_button_count(int32_t n) { change_count(n); }

  // Button k is 0-based here and drives pin k + 2.
  struct Tbutton {
    bool down = false;     // the button as shown
    bool closed = false;   // the contact
    bool bounces = false;  // this press opens once at bounce_open
    uint32_t release = 0, bounce_open = 0, bounce_close = 0;
  };
  std::array<Tbutton, max_buttons> buttons{};
  int32_t duration = 200;  // ms
  int32_t bouncing = 0;    // ms

  // A click on button k (a click on a down button restarts its timing).
  void click(int32_t k);

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  bool execute2() override;

private:
  // Removed buttons go with their timing.
  void forget_row(int32_t k) override { buttons[size_t(k)] = Tbutton{}; }
  bool row_down(int32_t k) const override { return buttons[size_t(k)].down; }
  void set_row_down(int32_t k, bool d) override { buttons[size_t(k)].down = d; }
};
