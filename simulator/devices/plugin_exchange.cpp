#include "plugin_exchange.h"

#include "pin_levels.h"

#include <algorithm>
#include <cstddef>

std::unique_ptr<Tplugin_start> start_plugin(int32_t& counter, int32_t max_instances, int32_t index, int32_t type) {
  auto s = std::make_unique<Tplugin_start>();
  if (counter >= max_instances) return s;
  s->instance = ++counter;
  s->record.device_index = index;
  s->record.type_number = type;
  s->library_name = plugin_library_name(type);
  s->library = std::make_unique<Tplugin_library>(s->library_name);
  return s;
}

int32_t create_record_pin_count(const T_DLL_create_record& record) {
  return std::clamp<int32_t>(record.pin_count, 0, DLL_MAX_PINS);
}

void forget_create_texts(T_DLL_create_record& record) {
  record.help_or_docs = record.device_name = record.param_description = nullptr;
  for (auto& n : record.pin_name) n = nullptr;
}

void pins_from_create_record(Tdevice& device, const T_DLL_create_record& record) {
  for (int32_t i = 0; i < device.pin_count; ++i) {
    tio_pin& pin = device.pins[i];
    pin.name = plugin_text(record.pin_name[i]);
    pin.kind = record.pin_kind[i] <= pin_analog_bidir ? record.pin_kind[i] : uint8_t(pin_digital_in);
    pin.plugin_driven = record.pin_driven[i] != 0;
  }
}

Tplugin_device::Tplugin_device(int32_t index_, int32_t type_number_, Tplugin_start& start)
    : Tdevice(index_, type_number_, start.created ? create_record_pin_count(start.record) : 0),
      instance(start.instance),
      library_loaded(start.loaded()),
      library_name(start.library_name),
      create_record(start.record),
      created_(start.created),
      errors_(std::move(start.errors)),
      library_(std::move(start.library)) {
  if (!created_) return;
  name = plugin_text(create_record.device_name);
  pins_from_create_record(*this, create_record);
}

bool reads_digital_level(const tio_pin& pin) {
  return pin.kind == pin_digital_in || (pin.kind == pin_tristate && !pin.plugin_driven);
}

double conductance_of(int32_t resistance) { return resistance < 1 ? 0 : 1.0 / resistance; }

bool is_analog_kind(uint8_t kind) { return kind >= pin_analog_in; }

void fill_exchange_record(Tdevice& device, T_DLL_exchange_record& exchange, bool loads_of_all_pins) {
  exchange.flag_1ms = flag_1ms;
  exchange.flag_100us = flag_100us;
  for (int32_t i = 0; i < device.pin_count; ++i) {
    tio_pin& p = device.pins[i];
    const tio_pin* s = p.connection;
    if (loads_of_all_pins || p.plugin_driven) {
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

void take_pin_settings(Tdevice& device, T_DLL_exchange_record& exchange, bool with_drive, bool with_filtered,
                       Tvalid_take valid) {
  for (int32_t i = 0; i < device.pin_count; ++i) {
    tio_pin& p = device.pins[i];
    p.resistance = exchange.resistance[i];
    p.conductance = conductance_of(p.resistance);
    p.capacitance = exchange.capacitance[i];
    if (with_drive) p.drive = exchange.drive[i];
    if (with_filtered) p.node_value = exchange.filtered[i];
    if (valid == Tvalid_take::to_pin) p.analog_valid = exchange.valid[i] != 0;
    if (valid == Tvalid_take::clear) {
      exchange.valid[i] = 0;
      p.analog_valid = false;
    }
  }
  exchange.settings_changed = 0;
}

void publish_driven_pins(Tdevice& device, const T_DLL_exchange_record& exchange) {
  for (int32_t i = 0; i < device.pin_count; ++i) {
    tio_pin& p = device.pins[i];
    if (!p.plugin_driven) continue;
    p.state = exchange.value[i];
    if (p.connection) {
      p.connection->state = exchange.value[i];
      p.connection->analog_valid = true;
    }
  }
}

void update_invalid_nodes(Tdevice& device, T_DLL_exchange_record& exchange, bool mark_valid) {
  for (int32_t i = 0; i < device.pin_count; ++i) {
    if (exchange.valid[i] != 0 || !is_analog_kind(device.pins[i].kind)) continue;
    analog_node_update(device.pins[i], 0);
    if (mark_valid) exchange.valid[i] = 1;
  }
}

// The exchange record keeps the offsets of its documented layout on every
// platform: a library written against those offsets reads the right fields.
static_assert(offsetof(T_DLL_exchange_record, value) == 4);
static_assert(offsetof(T_DLL_exchange_record, resistance) == 804);
static_assert(offsetof(T_DLL_exchange_record, capacitance) == 1208);
static_assert(offsetof(T_DLL_exchange_record, drive) == 2008);
static_assert(offsetof(T_DLL_exchange_record, peer_resistance) == 2408);
static_assert(offsetof(T_DLL_exchange_record, peer_capacitance) == 2808);
static_assert(offsetof(T_DLL_exchange_record, peer_drive) == 3608);
static_assert(offsetof(T_DLL_exchange_record, filtered) == 4008);
static_assert(offsetof(T_DLL_exchange_record, valid) == 4808);
static_assert(offsetof(T_DLL_exchange_record, settings_changed) == 4908);
