#include "dev_byte4_conversion.h"

#include "base/numbers.h"
#include "binding_lookup.h"
#include "device_common.h"
#include "device_text.h"

#include <bit>
#include <charconv>
#include <climits>

const char* const Tdevice_byte4_conversion::type_names[3] = {"Integer", "Cardinal", "Single"};

Tdevice_byte4_conversion::Tdevice_byte4_conversion(int32_t index_, int32_t type_number_)
    : Tdevice(index_, type_number_, 5) {
  name = "Byte Converter";
  param_count = 2 + 1;
  param_description = "comboindex";
  static const char* const pin_names[5] = {"LSB, byte1", "     byte2", "     byte3", "MSB, byte4", "result"};
  for (int32_t i = 0; i < 5; ++i) {
    pins[size_t(i)].name = pin_names[i];
    pins[size_t(i)].kind = pin_digital_in;
    pins[size_t(i)].resistance = -1;
  }
  pins[pin_result].kind = pin_analog_bidir;
  pins[pin_result].resistance = 0;
}

std::string Tdevice_byte4_conversion::caption() const { return device_caption("Byte Converter", index); }

uint32_t Tdevice_byte4_conversion::raw_value() const {
  uint32_t v = 0;
  for (int32_t i = bound_count - 1; i >= 0; --i) v = v << 8 | uint32_t(bytes[size_t(i)] & 0xFF);
  return v;
}

namespace {
// Two's complement of the n bound bytes.
int64_t signed_value(uint32_t raw, int32_t n) {
  if (n <= 0) return 0;
  const int bits = 8 * n;
  const uint64_t sign = uint64_t(1) << (bits - 1);
  return int64_t((uint64_t(raw) ^ sign)) - int64_t(sign);
}
}  // namespace

int32_t Tdevice_byte4_conversion::combined_value() const {
  const uint32_t raw = raw_value();
  switch (type) {
    case type_cardinal: return raw > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(raw);
    case type_single: {
      if (bound_count < 4) return 0;
      const float f = std::bit_cast<float>(raw);
      if (!(f > 0)) return 0;
      if (f >= float(INT32_MAX)) return INT32_MAX;
      return base::round_half_even_32(double(f));
    }
    default: {
      const int64_t v = signed_value(raw, bound_count);
      return v < 0 ? 0 : int32_t(v);
    }
  }
}

std::string Tdevice_byte4_conversion::value_text() const {
  const uint32_t raw = raw_value();
  switch (type) {
    case type_cardinal: return std::to_string(raw);
    case type_single: {
      if (bound_count < 4) return "";
      // Not printf, which would show a decimal comma under some locales.
      char buffer[40];
      const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, double(std::bit_cast<float>(raw)),
                                           std::chars_format::general, 7);
      return ec == std::errc() ? std::string(buffer, end) : std::string();
    }
    default: return std::to_string(signed_value(raw, bound_count));
  }
}

void Tdevice_byte4_conversion::set_type(int32_t t) {
  if (t < 0 || t > 2) t = type_integer;
  type = t;
  if (!simulation_running) stopped();
}

void Tdevice_byte4_conversion::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(type));
}

void Tdevice_byte4_conversion::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  type = param_int(list, 2, 0);
  if (type < 0 || type > 2) type = type_integer;
  window->changed();
}

void Tdevice_byte4_conversion::count_bound() {
  bound_count = 0;
  while (bound_count < 4 && pin_bound(pins[size_t(bound_count)])) ++bound_count;
}

void Tdevice_byte4_conversion::timing_changed() {
  resolve_bindings(*this, {0, 1, 2, 3});
  count_bound();
  window->changed();
}

void Tdevice_byte4_conversion::link_by_name(int32_t pin, int32_t processor_index, const std::string& variable) {
  if (pin < 0 || pin > 3) return;
  bind_pin(pins[size_t(pin)], processor_index, variable);
  look_up_binding(pins[size_t(pin)]);
  window->changed();
}

void Tdevice_byte4_conversion::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  renumber_bindings(*this, {0, 1, 2, 3}, deleted_index);
  count_bound();
  window->changed();
}

bool Tdevice_byte4_conversion::execute1() {
  for (int32_t i = 0; i < bound_count; ++i) bytes[size_t(i)] = bound_value(pins[size_t(i)]);
  pins[pin_result].state = combined_value();
  return true;
}

void Tdevice_byte4_conversion::stopped() {
  for (int32_t i = 0; i < 4; ++i) byte_texts[size_t(i)] = i < bound_count ? "$" + hex2(bytes[size_t(i)]) : "";
  result_text = value_text();
  window->changed();
}
