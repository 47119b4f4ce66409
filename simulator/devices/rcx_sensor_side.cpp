#include "rcx_sensor_side.h"

tio_pin* rcx_sensor_source(Tdevice& device) {
  tio_pin* source = device.pins[0].connection;
  if (!source) device.error_text = "Input not connected";
  return source;
}

void clear_rcx_sensor_node(Tdevice& device) {
  tio_pin& pin = device.pins[0];
  pin.node_value = 0;
  if (pin.connection) pin.connection->node_value = 0;
}
