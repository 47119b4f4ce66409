#include "data_file_device.h"

#include "device_common.h"
#include "device_text.h"
#include "pin_levels.h"

Tdata_file_device::Tdata_file_device(int32_t index_, int32_t type_number_, const char* title,
                                     const char* channel_prefix, uint8_t channel_kind, int32_t channel_colour)
    : Tdevice(index_, type_number_, 10), title_(title) {
  set_caption();
  for (int i = 0; i < 8; ++i) {
    pins[i].name = channel_prefix + std::to_string(i + 1);
    pins[i].kind = channel_kind;
    markers[i].paint(channel_colour);
  }
  pins[pin_clock_in].name = "Clock In";
  pins[pin_clock_in].kind = pin_digital_in;
  markers[pin_clock_in].paint(colour_dark_green);
  pins[pin_clock_out].name = "Clock Out";
  pins[pin_clock_out].kind = pin_digital_out;
  markers[pin_clock_out].paint(colour_red);
  names[0] = "signal 1";
  param_description = "misc";
}

void Tdata_file_device::set_caption() {
  caption = device_caption(title_, index);
  window->set_caption(caption);
}

void Tdata_file_device::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) set_caption();
  show_connections_again(*this, 0, pin_count);
}

bool Tdata_file_device::execute2() {
  pins[pin_clock_out].state = record_flag ? 1 : 0;
  return true;
}

std::string Tdata_file_device::ask_file() {
  const std::string chosen = choose_file ? choose_file(absolute_path(filename)) : std::string();
  filename = chosen.empty() ? std::string() : relative_path(chosen);
  window->changed();
  return chosen;
}

void Tdata_file_device::options_to_file(std::vector<std::string>& list, bool external) const {
  std::string flags;
  flags += time_column ? '1' : '0';
  flags += external ? 'E' : 'I';
  flags += edge_falling ? 'D' : 'U';
  list.push_back(flags);
  list.push_back(without_commas(clock_text));
  list.push_back(without_commas(maxrec_text));
  list.push_back(without_commas(filename));
  for (const std::string& n : names) list.push_back(without_commas(n));
}

bool Tdata_file_device::options_from_file(const std::vector<std::string>& list, size_t first) {
  auto item = [&](size_t i) { return first + i < list.size() ? list[first + i] : std::string(); };
  const std::string flags = padded(item(0), 3);
  time_column = flags[0] == '1';
  edge_falling = flags[2] == 'D';
  clock_text = item(1);
  maxrec_text = item(2);
  filename = item(3);
  for (size_t i = 0; i < 8; ++i) names[i] = item(4 + i);
  return flags[1] == 'E';
}
