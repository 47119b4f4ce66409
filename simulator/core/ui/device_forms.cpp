#include "device_forms.h"

#include "device.h"

#include <cstdint>
#include <vector>

namespace {
// Window makers in registration order; the first that makes a window wins.
struct Tform_entry {
  int32_t first, last;
  Tdevice_form_maker maker;
};

std::vector<Tform_entry>& makers() {
  static std::vector<Tform_entry> table;
  return table;
}
std::vector<Tdevice_focus>& focus_handlers() {
  static std::vector<Tdevice_focus> table;
  return table;
}
}  // namespace

void register_device_form(int32_t first_type, int32_t last_type, Tdevice_form_maker maker) {
  makers().push_back({first_type, last_type, std::move(maker)});
}

void register_device_form(Tdevice_form_maker maker) { register_device_form(INT32_MIN, INT32_MAX, std::move(maker)); }

QWidget* make_device_form(Tdevice& device, QMdiArea& area) {
  for (const Tform_entry& e : makers())
    if (device.type_number >= e.first && device.type_number <= e.last)
      if (QWidget* form = e.maker(device, area)) return form;
  return nullptr;
}

void register_device_focus(Tdevice_focus focus) { focus_handlers().push_back(std::move(focus)); }

bool focus_device(Tdevice& device) {
  for (const Tdevice_focus& focus : focus_handlers())
    if (focus(device)) return true;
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
