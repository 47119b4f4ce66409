#include "plugin_simple.h"

#include "base/numbers.h"
#include "pin_levels.h"

std::unique_ptr<Tplugin_start> T_DLL_device_simple::load(int32_t index_, int32_t type_number_) {
  auto s = start_plugin(instances_created, max_instances, index_, type_number_);
  if (auto create = reinterpret_cast<T_DLL_simple_create>(s->create_export())) {
    create(s->instance, &s->record);
    s->created = true;
  }
  return s;
}

T_DLL_device_simple::T_DLL_device_simple(int32_t index_, int32_t type_number_)
    : T_DLL_device_simple(index_, type_number_, load(index_, type_number_)) {}

T_DLL_device_simple::T_DLL_device_simple(int32_t index_, int32_t type_number_, std::unique_ptr<Tplugin_start> s)
    : Tplugin_device(index_, type_number_, *s) {
  if (created_) help_page = plugin_text(create_record.help_or_docs);
  forget_create_texts(create_record);
  destroy_ = find_export<T_DLL_instance_call>("DLL_DEV_DESTROY", &errors_);
  execute1_ = find_export<T_DLL_execute>("DLL_DEV_EXECUTE1", nullptr);
  execute2_ = find_export<T_DLL_execute>("DLL_DEV_EXECUTE2", &errors_);
  do_reset_ = find_export<T_DLL_instance_call>("DLL_DEV_DO_RESET", nullptr);
  report_dll_errors(errors_);
  errors_.clear();
  markers.assign(pin_count, Tpin_marker{colour_dark_green, colour_dark_green, "NOT connected"});
  static const int32_t brushes[6] = {colour_dark_green, colour_red,  colour_maroon,
                                     colour_olive,      colour_blue, colour_navy};
  for (int32_t i = 0; i < pin_count; ++i) markers[i].paint(brushes[pins[i].kind]);
  if (pin_count > 0) markers[0].paint(colour_dark_green, false);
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
  apply_connection(*this, pin, source_device, source_pin);
  const bool connected = pins[pin].connection != nullptr;
  static const int32_t open_brush[6] = {colour_dark_green, colour_maroon, colour_dark_green,
                                        colour_olive,      colour_navy,   colour_navy};
  static const int32_t wired_brush[6] = {colour_light_green, colour_red,  colour_light_green,
                                         colour_yellow,      colour_blue, colour_blue};
  markers[pin].paint((connected ? wired_brush : open_brush)[pins[pin].kind]);
  markers[pin].hint = connection_hint(pins[pin]);
  window->changed();
}

void T_DLL_device_simple::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, 0, pin_count);
}

bool T_DLL_device_simple::execute1() {
  bool result = true;
  if (execute1_) {
    // The first step hands the library every pin's own state.
    exchange.flag_1ms = flag_1ms;
    exchange.flag_100us = flag_100us;
    for (int32_t i = 0; i < pin_count; ++i)
      exchange.value[i] = reads_digital_level(pins[i]) ? digital_input_level(pins[i]) : pins[i].state;
    exchange.step_failed = 0;
    execute1_(instance, &exchange);
    if (exchange.settings_changed) {
      take_pin_settings(*this, exchange, false, false, Tvalid_take::to_pin);
      update_invalid_nodes(*this, exchange, false);
    }
    result = exchange.step_failed == 0;
  }
  if (exchange.settings_changed) take_pin_settings(*this, exchange, true, true, Tvalid_take::to_pin);
  update_invalid_nodes(*this, exchange, false);
  return result;
}

bool T_DLL_device_simple::execute2() {
  if (!execute2_) return true;
  fill_exchange_record(*this, exchange, true);
  execute2_(instance, &exchange);
  if (exchange.settings_changed) take_pin_settings(*this, exchange, true, false, Tvalid_take::keep);
  publish_driven_pins(*this, exchange);
  update_invalid_nodes(*this, exchange, true);
  return exchange.step_failed == 0;
}
