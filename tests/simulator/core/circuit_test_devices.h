#pragma once
// Small devices for the circuit tests: they keep their connections and
// name links as the device kinds do, and log what the circuit tells them.

#include "circuit.h"
#include "host.h"

#include <memory>
#include <string>
#include <vector>

// Pins: 0 digital input, 1 digital output, 2 tristate, 3 analog input,
// 4 analog bidirectional. Two own parameters after the base items.
class Ttest_device : public Tdevice {
public:
  Ttest_device(int32_t index, int32_t type) : Tdevice(index, type, 5) {
    const uint8_t kinds[5] = {pin_digital_in, pin_digital_out, pin_tristate, pin_analog_in, pin_analog_bidir};
    for (int i = 0; i < 5; ++i) pins[i].kind = kinds[i];
    param_count = 4;
  }
  void update_connection(int32_t pin, int32_t d, int32_t p) override {
    if (d == -2) return;
    pins[pin].connection = d < 0 ? nullptr : &circuit().devices[d]->pins[p];
  }
  void link_by_name(int32_t pin, int32_t m, const std::string& variable) override {
    pins[pin].state = m < 0 ? 0 : -m;
    pins[pin].name = variable;
  }
  void device_deleted(int32_t i) override {
    deleted.push_back(i);
    for (tio_pin& pin : pins) {
      if (pin.state >= 0) continue;
      if (-pin.state == i) link_by_name(pin.index, -1, "");
      else if (-pin.state > i) link_by_name(pin.index, -pin.state - 1, pin.name);
    }
  }
  void presets_to_file(std::vector<std::string>& list) override {
    Tdevice::presets_to_file(list);
    list.push_back(label);
    list.push_back(std::to_string(level));
  }
  void presets_from_file(const std::vector<std::string>& list) override {
    Tdevice::presets_from_file(list);
    label = list.at(2);
    level = list.at(3) == " " ? -1 : std::stoi(list.at(3));
  }
  std::string label = "x";
  int level = 7;
  std::vector<int32_t> deleted;
};

// A processor that knows the variables "counter" and "flags".
class Ttest_mcu : public tMCU_device {
public:
  Ttest_mcu(int32_t index, int32_t type) : tMCU_device(index, type, 2) {}
  void find_variable(const std::string& name, int32_t& bank, int32_t& address) override {
    bank = name == "counter" || name == "flags" ? 0 : -1;
    address = 0x20;
  }
};

enum : int32_t { test_type_device = 50, test_type_pic = 51, test_type_rcx = 52 };

// The tests' factory: their own types, the rest refused like the real one.
inline bool create_test_device(Tcircuit& c, int32_t type) {
  const int32_t index = c.device_count + 1;
  if (type == test_type_device) return c.append(std::make_unique<Ttest_device>(index, type));
  if (type == test_type_pic) return c.append_pic(std::make_unique<Ttest_mcu>(index, type), nullptr);
  if (type == test_type_rcx) return c.append_rcx(std::make_unique<Ttest_mcu>(index, type), nullptr);
  host().show_message("Device number " + std::to_string(type) + " doesn't exists");
  return false;
}

inline Ttest_device& test_device(int32_t i) { return dynamic_cast<Ttest_device&>(*circuit().devices[i]); }
