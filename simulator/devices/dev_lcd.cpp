#include "dev_lcd.h"

#include "base/numbers.h"
#include "device_common.h"
#include "device_text.h"

#include <algorithm>

namespace {
int32_t source_state(const tio_pin& p) { return p.connection ? p.connection->state : p.state; }
}  // namespace

Tdevice_LCD::Tdevice_LCD(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 6) {
  memory.fill(' ');
  name = "LCD Display";
  param_count = 2 + 9;
  param_description = "Nline, Nchar, Size, Color, Dot, SL1, SL2, SL3, SL4";
  static const char* const pin_names[6] = {"D0", "D1", "D2", "D3", "In Data", "In Clock"};
  for (int32_t i = 0; i < 6; ++i) {
    pins[size_t(i)].name = pin_names[i];
    pins[size_t(i)].kind = pin_digital_in;
  }
  do_reset();
}

std::string Tdevice_LCD::caption() const { return device_caption("LCD display", index); }

void Tdevice_LCD::set_lines(int32_t n) {
  lines = std::clamp(n, 2, 4);
  redraw();
}

void Tdevice_LCD::set_half_chars(int32_t n) {
  half_chars = std::clamp(n, 4, 20);
  redraw();
}

void Tdevice_LCD::set_size(int32_t s) {
  size = std::clamp(s, 4, 10);
  window->changed();
}

void Tdevice_LCD::set_line_start(int32_t line, const std::string& text) {
  if (line < 0 || line > 3) return;
  line_start[size_t(line)] = text;
  redraw();
}

void Tdevice_LCD::redraw() {
  for (int32_t l = 0; l < 4; ++l) {
    std::string& text = line_text[size_t(l)];
    text.clear();
    if (l >= lines) continue;
    // A start that is not a number (-1), or one past the memory, shows an
    // empty line rather than reading outside the 80 cells.
    const int32_t start = base::str_to_int32_def(line_start[size_t(l)], -1);
    if (start < 0) continue;
    const int64_t from = int64_t(start) + display_offset;
    for (int64_t a = from; a < memory_size && a < from + chars_per_line(); ++a) text.push_back(char(memory[size_t(a)]));
  }
  window->changed();
}

void Tdevice_LCD::visible_state(Tvisible_state& out) const {
  for (int32_t l = 0; l < lines; ++l) out.emplace_back("line" + std::to_string(l + 1), line_text[size_t(l)]);
  // The newest entries are the ones that tell why a display stays blank.
  constexpr size_t shown_codes = 40;
  std::string codes;
  for (size_t i = log.size() > shown_codes ? log.size() - shown_codes : 0; i < log.size(); ++i)
    codes += (codes.empty() ? "" : " ") + log[i];
  out.emplace_back("codes", codes);
}

void Tdevice_LCD::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(lines));
  list.push_back(std::to_string(half_chars));
  list.push_back(std::to_string(size));
  list.push_back(std::to_string(scheme));
  list.push_back(std::to_string(style));
  for (const std::string& s : line_start) list.push_back(without_commas(s));
}

void Tdevice_LCD::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  lines = std::clamp(param_int(list, 2, 2), 2, 4);
  half_chars = std::clamp(param_int(list, 3, 16), 4, 20);
  size = std::clamp(param_int(list, 4, 2), 4, 10);
  scheme = param_int(list, 5, 0);
  if (scheme < 0 || scheme > 6) scheme = 0;
  style = param_int(list, 6, 0);
  if (style < 0 || style > 2) style = 0;
  // A missing (blank) start keeps the line's default, so an older file still
  // shows its lines.
  for (size_t l = 0; l < 4; ++l) {
    const std::string& item = param_text(list, 7 + l);
    if (item.find_first_not_of(' ') != std::string::npos) line_start[l] = item;
  }
  redraw();
}

void Tdevice_LCD::do_reset() {
  memory.fill(' ');
  cursor = 0;
  display_offset = 0;
  redraw();
}

void Tdevice_LCD::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if (!apply_connection(*this, pin, source_device, source_pin)) return;
  all_connected = all_pins_connected(*this) ? 1 : 0;
}

void Tdevice_LCD::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, 0, pin_count);
}

void Tdevice_LCD::command(uint8_t c) {
  if (c == 0) {
    cursor = 0;
  } else if (c == 1) {
    do_reset();
  } else if (c <= 3) {
    cursor = 0;
    display_offset = 0;
  } else if (c <= 7) {
    increment = (c >> 1) & 1;
    cursor_move = (c & 1) == 0 ? 1 : 0;
  } else if (c <= 15) {
    display_on = (c >> 2) & 1;
    cursor_on = (c >> 1) & 1;
    blink_on = c & 1;
  } else if (c >= 0x20 && c <= 0x3F) {
    // Function set: DL (bit 4) selects the interface; from 8 bits the start
    // goes on as after its second function set.
    if (c & 0x10) command_state = 2;
  } else if (c >= 128) {
    // Addresses 80..127 wrap into the 80 cells.
    cursor = (c & 127) % memory_size;
  }
}

void Tdevice_LCD::data_byte(uint8_t b) {
  memory[size_t(cursor)] = b;
  const int32_t step = increment ? 1 : memory_size - 1;
  if (cursor_move) cursor = (cursor + step) % memory_size;
  else display_offset = (display_offset + step) % memory_size;
  log.push_back("$" + hex2(b));
}

void Tdevice_LCD::eight_bit_write(uint8_t nibble, bool data) {
  // DB0..DB3 are not wired: the instruction or character is nibble x 16.
  const uint8_t byte = uint8_t(nibble << 4);
  if (data) {
    data_byte(byte);
    return;
  }
  log.push_back("C=$" + hex2(nibble));
  if (nibble == 3 || nibble == 2) {
    // The data sheet asks for more than 15 ms after power-up before the
    // first function set (the library's lcd_init waits 25 ms) and 4.1 ms
    // before the second; a function set sent sooner is not taken.
    if ((command_state == 0 && ms_since_edge <= first_wait_ms) || (command_state == 1 && ms_since_edge <= 4)) {
      error = 1;
      return;
    }
    // 0010 selects the 4-bit interface at any step, as after power-up.
    command_state = nibble == 2 ? 4 : std::min(command_state + 1, 3);
    return;
  }
  // Any other instruction is carried out, and the start begins again.
  command(byte);
  error = 1;
}

bool Tdevice_LCD::execute1() {
  error = 0;
  if (flag_1ms) ++ms_since_edge;
  if (!all_connected) return true;
  if (source_state(pins[pin_clock]) != 0) {
    clock_was_high = 1;
    return true;
  }
  if (!clock_was_high) return true;
  clock_was_high = 0;
  uint8_t nibble = 0;
  for (int32_t b = 0; b < 4; ++b)
    if (source_state(pins[size_t(b)]) > 0) nibble |= uint8_t(1u << b);
  last_nibble = nibble;
  const bool data = source_state(pins[pin_data]) != 0;
  if (command_state < 4) {
    eight_bit_write(nibble, data);
  } else if (command_state == 4) {
    // One nibble phase for commands and data: a stray edge shifts both,
    // until a function set brings the interface back.
    assembled = uint8_t(nibble << 4);
    command_state = 5;
  } else {
    assembled |= nibble;
    command_state = 4;
    if (data) {
      data_byte(assembled);
    } else {
      log.push_back("C=$" + hex2(assembled));
      command(assembled);
    }
  }
  redraw();
  ms_since_edge = 0;
  if (error) {
    if (command_state < 4) command_state = 0;
    log.push_back("Error");
  }
  return true;
}
