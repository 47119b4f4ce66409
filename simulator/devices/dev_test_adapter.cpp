#include "dev_test_adapter.h"

#include "base/numbers.h"
#include "device_common.h"
#include "pin_levels.h"
#include "rcx_sensor_side.h"

Tdevice_test_adapter::Tdevice_test_adapter(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 2) {
  name = "Digital Divider";
  param_count = 4;
  param_description = "preset, fast+edge";
  pins[0].name = "RCX Sensor";
  pins[0].kind = pin_analog_bidir;
  pins[1].name = "Sensor";
  pins[1].kind = pin_analog_bidir;
  do_reset();
}

std::string Tdevice_test_adapter::caption() const { return device_caption("RCX Sensor Test Adapter", index); }

void Tdevice_test_adapter::enter_preset() {
  preset = base::str_to_int32_def(preset_text, 10000);
  window->changed();
}

void Tdevice_test_adapter::set_fast(bool down) {
  fast = down;
  if (down) label_text.clear();
  window->changed();
}

void Tdevice_test_adapter::press_reset() {
  stored = 0;
  powering = false;
  clear_rcx_sensor_node(*this);
  window->changed();
}

void Tdevice_test_adapter::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(preset));
  list.push_back(std::string(1, fast ? 'F' : 'S') + (edge ? 'F' : 'R'));
}

void Tdevice_test_adapter::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  preset = base::str_to_int32_def(list.size() > 2 ? list[2] : std::string(), 20000);
  preset_text = std::to_string(preset);
  const std::string letters = list.size() > 3 ? list[3] : std::string();
  fast = letters.empty() || letters[0] != 'S';
  edge = letters.size() < 2 || letters[1] != 'R';
  if (fast) label_text.clear();
  do_reset();
}

void Tdevice_test_adapter::do_reset() {
  preset_copy = preset;
  window->changed();
}

void Tdevice_test_adapter::go_fast() { set_fast(true); }

void Tdevice_test_adapter::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  // Only the brick side is recorded.
  if (pin == 0) apply_connection(*this, pin, source_device, source_pin);
}

void Tdevice_test_adapter::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  window->changed();
}

bool Tdevice_test_adapter::execute2() {
  if (!flag_100us) return true;
  tio_pin* source = rcx_sensor_source(*this);
  if (!source) return false;
  tio_pin& p = pins[0];
  tio_pin& src = *source;
  if (src.resistance < 310) {
    if (!powering) {
      p.drive = 0;
      p.resistance = 1000;
      p.conductance = 0.001;
      p.capacitance = 10000;
      stored = base::round_half_even_32(stored * 0.99);
      p.node_value = src.node_value = stored;
      analog_node_update(p, 0.0001);
      powering = true;
    } else {
      if (!p.analog_valid) analog_node_update(p, 0.0001);
      stored = p.state;
    }
  } else {
    if (powering) {
      p.resistance = 1000;
      tio_pin& sensor = pins[1];
      if (!sensor.analog_valid) analog_node_update(sensor, 0.0001);
      else sensor.analog_valid = false;
      p.drive = sensor.state;
      p.conductance = 0.001;
      p.capacitance = 0;
      analog_node_update(p, 0.0001);
      powering = false;
    } else if (!p.analog_valid) {
      analog_node_update(p, 0.0001);
    }
  }
  return true;
}
