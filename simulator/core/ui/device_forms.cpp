#include "device_forms.h"

#include "device.h"

#include <vector>

namespace {
struct Tentry {
  int32_t first, last;
  Tdevice_form_maker maker;
};
std::vector<Tentry>& makers() {
  static std::vector<Tentry> list;
  return list;
}
}  // namespace

void register_device_form(int32_t first_type, int32_t last_type, Tdevice_form_maker maker) {
  makers().push_back({first_type, last_type, std::move(maker)});
}

QWidget* make_device_form(Tdevice& device, QMdiArea& area) {
  for (const Tentry& e : makers())
    if (device.type_number >= e.first && device.type_number <= e.last) return e.maker(device, area);
  return nullptr;
}

namespace {
struct Tfocus_entry {
  int32_t first, last;
  Tdevice_focus focus;
};
std::vector<Tfocus_entry>& focus_handlers() {
  static std::vector<Tfocus_entry> list;
  return list;
}
}  // namespace

void register_device_focus(int32_t first_type, int32_t last_type, Tdevice_focus focus) {
  focus_handlers().push_back({first_type, last_type, std::move(focus)});
}

bool focus_device(Tdevice& device) {
  for (const Tfocus_entry& e : focus_handlers())
    if (device.type_number >= e.first && device.type_number <= e.last) {
      e.focus(device);
      return true;
    }
  return false;
}

namespace {
Tsource_picker& picker() {
  static Tsource_picker p;
  return p;
}
}  // namespace

void set_source_picker(Tsource_picker p) { picker() = std::move(p); }

void select_source(tio_pin& pin, int32_t& device, int32_t& source_pin) {
  if (picker()) picker()(pin, device, source_pin);
  else device = -2;
}

namespace {
Tvariable_picker& variable_picker() {
  static Tvariable_picker p;
  return p;
}
}  // namespace

void set_variable_picker(Tvariable_picker p) { variable_picker() = std::move(p); }

void select_mcu_variable(int32_t& device, std::string& name) {
  if (variable_picker()) variable_picker()(device, name);
  else device = -2;
}
