#pragma once
// Wiring steps shared by the device kinds: a pin takes its source from the
// circuit, the caption follows the index, and a marker's hint names the
// source.

#include "device.h"

#include <cstdint>
#include <string>

// The common `update_connection` step: source -2 changes nothing, -1
// disconnects, otherwise the pin refers to pin p of device d. A source that
// names no pin of the circuit disconnects rather than keep a stale pointer.
// False when nothing changed (-2 or a pin index outside the device).
bool connect_pin(Tdevice& device, int32_t pin, int32_t source_device, int32_t source_pin);

// "NOT connected", or the source's device name, "(", its index, ") - " and
// the source pin's name.
std::string connection_hint(const tio_pin& pin);

// title + " [" + index + "]".
std::string indexed_caption(const std::string& title, int32_t index);

// Re-announces pins 0..count-1 after a deletion so that hints name the
// sources' new numbers (the circuit has already dropped pins of the deleted
// device).
void reannounce_connections(Tdevice& device, int32_t count);

// Two upper-case hexadecimal digits of the low byte.
std::string hex2(int32_t value);

// Text of a parameter item with every "," removed.
std::string without_commas(std::string text);
// The item, or "" when the list is shorter.
const std::string& param_item(const std::vector<std::string>& list, size_t i);
