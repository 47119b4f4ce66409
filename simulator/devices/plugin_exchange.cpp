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
