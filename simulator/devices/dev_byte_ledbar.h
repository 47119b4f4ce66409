#pragma once
// Eight LEDs showing the bits of one processor byte, chosen by variable
// name; the byte is also put on an analog output pin.

#include "device.h"
#include "device_common.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Tdevice_byte_LEDbar : public Tdevice {
public:
  static constexpr int32_t pin_byte = 0, pin_analog = 1;
  static constexpr int32_t dark_green = 32768;

  Tdevice_byte_LEDbar(int32_t index, int32_t type_number);

  std::array<int32_t, 8> colours;  // Windows colour values, LED 0 = bit 0
  // What each LED is painted with.
  std::array<int32_t, 8> brushes;
  int32_t value = 0;
  // The binding the last re-resolve dropped, as its processor did not know
  // the name; none once the input is bound or unbound again.
  std::vector<Tdropped_binding> dropped;

  std::string caption() const;
  // Hint of both input markers and the text of the binding edit.
  std::string binding_text() const;
  void set_colour(int32_t led, int32_t colour);

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void timing_changed() override;
  void link_by_name(int32_t pin, int32_t processor_index, const std::string& variable) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  Ttick_needs tick_needs() const override { return {Tticks::on_1ms, Tticks::never}; }
  void stopped() override;
  // value: the byte shown ("unbound" while the input is not bound); lamps:
  // "1" or "0" per LED, LED 0 first ("-" unbound); binding: the input's
  // binding, and why a dropped one went.
  void visible_state(Tvisible_state& out) const override;
};
