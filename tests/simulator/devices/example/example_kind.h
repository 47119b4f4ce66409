#pragma once
// The table row of the example device. A kind of the program gets its row in
// simulator/core/device_factory.cpp; this one stays in a table of the tests'
// own, which they hand to the factory.

#include "dev_inverter.h"
#include "device_factory.h"

enum : int32_t { type_inverter = 40 };

inline const Tdevice_kind example_kinds[] = {
    {type_inverter, type_inverter, "Tdevice_inverter", "inverter", &make_device<Tdevice_inverter>},
};
