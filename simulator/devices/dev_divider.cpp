#include "dev_divider.h"

#include "base/numbers.h"
#include "device_common.h"
#include "device_text.h"
#include "pin_levels.h"

Tdevice_divider::Tdevice_divider(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 2) {
  set_caption();
  markers[0].paint(colour_dark_green, false);
  markers[0].hint = not_connected_hint;
  markers[1].paint(colour_red, false);
  name = "Digital Divider";
  param_count = 4;
  param_description = "preset, fast+edge";
  pins[0].name = "In Clock";
  pins[0].kind = pin_digital_in;
  pins[1].name = "Out Divider";
  pins[1].kind = pin_digital_out;
  preset_text = std::to_string(preset);
  do_reset();
}

void Tdevice_divider::visible_state(Tvisible_state& out) const {
  out.emplace_back("count", label_empty ? std::string() : std::to_string(label_count));
}

void Tdevice_divider::set_caption() {
  caption = device_caption("Div-N", index);
  window->set_caption(caption);
}

void Tdevice_divider::do_reset() {
  count = preset;
  window->changed();
}

void Tdevice_divider::Edit_presetEnter(const std::string& text) {
  preset_text = text;
  preset = base::str_to_int32_def(text, 10000);
  window->changed();
}

void Tdevice_divider::knop_resetClick(const std::string& text) {
  preset = base::str_to_int32_def(text, preset);
  preset_text = std::to_string(preset);
  count = preset;
  window->changed();
}

void Tdevice_divider::knop_edge_upClick(bool down) {
  falling = down;
  window->changed();
}

void Tdevice_divider::knop_fastClick(bool down) {
  fast = down;
  if (fast) label_empty = true;
  window->changed();
}

void Tdevice_divider::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(preset));
  list.push_back(std::string(1, fast ? 'F' : 'S') + (falling ? 'F' : 'R'));
}

void Tdevice_divider::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  preset = base::str_to_int32_def(list.size() > 2 ? list[2] : "", 20000);
  preset_text = std::to_string(preset);
  std::string flags = list.size() > 3 ? list[3] : "";
  if (flags.size() != 2) flags = "XX";
  fast = flags[0] != 'S';
  falling = flags[1] != 'R';
  if (fast) label_empty = true;
  do_reset();
}

void Tdevice_divider::update_connection(int32_t pin, int32_t d, int32_t p) {
  if (pin != 0 || d == -2) return;
  apply_connection(*this, 0, d, p);
  if (pins[0].connection) {
    markers[0].paint(colour_light_green, false);
    markers[0].hint = connection_hint(pins[0]);
  } else {
    markers[0].paint(colour_dark_green, false);
    markers[0].hint = not_connected_hint;
  }
  window->changed();
}

void Tdevice_divider::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) set_caption();
  show_connections_again(*this, 0, 1);
}

bool Tdevice_divider::execute1() {
  if (!pins[0].connection) {
    error_text = "Input not connected";
    return false;
  }
  const int32_t level = digital_input_level(pins[0]);
  if (level != last_level) {
    last_level = level;
    if (falling ? level == 0 : level == 1) {
      count = base::checked_sub(count, int32_t(1));
      if (!fast) {
        label_count = count;
        label_empty = false;
        window->changed();
      }
      if (count < 1) {
        next_outputs[1] = 1 - next_outputs[1];
        count = preset;
      }
    }
  }
  return true;
}

bool Tdevice_divider::execute2() {
  pins[1].state = next_outputs[1];
  return true;
}
