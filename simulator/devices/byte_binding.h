#pragma once
// Byte pins that read a processor variable by name instead of a wire. The
// binding lives in the pin: state = minus the processor's device index,
// name = the variable, resistance = register bank (-1 unbound), drive =
// register address.

#include "device.h"

#include <cstdint>
#include <string>

// Stores a binding (processor -1 or an empty name unbinds). The register is
// looked up at once when the processor knows the name, so a binding made
// during a run reads the right location before the next re-resolve.
void bind_pin(tio_pin& pin, int32_t processor_index, const std::string& variable);
inline bool pin_bound(const tio_pin& pin) { return pin.resistance >= 0; }
inline int32_t bound_processor(const tio_pin& pin) { return pin_bound(pin) ? -pin.state : -1; }

// Looks a bound pin's name up again; a name (or processor) that is no longer
// known unbinds the pin. True when the pin is bound afterwards.
bool resolve_binding(tio_pin& pin);

// After device `deleted` went: a binding to it is dropped, one to a later
// processor follows it one index down; then the name is looked up again.
void renumber_binding(tio_pin& pin, int32_t deleted);

// The bound register's value (0 when unbound or the processor is gone).
int32_t bound_value(const tio_pin& pin);
