#include "plugin_simple.h"

#include "base/numbers.h"
#include "pin_levels.h"
#include "plugin_exchange.h"

struct T_DLL_device_simple::Tloaded {
  int32_t instance = 0;
  std::string library_name;
  std::unique_ptr<Tplugin_library> library;
  T_DLL_create_record record{};
  bool created = false;
  std::vector<std::string> errors;
};

std::unique_ptr<T_DLL_device_simple::Tloaded> T_DLL_device_simple::load(int32_t index_, int32_t type_number_) {
  auto l = std::make_unique<Tloaded>();
  if (!can_create()) return l;
  l->instance = ++instances_created;
  l->record.device_index = index_;
  l->record.type_number = type_number_;
  l->library_name = plugin_library_name(type_number_);
  l->library = std::make_unique<Tplugin_library>(l->library_name);
  if (l->library->loaded()) {
    if (auto create = reinterpret_cast<T_DLL_simple_create>(l->library->find("DLL_DEV_CREATE", &l->errors))) {
      create(l->instance, &l->record);
      l->created = true;
    }
  }
  return l;
}

T_DLL_device_simple::T_DLL_device_simple(int32_t index_, int32_t type_number_)
    : T_DLL_device_simple(index_, type_number_, load(index_, type_number_)) {}

T_DLL_device_simple::T_DLL_device_simple(int32_t index_, int32_t type_number_, std::unique_ptr<Tloaded> l)
    : Tdevice(index_, type_number_, l->created ? create_record_pin_count(l->record) : 0),
      instance(l->instance),
      library_loaded(l->library && l->library->loaded()),
      library_name(l->library_name),
      create_record(l->record),
      library_(std::move(l->library)) {
  std::vector<std::string> errors = std::move(l->errors);
  if (l->created) {
    name = plugin_text(create_record.device_name);
    help_page = plugin_text(create_record.help_or_docs);
    pins_from_create_record(*this, create_record);
  }
  // Texts of the library are not kept past its call.
  create_record.help_or_docs = create_record.device_name = create_record.param_description = nullptr;
  for (auto& n : create_record.pin_name) n = nullptr;
  if (library_loaded) {
    destroy_ = reinterpret_cast<T_DLL_instance_call>(library_->find("DLL_DEV_DESTROY", &errors));
    execute1_ = reinterpret_cast<T_DLL_execute>(library_->find("DLL_DEV_EXECUTE1", nullptr));
    execute2_ = reinterpret_cast<T_DLL_execute>(library_->find("DLL_DEV_EXECUTE2", &errors));
    do_reset_ = reinterpret_cast<T_DLL_instance_call>(library_->find("DLL_DEV_DO_RESET", nullptr));
  }
  report_dll_errors(errors);
  markers.resize(pin_count);
  static const int32_t brushes[6] = {colour_green, colour_red, colour_maroon, colour_olive, colour_blue, colour_navy};
  for (int32_t i = 0; i < pin_count; ++i) markers[i].brush = brushes[pins[i].kind];
  if (pin_count > 0) markers[0].brush = colour_green;
  exchange.settings_changed = 1;
  param_count = base_param_count + 2;
  param_description = "width, height";
  do_reset();
}

T_DLL_device_simple::~T_DLL_device_simple() {
  if (destroy_) destroy_(instance);
}

T_DLL_device_simple::Tslot T_DLL_device_simple::slot_of(int32_t pin) const {
  const int32_t half = (pin_count + 1) / 2;
  return pin < half ? Tslot{false, pin} : Tslot{true, pin - half};
}

bool T_DLL_device_simple::marker_clickable(int32_t pin) const {
  return pin >= 0 && pin < pin_count && pins[pin].kind != pin_digital_out && pins[pin].kind != pin_analog_out;
}

void T_DLL_device_simple::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(window_width));
  list.push_back(std::to_string(window_height));
}

void T_DLL_device_simple::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  window_width = list.size() > 2 ? base::str_to_int32_def(list[2], 100) : 100;
  window_height = list.size() > 3 ? base::str_to_int32_def(list[3], 80) : 80;
  window->changed();
}

void T_DLL_device_simple::do_reset() {
  if (do_reset_) do_reset_(instance);
}

void T_DLL_device_simple::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if (pin < 0 || pin >= pin_count || source_device == -2) return;
  set_pin_source(pins[pin], source_device, source_pin);
  const bool connected = pins[pin].connection != nullptr;
  static const int32_t open_brush[6] = {colour_green, colour_maroon, colour_green, colour_olive, colour_navy, colour_navy};
  static const int32_t wired_brush[6] = {colour_lime, colour_red, colour_lime, colour_yellow, colour_blue, colour_blue};
  markers[pin].brush = (connected ? wired_brush : open_brush)[pins[pin].kind];
  markers[pin].hint = connection_hint(pins[pin]);
  window->changed();
}

void T_DLL_device_simple::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  resend_connections(*this, 0, pin_count);
}

void T_DLL_device_simple::take_settings(bool with_filtered) {
  for (int32_t i = 0; i < pin_count; ++i) {
    tio_pin& p = pins[i];
    p.resistance = exchange.resistance[i];
    p.conductance = conductance_of(p.resistance);
    p.capacitance = exchange.capacitance[i];
    p.drive = exchange.drive[i];
    if (with_filtered) {
      p.node_value = exchange.filtered[i];
      p.analog_valid = exchange.valid[i] != 0;
    }
  }
  exchange.settings_changed = 0;
}

// Digital pins have no analog node: updating one would overwrite its level
// with its drive value.
void T_DLL_device_simple::update_nodes(bool mark_valid) {
  for (int32_t i = 0; i < pin_count; ++i) {
    if (exchange.valid[i] != 0 || !is_analog_kind(pins[i].kind)) continue;
    analog_node_update(pins[i], 0);
    if (mark_valid) exchange.valid[i] = 1;
  }
}

bool T_DLL_device_simple::execute1() {
  bool result = true;
  if (execute1_) {
    exchange.flag_1ms = flag_1ms;
    exchange.flag_100us = flag_100us;
    for (int32_t i = 0; i < pin_count; ++i)
      exchange.value[i] = reads_digital_level(pins[i]) ? digital_input_level(pins[i]) : pins[i].state;
    exchange.step_failed = 0;
    execute1_(instance, &exchange);
    if (exchange.settings_changed) {
      for (int32_t i = 0; i < pin_count; ++i) {
        tio_pin& p = pins[i];
        p.resistance = exchange.resistance[i];
        p.conductance = conductance_of(p.resistance);
        p.capacitance = exchange.capacitance[i];
        p.analog_valid = exchange.valid[i] != 0;
        if (exchange.valid[i] == 0 && is_analog_kind(p.kind)) analog_node_update(p, 0);
      }
      exchange.settings_changed = 0;
    }
    result = exchange.step_failed == 0;
  }
  if (exchange.settings_changed) take_settings(true);
  update_nodes(false);
  return result;
}

bool T_DLL_device_simple::execute2() {
  if (!execute2_) return true;
  exchange.flag_1ms = flag_1ms;
  exchange.flag_100us = flag_100us;
  for (int32_t i = 0; i < pin_count; ++i) {
    tio_pin& p = pins[i];
    const tio_pin* s = p.connection;
    exchange.filtered[i] = p.node_value;
    exchange.peer_drive[i] = s ? s->drive : 0;
    exchange.peer_resistance[i] = s ? s->resistance : 0;
    exchange.peer_capacitance[i] = s ? s->capacitance : 0;
    if (p.kind == pin_analog_in) exchange.value[i] = s ? s->state : 0;
    else if (p.kind == pin_analog_bidir) {
      exchange.value[i] = p.state;
      exchange.valid[i] = p.analog_valid;
    } else if (reads_digital_level(p)) exchange.value[i] = digital_input_level(p);
  }
  exchange.step_failed = 0;
  execute2_(instance, &exchange);
  if (exchange.settings_changed) take_settings(false);
  for (int32_t i = 0; i < pin_count; ++i) {
    tio_pin& p = pins[i];
    if (!p.plugin_driven) continue;
    p.state = exchange.value[i];
    if (p.connection) {
      p.connection->state = exchange.value[i];
      p.connection->analog_valid = true;
    }
  }
  update_nodes(true);
  return exchange.step_failed == 0;
}
