#include "dev_generator.h"

#include "base/numbers.h"
#include "device_common.h"
#include "device_text.h"
#include "pin_levels.h"

#include <cmath>
#include <numbers>

Tdevice_generator::Tdevice_generator(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 1) {
  set_caption();
  marker.paint(colour_blue, false);
  marker.hint = not_connected_hint;
  name = "Analog Oscillator";
  param_count = 4;
  param_description = "frequency, Shape+Duty+Inv";
  tio_pin& out = pins[0];
  out.name = "Out Signal";
  out.kind = pin_analog_bidir;
  out.resistance = 50;
  out.conductance = 1.0 / 50;
  out.capacitance = 0;
  duty = 0.5;
  do_reset();
}

void Tdevice_generator::set_caption() {
  caption = device_caption("Oscil", index);
  window->set_caption(caption);
}

void Tdevice_generator::Edit_frequencyEnter(const std::string& text) {
  frequency_text = text;
  frequency = parse_real(text, 1000);
  window->changed();
}

void Tdevice_generator::knop_sinusClick(int32_t shape_down) {
  shape = shape_down == shape_sine ? shape_sine : shape_down == shape_block ? shape_block : shape_triangle;
  window->changed();
}

void Tdevice_generator::knop_duty1Click(int32_t duty_down) {
  duty_button = duty_down == 0 ? 0 : duty_down == 1 ? 1 : 2;
  duty = duty_button == 0 ? 0.5 : duty_button == 1 ? 1.0 / 11 : 1.0 / 101;
  window->changed();
}

void Tdevice_generator::knop_invertedClick(bool down) {
  inverted = down;
  window->changed();
}

void Tdevice_generator::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(format_real(frequency));
  std::string flags;
  flags += shape == shape_sine ? 'S' : shape == shape_block ? 'B' : 'T';
  flags += char('1' + duty_button);
  flags += inverted ? 'I' : 'U';
  list.push_back(flags);
}

void Tdevice_generator::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  frequency = parse_real(list.size() > 2 ? list[2] : "", 1000);
  frequency_text = format_real(frequency);
  const std::string flags = padded(list.size() > 3 ? list[3] : "", 3);
  knop_sinusClick(flags[0] == 'S' ? shape_sine : flags[0] == 'B' ? shape_block : shape_triangle);
  knop_duty1Click(flags[1] == '1' ? 0 : flags[1] == '2' ? 1 : 2);
  knop_invertedClick(flags[2] == 'I');
}

void Tdevice_generator::update_connection(int32_t pin, int32_t d, int32_t p) {
  if (pin != 0 || d == -2) return;
  apply_connection(*this, 0, d, p);
  if (pins[0].connection) {
    marker.paint(colour_blue);
    marker.hint = connection_hint(pins[0]);
  } else {
    marker.paint(colour_navy);
    marker.hint = not_connected_hint;
  }
  window->changed();
}

void Tdevice_generator::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) set_caption();
  // The hint names the source's new number.
  show_connections_again(*this, 0, 1);
}

bool Tdevice_generator::execute2() {
  phase += frequency / simulation_frequency;
  // Whole periods off in one step: a huge frequency must not spin, and a
  // negative one keeps the phase inside the period.
  if (phase > 1) phase -= std::ceil(phase) - 1;
  else if (phase < 0) phase -= std::floor(phase);
  const double d = duty;
  double v;
  switch (shape) {
    case shape_sine:
      v = phase <= d ? (std::sin(std::numbers::pi * phase / d) + 1) * 510
                     : (std::sin(std::numbers::pi * (phase - d) / (1 - d) + std::numbers::pi) + 1) * 510;
      break;
    case shape_block: v = phase > d ? 0 : 1023; break;
    default:
      v = phase <= d ? double(base::round_half_even(1024 * phase / d))
                     : double(base::round_half_even(1024 * (1 - phase) / (1 - d)));
      break;
  }
  tio_pin& out = pins[0];
  out.drive = base::round_half_even_32(inverted ? 1024 - v : v);
  if (out.analog_valid) out.analog_valid = false;
  else analog_node_update(out, 0);
  return true;
}
