#include "device.h"

#include "base/numbers.h"
#include "base/paths.h"
#include "gated_sampler.h"
#include "host.h"

tio_pin::tio_pin(Tdevice* owner_, int32_t index_)
    : owner(owner_), index(index_), name("Pinnr=" + std::to_string(index_ + 1)) {}

Tdevice::Tdevice(int32_t index_, int32_t type_number_, int32_t pin_count_)
    : type_number(type_number_), index(index_), pin_count(pin_count_) {
  if (pin_count > 0) {
    name = "Device (type = " + std::to_string(type_number) + ")";
    pins.reserve(pin_count);
    for (int32_t i = 0; i < pin_count; ++i) pins.emplace_back(this, i);
    next_outputs.assign(pin_count, 0);
  } else {
    pin_count = 0;
  }
}

Tdevice::~Tdevice() { window->device_destroyed(); }

void Tdevice::presets_to_file(std::vector<std::string>& list) {
  list.clear();
  list.push_back(std::to_string(window_top));
  list.push_back(std::to_string(window_left));
}

void Tdevice::presets_from_file(const std::vector<std::string>& list) {
  window_top = list.size() > 0 ? base::str_to_int32_def(list[0], 100) : 100;
  window_left = list.size() > 1 ? base::str_to_int32_def(list[1], 100) : 100;
  window->changed();
}

bool Tdevice::execute1() { return true; }
bool Tdevice::execute2() { return true; }

uint32_t Tdevice::run_alone(uint32_t ticks) {
  uint32_t done = 0;
  for (; done < ticks && !stop_request; ++done) {
    execute1();
    execute2();
    ++tick_count;
  }
  return done;
}

uint32_t Tdevice::run_alone_sampled(uint32_t ticks, Tgated_sampler& sampler) {
  uint32_t done = 0;
  for (; done < ticks && !stop_request; ++done) {
    execute1();
    execute2();
    sampler.end_tick();
  }
  return done;
}

void Tdevice::update_connection(int32_t, int32_t, int32_t) {}
void Tdevice::link_by_name(int32_t, int32_t, const std::string&) {}

void Tdevice::show_help(const std::string& page) {
  if (window->exists()) open_help_file(doc_directory + page);
}

Tdevice_static_powersupply::Tdevice_static_powersupply(int32_t index_, int32_t type_number_)
    : Tdevice(index_, type_number_, 6) {
  name = "Power Supply";
  struct Tdef {
    const char* name;
    uint8_t kind;
    int32_t state;
  };
  static const Tdef defs[6] = {
      {"Ground", pin_digital_out, state_low},      {"Vpos", pin_digital_out, state_high},
      {"PullDown", pin_tristate, state_weak_low},  {"PullUp", pin_tristate, state_weak_high},
      {"TriState", pin_tristate, state_weak_high}, {"Vpos Analog", pin_analog_out, analog_full},
  };
  for (int i = 0; i < 6; ++i) {
    pins[i].name = defs[i].name;
    pins[i].kind = defs[i].kind;
    pins[i].state = defs[i].state;
  }
  do_reset();
}
