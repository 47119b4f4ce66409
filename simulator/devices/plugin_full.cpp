#include "plugin_full.h"

#include "pin_levels.h"
#include "pin_marker_state.h"
#include "plugin_exchange.h"

#include <algorithm>

struct TTest_DLL_device::Tloaded {
  int32_t instance = 0;
  std::string library_name;
  std::unique_ptr<Tplugin_library> library;
  T_DLL_create_record record{};
  void* window = nullptr;
  bool created = false;
  std::vector<std::string> errors;
};

std::unique_ptr<TTest_DLL_device::Tloaded> TTest_DLL_device::load(int32_t index_, int32_t type_number_) {
  auto l = std::make_unique<Tloaded>();
  if (!can_create()) return l;
  l->instance = ++instances_created;
  l->record.device_index = index_;
  l->record.type_number = type_number_;
  l->record.help_or_docs = doc_directory.c_str();
  l->library_name = plugin_library_name(type_number_);
  l->library = std::make_unique<Tplugin_library>(l->library_name);
  if (l->library->loaded()) {
    if (auto create = reinterpret_cast<T_DLL_full_create>(l->library->find("DLL_DEV_CREATE", &l->errors))) {
      void* application = plugin_application_handle ? plugin_application_handle() : nullptr;
      void* main_window = plugin_main_window_handle ? plugin_main_window_handle() : nullptr;
      create(l->instance, application, main_window, &l->window, &l->record);
      l->created = true;
    }
  }
  return l;
}

TTest_DLL_device::TTest_DLL_device(int32_t index_, int32_t type_number_)
    : TTest_DLL_device(index_, type_number_, load(index_, type_number_)) {}

TTest_DLL_device::TTest_DLL_device(int32_t index_, int32_t type_number_, std::unique_ptr<Tloaded> l)
    : Tdevice(index_, type_number_, l->created ? create_record_pin_count(l->record) : 0),
      instance(l->instance),
      library_loaded(l->library && l->library->loaded()),
      library_name(l->library_name),
      create_record(l->record),
      library_(std::move(l->library)) {
  std::vector<std::string> errors = std::move(l->errors);
  if (l->created) {
    plugin_window.handle = l->window;
    window = &plugin_window;
    name = plugin_text(create_record.device_name);
    param_description = plugin_text(create_record.param_description);
    param_count = base_param_count + std::clamp(create_record.own_param_count, 0, 10000);
    pins_from_create_record(*this, create_record);
    for (int32_t i = 0; i < pin_count; ++i) {
      exchange.drive[i] = 0;
      exchange.resistance[i] = 80;
      exchange.capacitance[i] = 0;
      exchange.filtered[i] = 0;
    }
  }
  create_record.help_or_docs = create_record.device_name = create_record.param_description = nullptr;
  for (auto& n : create_record.pin_name) n = nullptr;
  if (library_loaded) {
    auto find = [&](const char* export_name) { return library_->find(export_name, &errors); };
    focus_ = reinterpret_cast<T_DLL_instance_call>(find("DLL_DEV_FOCUS"));
    destroy_ = reinterpret_cast<T_DLL_instance_call>(find("DLL_DEV_DESTROY"));
    execute1_ = reinterpret_cast<T_DLL_execute>(find("DLL_DEV_EXECUTE1"));
    execute2_ = reinterpret_cast<T_DLL_execute>(find("DLL_DEV_EXECUTE2"));
    presets_to_file_ = reinterpret_cast<T_DLL_presets>(find("DLL_DEV_PRESETS_TO_FILE"));
    presets_from_file_ = reinterpret_cast<T_DLL_presets>(find("DLL_DEV_PRESETS_FROM_FILE"));
    go_fast_ = reinterpret_cast<T_DLL_instance_call>(find("DLL_DEV_GO_FAST"));
    do_reset_ = reinterpret_cast<T_DLL_instance_call>(find("DLL_DEV_DO_RESET"));
    update_connection_ = reinterpret_cast<T_DLL_update_connection>(find("DLL_DEV_UPDATE_CONNECTION"));
    device_deleted_ = reinterpret_cast<T_DLL_instance_call>(find("DLL_DEV_UPDATE_DEVICE_DELETED"));
  }
  report_dll_errors(errors);
}

TTest_DLL_device::~TTest_DLL_device() {
  if (destroy_) destroy_(instance);
  // The window is the library's; the base must not report to it.
  window = &no_window;
}

void TTest_DLL_device::focus() {
  if (focus_ && !closing_down) focus_(instance);
}

void TTest_DLL_device::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  if (!presets_to_file_) return;
  int32_t count = 0;
  const char* text = nullptr;
  presets_to_file_(instance, &count, &text);
  const std::string all = plugin_text(text);
  size_t from = 0;
  count = std::clamp(count, 0, 10000);
  for (int32_t k = 0; k < count; ++k) {
    if (from > all.size()) {
      list.emplace_back();
      continue;
    }
    const size_t comma = all.find(',', from);
    if (comma == std::string::npos) {
      list.push_back(all.substr(from));
      from = all.size() + 1;
    } else {
      list.push_back(all.substr(from, comma - from));
      from = comma + 1;
    }
  }
}

void TTest_DLL_device::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  if (!presets_from_file_) return;
  int32_t count = param_count - base_param_count;
  std::string text;
  for (int32_t k = 0; k < count; ++k) {
    const size_t i = static_cast<size_t>(base_param_count + k);
    text += (i < list.size() ? list[i] : std::string()) + ",";
  }
  const char* pointer = text.c_str();
  presets_from_file_(instance, &count, &pointer);
}

void TTest_DLL_device::do_reset() {
  if (do_reset_) do_reset_(instance);
}

void TTest_DLL_device::go_fast() {
  if (go_fast_) go_fast_(instance);
}

void TTest_DLL_device::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if (!update_connection_ || source_device == -2 || pin < 0 || pin >= pin_count) return;
  set_pin_source(pins[pin], source_device, source_pin);
  const std::string text = connection_hint(pins[pin]);
  update_connection_(instance, pin, text.c_str());
}

void TTest_DLL_device::device_deleted(int32_t deleted_index) {
  if (device_deleted_ && index >= deleted_index) device_deleted_(instance);
  resend_connections(*this, 0, pin_count);
}

void TTest_DLL_device::fill_exchange() {
  exchange.flag_1ms = flag_1ms;
  exchange.flag_100us = flag_100us;
  for (int32_t i = 0; i < pin_count; ++i) {
    tio_pin& p = pins[i];
    const tio_pin* s = p.connection;
    if (p.plugin_driven) {
      exchange.filtered[i] = p.node_value;
      exchange.peer_resistance[i] = s ? s->resistance : 0;
      exchange.peer_capacitance[i] = s ? s->capacitance : 0;
      exchange.peer_drive[i] = s ? s->drive : 0;
    }
    if (p.kind == pin_analog_in) exchange.value[i] = s ? s->state : 0;
    else if (p.kind == pin_analog_bidir) {
      exchange.value[i] = p.state;
      exchange.valid[i] = p.analog_valid;
    } else if (reads_digital_level(p)) exchange.value[i] = digital_input_level(p);
  }
  exchange.step_failed = 0;
}

void TTest_DLL_device::apply_exchange() {
  if (exchange.settings_changed) {
    for (int32_t i = 0; i < pin_count; ++i) {
      tio_pin& p = pins[i];
      p.resistance = exchange.resistance[i];
      p.conductance = conductance_of(p.resistance);
      p.capacitance = exchange.capacitance[i];
      p.drive = exchange.drive[i];
      p.node_value = exchange.filtered[i];
      exchange.valid[i] = 0;
      p.analog_valid = false;
    }
    exchange.settings_changed = 0;
  }
  for (int32_t i = 0; i < pin_count; ++i) {
    tio_pin& p = pins[i];
    if (!p.plugin_driven) continue;
    p.state = exchange.value[i];
    if (p.connection) {
      p.connection->state = exchange.value[i];
      p.connection->analog_valid = true;
    }
  }
  // Digital pins have no analog node: updating one would overwrite its level.
  for (int32_t i = 0; i < pin_count; ++i) {
    if (exchange.valid[i] != 0 || !is_analog_kind(pins[i].kind)) continue;
    analog_node_update(pins[i], 0);
    exchange.valid[i] = 1;
  }
}

bool TTest_DLL_device::execute1() {
  bool result = true;
  if (execute1_) {
    fill_exchange();
    execute1_(instance, &exchange);
    apply_exchange();
    result = exchange.step_failed == 0;
  }
  if (exchange.settings_changed) {
    for (int32_t i = 0; i < pin_count; ++i) {
      tio_pin& p = pins[i];
      p.resistance = exchange.resistance[i];
      p.conductance = conductance_of(p.resistance);
      p.capacitance = exchange.capacitance[i];
      p.drive = exchange.drive[i];
      p.node_value = exchange.filtered[i];
      p.analog_valid = exchange.valid[i] != 0;
    }
    exchange.settings_changed = 0;
  }
  for (int32_t i = 0; i < pin_count; ++i)
    if (exchange.valid[i] == 0 && is_analog_kind(pins[i].kind)) analog_node_update(pins[i], 0);
  return result;
}

bool TTest_DLL_device::execute2() {
  if (!execute2_) return true;
  fill_exchange();
  execute2_(instance, &exchange);
  apply_exchange();
  return exchange.step_failed == 0;
}
