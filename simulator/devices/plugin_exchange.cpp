#include "plugin_exchange.h"

#include "plugin_library.h"

#include <algorithm>

int32_t create_record_pin_count(const T_DLL_create_record& record) {
  return std::clamp<int32_t>(record.pin_count, 0, DLL_MAX_PINS);
}

void pins_from_create_record(Tdevice& device, const T_DLL_create_record& record) {
  for (int32_t i = 0; i < device.pin_count; ++i) {
    tio_pin& pin = device.pins[i];
    if (record.pin_name[i]) pin.name = record.pin_name[i];
    pin.kind = record.pin_kind[i] <= pin_analog_bidir ? record.pin_kind[i] : uint8_t(pin_digital_in);
    pin.plugin_driven = record.pin_driven[i] != 0;
  }
}

bool reads_digital_level(const tio_pin& pin) {
  return pin.kind == pin_digital_in || (pin.kind == pin_tristate && !pin.plugin_driven);
}

double conductance_of(int32_t resistance) { return resistance < 1 ? 0 : 1.0 / resistance; }

bool is_analog_kind(uint8_t kind) { return kind >= pin_analog_in; }

// The exchange record keeps the offsets of its documented layout on every
// platform: a library written against those offsets reads the right fields.
#include <cstddef>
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
