#pragma once
// A byte pin just bound by name looks its register up at once, so that a
// binding made during a run reads the right location before the next
// re-resolve. A name the processor does not know yet stays bound until then.

#include "circuit.h"
#include "device_common.h"

inline void look_up_binding(tio_pin& pin) {
  if (!pin_bound(pin)) return;
  auto* mcu = dynamic_cast<tMCU_device*>(circuit().device(bound_processor(pin)));
  if (!mcu) return;
  int32_t bank = -1, address = 0;
  mcu->find_variable(pin.name, bank, address);
  if (bank < 0) return;
  pin.resistance = bank;
  pin.drive = address;
}
