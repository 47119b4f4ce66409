#include "plugin_full.h"

#include "pin_levels.h"
#include "device_common.h"
#include "pin_marker_state.h"

#include <algorithm>

std::unique_ptr<Tplugin_start> TTest_DLL_device::load(int32_t index_, int32_t type_number_) {
  auto s = start_plugin(instances_created, max_instances, index_, type_number_);
  s->record.help_or_docs = doc_directory.c_str();
  if (auto create = reinterpret_cast<T_DLL_full_create>(s->create_export())) {
    void* application = plugin_application_handle ? plugin_application_handle() : nullptr;
    void* main_window = plugin_main_window_handle ? plugin_main_window_handle() : nullptr;
    create(s->instance, application, main_window, &s->window, &s->record);
    s->created = true;
  }
  return s;
}

TTest_DLL_device::TTest_DLL_device(int32_t index_, int32_t type_number_)
    : TTest_DLL_device(index_, type_number_, load(index_, type_number_)) {}

TTest_DLL_device::TTest_DLL_device(int32_t index_, int32_t type_number_, std::unique_ptr<Tplugin_start> s)
    : Tplugin_device(index_, type_number_, *s) {
  if (created_) {
    plugin_window.handle = s->window;
    window = &plugin_window;
    param_description = plugin_text(create_record.param_description);
    param_count = base_param_count + std::clamp(create_record.own_param_count, 0, 10000);
    for (int32_t i = 0; i < pin_count; ++i) {
      exchange.drive[i] = 0;
      exchange.resistance[i] = 80;
      exchange.capacitance[i] = 0;
      exchange.filtered[i] = 0;
    }
  }
  forget_create_texts(create_record);
  auto find = [&](const char* export_name) { return find_export<void*>(export_name, &errors_); };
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
  report_dll_errors(errors_);
  errors_.clear();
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
  apply_connection(*this, pin, source_device, source_pin);
  const std::string text = connection_hint(pins[pin]);
  update_connection_(instance, pin, text.c_str());
}

void TTest_DLL_device::device_deleted(int32_t deleted_index) {
  if (device_deleted_ && index >= deleted_index) device_deleted_(instance);
  show_connections_again(*this, 0, pin_count);
}

void TTest_DLL_device::fill_exchange() { fill_exchange_record(*this, exchange, false); }

void TTest_DLL_device::apply_exchange() {
  if (exchange.settings_changed) take_pin_settings(*this, exchange, true, true, Tvalid_take::clear);
  publish_driven_pins(*this, exchange);
  update_invalid_nodes(*this, exchange, true);
}

bool TTest_DLL_device::execute1() {
  bool result = true;
  if (execute1_) {
    fill_exchange();
    execute1_(instance, &exchange);
    apply_exchange();
    result = exchange.step_failed == 0;
  }
  if (exchange.settings_changed) take_pin_settings(*this, exchange, true, true, Tvalid_take::to_pin);
  update_invalid_nodes(*this, exchange, false);
  return result;
}

bool TTest_DLL_device::execute2() {
  if (!execute2_) return true;
  fill_exchange();
  execute2_(instance, &exchange);
  apply_exchange();
  return exchange.step_failed == 0;
}
