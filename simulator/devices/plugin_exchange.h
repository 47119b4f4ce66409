#pragma once
// Moving pin data between a plug-in's records and the pins; shared by both
// plug-in hosts.

#include "device.h"
#include "plugin_interface.h"

#include <cstdint>
#include <string>

// Copies names, kinds and driven flags of the create record into the pins.
// A kind outside 0..5 reads as a digital input.
void pins_from_create_record(Tdevice& device, const T_DLL_create_record& record);
// The pin count a create record asks for, kept within 0..100.
int32_t create_record_pin_count(const T_DLL_create_record& record);
// What a plug-in reads as the value of a digital input: the level of its
// source (bidirectional pins the plug-in does not drive likewise).
bool reads_digital_level(const tio_pin& pin);
// 1 / resistance, 0 for resistances below 1.
double conductance_of(int32_t resistance);
bool is_analog_kind(uint8_t kind);
