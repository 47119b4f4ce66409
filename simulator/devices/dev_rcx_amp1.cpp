#include "dev_rcx_amp1.h"

#include "base/numbers.h"
#include "device_common.h"
#include "pin_levels.h"
#include "rcx_sensor_side.h"

Tdevice_RCX_amp1::Tdevice_RCX_amp1(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 2) {
  name = "RCX amp1 (build in)";
  param_count = base_param_count + 3;
  param_description = "preset, fast+edge";
  pins[0].name = "RCX Sensor";
  pins[0].kind = pin_analog_bidir;
  pins[1].name = "Input";
  pins[1].kind = pin_analog_in;
  do_reset();
}

std::string Tdevice_RCX_amp1::caption() const { return device_caption(name, index); }

void Tdevice_RCX_amp1::apply_settings() {
  auto limited = [](const std::string& text, int32_t def, int32_t lo, int32_t hi) {
    const int32_t v = base::str_to_int32_def(text, def);
    return v < lo ? lo : v > hi ? hi : v;
  };
  gain = limited(gain_text, 100, 1, 100);
  const int32_t current = limited(current_text, 100, 1, 100);
  charge_resistance = 10000 / current;
  const int32_t capacity = limited(capacity_text, 10, 1, 1000);
  capacitance_nf = capacity * 1000;
  gain_text = std::to_string(gain);
  current_text = std::to_string(current);
  capacity_text = std::to_string(capacity);
  press_reset();
}

void Tdevice_RCX_amp1::press_reset() {
  stored = 0;
  clear_rcx_sensor_node(*this);
  window->changed();
}

void Tdevice_RCX_amp1::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(gain_text);
  list.push_back(current_text);
  list.push_back(capacity_text);
}

void Tdevice_RCX_amp1::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  auto item = [&](size_t i) { return i < list.size() ? list[i] : std::string(); };
  gain_text = item(2);
  current_text = item(3);
  capacity_text = item(4);
  apply_settings();
  do_reset();
}

void Tdevice_RCX_amp1::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  apply_connection(*this, pin, source_device, source_pin);
}

void Tdevice_RCX_amp1::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  window->changed();
}

bool Tdevice_RCX_amp1::execute2() {
  if (!flag_100us) return true;
  tio_pin* source = rcx_sensor_source(*this);
  if (!source) return false;
  tio_pin& p = pins[0];
  tio_pin& src = *source;
  if (src.drive > stored) {
    // The brick powers the input: the capacitor charges through the input.
    p.resistance = charge_resistance;
    p.conductance = 1.0 / p.resistance;
    p.capacitance = capacitance_nf;
    p.drive = 0;
    p.node_value = stored;
    analog_node_update(p, 0.0001);
    stored = p.node_value;
  } else {
    p.resistance = 1000;
    p.conductance = 0.001;
    p.capacitance = 0;
    int32_t drive = 0;
    if (pins[1].connection) {
      drive = pins[1].connection->state * gain;
      if (drive > stored) drive = base::round_half_even_32(stored);
    }
    p.drive = drive;
    // In double: 10000 ohm times 1000000 nF does not fit an int.
    stored = stored * (1 - 0.0001 / (double(charge_resistance) * capacitance_nf * 1e-9));
    analog_node_update(p, 0.0001);
    if (p.state > stored) {
      p.state = src.state = base::round_half_even_32(stored);
      p.node_value = src.node_value = stored;
    }
  }
  return true;
}
