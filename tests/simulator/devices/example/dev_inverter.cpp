#include "dev_inverter.h"

#include "device_common.h"
#include "pin_levels.h"

Tdevice_inverter::Tdevice_inverter(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 2) {
  name = "Inverter";
  pins[pin_in].name = "In";
  pins[pin_in].kind = pin_digital_in;
  pins[pin_out].name = "Out";
  pins[pin_out].kind = pin_digital_out;
  pins[pin_out].state = state_high;
}

std::string Tdevice_inverter::caption() const { return device_caption("Inverter", index); }

void Tdevice_inverter::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if (apply_connection(*this, pin, source_device, source_pin)) window->changed();
}

void Tdevice_inverter::device_deleted(int32_t deleted_index) {
  (void)deleted_index;
  window->set_caption(caption());
  show_connections_again(*this, pin_in, 1);
}

bool Tdevice_inverter::execute1() {
  // Every device reads in the first phase what the others drove in the
  // tick before, and drives its outputs in the second.
  next_outputs[pin_out] = digital_input_level(pins[pin_in]) != 0 ? state_low : state_high;
  return true;
}

bool Tdevice_inverter::execute2() {
  pins[pin_out].state = next_outputs[pin_out];
  const bool high = pins[pin_out].state == state_high;
  if (high != output_high_) {
    output_high_ = high;
    window->changed();
  }
  return true;
}
