#pragma once
// What the two devices that sit on a brick's sensor input share: the
// "RCX Sensor" pin (pin 0) must have a source, and RST empties the node.

#include "device.h"

// The source of the device's pin 0; null, with the step's error text set,
// when the pin is not connected.
tio_pin* rcx_sensor_source(Tdevice& device);
// The filtered value of pin 0 and of its source := 0.
void clear_rcx_sensor_node(Tdevice& device);
