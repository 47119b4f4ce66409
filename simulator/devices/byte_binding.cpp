#include "byte_binding.h"

#include "circuit.h"

namespace {
tMCU_device* processor(int32_t index) { return dynamic_cast<tMCU_device*>(circuit().device(index)); }

void unbind(tio_pin& pin) {
  pin.name.clear();
  pin.state = 1;  // minus the "no processor" index -1
  pin.resistance = -1;
  pin.drive = 0;
}
}  // namespace

void bind_pin(tio_pin& pin, int32_t processor_index, const std::string& variable) {
  if (processor_index < 0 || variable.empty()) {
    unbind(pin);
    return;
  }
  pin.name = variable;
  pin.state = -processor_index;
  pin.resistance = 0;
  pin.drive = 0;
  if (tMCU_device* mcu = processor(processor_index)) {
    int32_t bank = -1, address = 0;
    mcu->find_variable(variable, bank, address);
    if (bank >= 0) {
      pin.resistance = bank;
      pin.drive = address;
    }
  }
}

bool resolve_binding(tio_pin& pin) {
  if (!pin_bound(pin)) return false;
  tMCU_device* mcu = processor(-pin.state);
  int32_t bank = -1, address = pin.drive;
  if (mcu) mcu->find_variable(pin.name, bank, address);
  if (bank < 0) {
    unbind(pin);
    return false;
  }
  pin.resistance = bank;
  pin.drive = address;
  return true;
}

void renumber_binding(tio_pin& pin, int32_t deleted) {
  if (!pin_bound(pin)) return;
  const int32_t p = -pin.state;
  if (p == deleted) {
    unbind(pin);
    return;
  }
  if (p > deleted) pin.state = -(p - 1);
  resolve_binding(pin);
}

int32_t bound_value(const tio_pin& pin) {
  if (!pin_bound(pin)) return 0;
  tMCU_device* mcu = processor(-pin.state);
  return mcu ? mcu->signal_value(pin.resistance, pin.drive) : 0;
}
