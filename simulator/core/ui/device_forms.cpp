#include "device_forms.h"

#include "device.h"

#include <vector>

namespace {
// Handlers registered for ranges of device type numbers; the first range
// that holds a type wins.
template <class Thandler>
struct Ttype_table {
  struct Tentry {
    int32_t first, last;
    Thandler handler;
  };
  std::vector<Tentry> entries;
  void add(int32_t first, int32_t last, Thandler h) { entries.push_back({first, last, std::move(h)}); }
  const Thandler* find(int32_t type) const {
    for (const Tentry& e : entries)
      if (type >= e.first && type <= e.last) return &e.handler;
    return nullptr;
  }
};

Ttype_table<Tdevice_form_maker>& makers() {
  static Ttype_table<Tdevice_form_maker> table;
  return table;
}
Ttype_table<Tdevice_focus>& focus_handlers() {
  static Ttype_table<Tdevice_focus> table;
  return table;
}
}  // namespace

void register_device_form(int32_t first_type, int32_t last_type, Tdevice_form_maker maker) {
  makers().add(first_type, last_type, std::move(maker));
}

QWidget* make_device_form(Tdevice& device, QMdiArea& area) {
  const Tdevice_form_maker* maker = makers().find(device.type_number);
  return maker ? (*maker)(device, area) : nullptr;
}

void register_device_focus(int32_t first_type, int32_t last_type, Tdevice_focus focus) {
  focus_handlers().add(first_type, last_type, std::move(focus));
}

bool focus_device(Tdevice& device) {
  const Tdevice_focus* focus = focus_handlers().find(device.type_number);
  if (!focus) return false;
  (*focus)(device);
  return true;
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
