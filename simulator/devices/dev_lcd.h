#pragma once
// Character LCD of 2 to 4 lines on a 4-bit bus: the write side of a common
// dot-matrix controller (HD44780) with its initialisation timing, commands,
// an 80-character display memory and data writes. As on the controller, the
// interface is 8 bits wide after power-up and a function set changes it, so
// the sequence 3, 3, 3, 2 brings it back into step from any state. Every
// nibble, command and data byte is logged.

#include "device.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Tdevice_LCD : public Tdevice {
public:
  static constexpr int32_t memory_size = 80;
  static constexpr int32_t pin_data = 4, pin_clock = 5;
  // Milliseconds the first nibble of the initialisation must follow the
  // previous edge (or power-up) by more than.
  static constexpr uint32_t first_wait_ms = 15;

  Tdevice_LCD(int32_t index, int32_t type_number);

  std::array<uint8_t, memory_size> memory{};
  int32_t cursor = 0;
  int32_t display_offset = 0;
  uint8_t cursor_move = 0;  // 1: data writes move the cursor, 0: they shift the display
  uint8_t increment = 0;    // 1 forwards, 0 backwards
  uint8_t display_on = 0, cursor_on = 0, blink_on = 0;
  // 0..3: 8-bit interface, the function sets of the start counted (0: none
  // since power-up or an error); 4/5: 4-bit interface, high/low nibble next,
  // for commands and data alike.
  int32_t command_state = 0;
  uint8_t assembled = 0;
  uint8_t last_nibble = 0;
  uint8_t clock_was_high = 0;
  uint32_t ms_since_edge = 0;
  uint8_t error = 0;
  uint8_t all_connected = 0;
  std::vector<std::string> log;

  // What the window's controls set.
  int32_t lines = 2;        // 2..4
  int32_t half_chars = 16;  // 4..20: characters per line / 2
  int32_t size = 4;         // 4..10
  int32_t scheme = 0;       // 0..6
  int32_t style = 0;        // 0..2
  std::array<std::string, 4> line_start{"0", "$40", "$10", "$30"};
  // The text each line shows.
  std::array<std::string, 4> line_text;

  std::string caption() const;
  int32_t chars_per_line() const { return 2 * half_chars; }
  void set_lines(int32_t n);
  void set_half_chars(int32_t n);
  void set_size(int32_t s);
  void set_line_start(int32_t line, const std::string& text);
  // The colour and dot buttons step down, wrapping at 0.
  void previous_scheme() {
    scheme = (scheme + 6) % 7;
    window->changed();
  }
  void previous_style() {
    style = (style + 2) % 3;
    window->changed();
  }
  void redraw();

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void do_reset() override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  Ttick_needs tick_needs() const override { return {Tticks::every, Tticks::never}; }
  // line1.. the shown lines; codes: the Codes page's latest entries.
  void visible_state(Tvisible_state& out) const override;

private:
  void command(uint8_t c);
  void data_byte(uint8_t b);
  // A nibble while the interface is 8 bits wide: a whole instruction.
  void eight_bit_write(uint8_t nibble, bool data);
};
