#pragma once
// The device kinds of this folder by type number. A kind's header is found
// by its file name, so a kind is in the build as soon as its files are.

#include "device.h"

#include <cstdint>
#include <memory>

// True when this build has the class of `type` (processors excluded).
bool device_kind_available(int32_t type);
// A new device of `type` as entry `index`, or null when the kind is not built.
std::unique_ptr<Tdevice> make_device_kind(int32_t index, int32_t type);
