#pragma once
// What every device kind shares without a window: connecting an input the
// way the circuit asks, the hint a marker shows for it, renumbering after a
// delete, byte pins bound to a processor variable by name, and reading the
// parameter list with defaults.

#include "device.h"

#include <cstdint>
#include <string>
#include <vector>

// Marker colours (red in the low byte, as the files keep them).
enum : int32_t {
  marker_not_connected = 0x008000,  // dark green
  marker_connected = 0x00FF00,      // light green
  marker_output = 0x0000FF,         // red
  marker_byte_output = 0xFF0000,    // blue
  marker_fixed = 0x000080,          // dark red
};

inline const char* const not_connected_hint = "NOT connected";

// "Switches" + " [" + index + "]".
std::string device_caption(const std::string& title, int32_t index);
// "NOT connected", or the source's device name, "(", index, ") - ", pin name.
std::string connection_hint(const tio_pin& pin);
// Colour of an input marker: light green with a source, dark green without.
int32_t connection_colour(const tio_pin& pin);

// The common connection step: source device -2 does nothing (false), -1
// clears the pin's source, otherwise the source becomes pin `source_pin` of
// device `source_device` of the program's circuit. A source that names no
// pin clears the connection rather than keeping a stale one. True when the
// pin was changed.
bool apply_connection(Tdevice& device, int32_t pin, int32_t source_device, int32_t source_pin);
// True when every pin of the device has a source.
bool all_pins_connected(const Tdevice& device);
// After a delete: every pin in [first, first + count) shows its source again
// through the device's own update_connection.
void show_connections_again(Tdevice& device, int32_t first, int32_t count);

// Byte pins bound by name. A pin is bound while `resistance` (the bank) is 0
// or more; `state` is minus the processor's device index, `name` the variable
// and `drive` the register within the bank.
inline bool pin_bound(const tio_pin& pin) { return pin.resistance >= 0; }
inline int32_t bound_processor(const tio_pin& pin) { return pin.state < 0 ? -pin.state : -1; }
// link_by_name's storing step.
void bind_pin(tio_pin& pin, int32_t processor_index, const std::string& name);
// A binding that a re-resolve dropped: the processor did not know the name.
struct Tdropped_binding {
  int32_t pin = -1, processor = -1;
  std::string name;
};
// Looks every bound pin of `pins` up again at its processor; a name the
// processor no longer knows unbinds the pin. Calls link_by_name on the owner
// so the device refreshes its markers. Returns the bindings it dropped.
std::vector<Tdropped_binding> resolve_bindings(Tdevice& device, const std::vector<int32_t>& pins);
// What a run without windows says of a dropped binding.
std::string dropped_binding_text(const std::string& device_caption, const Tdropped_binding& dropped);
// After device `deleted` went: pins bound to it are unbound, pins bound to a
// later processor follow it one index down; then resolve_bindings.
void renumber_bindings(Tdevice& device, const std::vector<int32_t>& pins, int32_t deleted);
// The value (0..255 for a PIC) of a bound pin's variable; 0 when unbound or
// when its processor is gone.
int32_t bound_value(const tio_pin& pin);
// Hint of a byte input marker: "NOT connected" or the variable's name.
std::string binding_hint(const tio_pin& pin);

// Parameter items: numbers in decimal, a missing, blank or non-numeric item
// reads as `def`; text items lose their commas before they are stored.
int32_t param_int(const std::vector<std::string>& list, size_t item, int32_t def);
std::string param_text(const std::vector<std::string>& list, size_t item, const std::string& def = "");
std::string without_commas(const std::string& text);
