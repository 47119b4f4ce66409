#include "dev_7segment.h"

#include "base/numbers.h"
#include "device_common.h"
#include "pin_levels.h"

#include <algorithm>
#include <utility>

Tdevice_7segment::Tdevice_7segment(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 18) {
  name = "LCD Display";
  param_count = 2 + 5;
  param_description = "Nchar, Size, Color, Thick, Common";
  static const char* const segment_names[8] = {"A", "B", "C", "D", "E", "F", "G", "DP"};
  for (int32_t i = 0; i < 8; ++i) pins[size_t(i)].name = segment_names[i];
  for (int32_t d = 1; d <= max_digits; ++d) pins[size_t(first_select_pin + d - 1)].name = "Digit " + std::to_string(d);
  for (tio_pin& p : pins) p.kind = pin_digital_in;
  do_reset();
}

std::string Tdevice_7segment::caption() const { return device_caption("7 segment", index); }

void Tdevice_7segment::set_digit_count(int32_t n) {
  digit_count = std::clamp(n, 1, max_digits);
  window->changed();
}

void Tdevice_7segment::set_size(int32_t s) {
  size = std::clamp(s, 4, 10);
  window->changed();
}

void Tdevice_7segment::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(digit_count));
  list.push_back(std::to_string(size));
  list.push_back(std::to_string(scheme));
  list.push_back(std::to_string(thickness));
  list.push_back(common ? "1" : "0");
}

void Tdevice_7segment::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  // The up-down controls limit what the file holds.
  digit_count = std::clamp(param_int(list, 2, 16), 1, max_digits);
  size = std::clamp(param_int(list, 3, 2), 4, 10);
  scheme = param_int(list, 4, 0);
  if (scheme < 0 || scheme > 4) scheme = 0;
  thickness = param_int(list, 5, 0);
  if (thickness < 0 || thickness > 3) thickness = 0;
  common = param_text(list, 6) == "1" ? 1 : 0;
  window->changed();
}

void Tdevice_7segment::do_reset() {
  for (auto& digit : glow) std::fill(digit.begin(), digit.begin() + 7, 0);
  execute1();
}

void Tdevice_7segment::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if (!apply_connection(*this, pin, source_device, source_pin)) return;
  all_connected = all_pins_connected(*this);
}

void Tdevice_7segment::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, 0, pin_count);
}

namespace {

// The figure that segments A..G (bits 0..6) draw, or '?'.
char figure_of(uint8_t segments) {
  static const std::pair<uint8_t, char> figures[] = {{0x00, ' '}, {0x3F, '0'}, {0x06, '1'}, {0x5B, '2'}, {0x4F, '3'},
                                                     {0x66, '4'}, {0x6D, '5'}, {0x7D, '6'}, {0x07, '7'}, {0x27, '7'},
                                                     {0x7F, '8'}, {0x6F, '9'}, {0x67, '9'}, {0x77, 'A'}, {0x7C, 'b'},
                                                     {0x39, 'C'}, {0x58, 'c'}, {0x5E, 'd'}, {0x79, 'E'}, {0x71, 'F'},
                                                     {0x76, 'H'}, {0x38, 'L'}, {0x73, 'P'}, {0x3E, 'U'}, {0x40, '-'}};
  for (const auto& [pattern, figure] : figures)
    if (pattern == segments) return figure;
  return '?';
}

}  // namespace

void Tdevice_7segment::visible_state(Tvisible_state& out) const {
  std::string digits;
  for (int32_t d = 0; d < digit_count; ++d) {
    const uint8_t on = lit[size_t(d)];
    digits.push_back(figure_of(on & 0x7F));
    if (on & 0x80) digits.push_back('.');
  }
  out.emplace_back("digits", digits);
  for (int32_t d = 0; d < digit_count; ++d) {
    std::string segments;
    for (int32_t s = 0; s < 7; ++s)
      if (lit[size_t(d)] >> s & 1) segments.push_back(char('A' + s));
    if (lit[size_t(d)] & 0x80) segments += "DP";
    out.emplace_back("digit" + std::to_string(d + 1), segments);
  }
}

bool Tdevice_7segment::execute1() {
  if (!flag_100us) return true;
  const int32_t active = common ? 1 : 0, lit_level = 1 - active;
  bool any_change = false;
  for (int32_t d = 0; d < digit_count; ++d) {
    const tio_pin& select = pins[size_t(first_select_pin + d)];
    if (!select.connection) continue;
    auto& counters = glow[size_t(d)];
    uint8_t on = 0;
    if (digital_input_level(select) == active) {
      for (int32_t s = 0; s < 8; ++s) {
        const tio_pin& segment = pins[size_t(s)];
        if (!segment.connection) continue;
        if (digital_input_level(segment) == lit_level) counters[size_t(s)] = glow_passes;
        else if (counters[size_t(s)] > 0) --counters[size_t(s)];
        if (counters[size_t(s)] > 0) on |= uint8_t(1u << s);
      }
    } else {
      for (int32_t s = 0; s < 8; ++s) {
        if (counters[size_t(s)] > 0) --counters[size_t(s)];
        if (counters[size_t(s)] > 0) on |= uint8_t(1u << s);
      }
    }
    if (lit[size_t(d)] != on) {
      lit[size_t(d)] = on;
      any_change = true;
    }
  }
  if (any_change) window->changed();
  return true;
}
