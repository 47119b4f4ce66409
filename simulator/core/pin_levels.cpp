#include "pin_levels.h"

#include "base/numbers.h"
#include "base/paths.h"
#include "circuit.h"

int32_t wired_strength(int32_t a, int32_t b) {
  if (a == 0 || b == 0) return 0;
  if (a == 1 || b == 1) return 1;
  if (a == 2 || b == 2) return 2;
  return 3;
}

int32_t analog_node_update(tio_pin& pin, double dt) {
  tio_pin* s = pin.connection;
  if (!s) {
    pin.analog_valid = false;
    pin.state = pin.drive;
    return pin.state;
  }
  const double v1 = pin.drive, v2 = s->drive;
  const double r1 = pin.resistance, r2 = s->resistance;
  double target;
  if (pin.resistance == 0) target = v2;
  else if (s->resistance == 0) target = v1;
  else target = (r1 * v2 + r2 * v1) / (r1 + r2);
  const double ctot = (pin.capacitance + s->capacitance) * 1e-9;
  double v = target;
  if (ctot > 0) {
    double rp;
    if (pin.resistance == 0) rp = r2;
    else if (s->resistance == 0) rp = 1;
    else rp = r1 * r2 / (r1 + r2);
    double k = (dt == 0 ? simulation_dt : dt) / (rp * ctot);
    if (k > 1) k = 1;
    v = pin.node_value + (target - pin.node_value) * k;
    pin.node_value = v;
    s->node_value = v;
  }
  const int32_t st = base::round_half_even_32(v);
  s->state = st;
  pin.state = st;
  pin.analog_valid = true;
  s->analog_valid = true;
  return st;
}

int32_t dim_color(int32_t c) {
  const int32_t red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
  int32_t r = base::round_half_even_32(0.4 * red);
  int32_t g = base::round_half_even_32(0.4 * green);
  int32_t b = base::round_half_even_32(0.4 * blue);
  if (blue > green && blue > red) b *= 2;
  else if (green >= blue && green > red) g *= 2;
  return r + 256 * g + 65536 * b;
}

std::string relative_path(std::string_view name) { return base::relative_path(name, app_directory); }
std::string absolute_path(std::string_view stored) { return base::absolute_path(stored, app_directory); }

void shape_source(const Tdevice& device, std::string_view marker_name, int32_t& source_device, int32_t& source_pin) {
  source_device = -1;
  source_pin = -1;
  int32_t p = marker_name.size() > 8 ? base::str_to_int32_def(marker_name.substr(8), -1) : -1;
  if (p < 0 || p >= device.pin_count) return;
  if (const tio_pin* c = device.pins[p].connection) {
    source_device = c->owner->index;
    source_pin = c->index;
  }
}

void pin_source(int32_t d, int32_t p, int32_t& source_device, int32_t& source_pin) {
  source_device = -1;
  source_pin = -1;
  Tdevice* dev = circuit().device(d);
  if (!dev || p < 0 || p >= dev->pin_count) return;
  if (const tio_pin* c = dev->pins[p].connection) {
    source_device = c->owner->index;
    source_pin = c->index;
  }
}
