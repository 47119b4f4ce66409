#include "dev_analog_net.h"

#include "base/numbers.h"

#include <algorithm>
#include <limits>

Tdevice_analog_NET::Tdevice_analog_NET(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 16) {
  name = "Analog NET";
  param_count = base_param_count + 2;
  param_description = "N-elements";
  markers.assign(16, Tpin_marker{colour_navy, colour_navy, "NOT connected"});
  for (int32_t n = 0; n < 16; ++n) {
    pins[n].name = "A-net " + std::to_string(n + 1);
    pins[n].kind = pin_analog_bidir;
  }
  lay_out_rows(1);
}

bool Tdevice_analog_NET::row_connected(int32_t row) const {
  return pins[2 * row].connection || pins[2 * row + 1].connection;
}

void Tdevice_analog_NET::lay_out_rows(int32_t rows) {
  if (rows >= 1 && rows <= max_rows) rows_shown = rows;
  for (int32_t r = max_rows - 1; r >= rows_shown; --r)
    if (row_connected(r)) {
      rows_shown = r + 1;
      break;
    }
  window->changed();
}

bool Tdevice_analog_NET::add_row() {
  if (rows_shown >= max_rows) return false;
  lay_out_rows(rows_shown + 1);
  return true;
}

bool Tdevice_analog_NET::remove_row() {
  if (rows_shown <= 1 || row_connected(rows_shown - 1)) return false;
  lay_out_rows(rows_shown - 1);
  return true;
}

void Tdevice_analog_NET::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(rows_shown));
  list.push_back(without_commas(label_text));
}

void Tdevice_analog_NET::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  // A missing or non-numeric count leaves the rows as they are.
  lay_out_rows(list.size() > 2 ? base::str_to_int32_def(list[2], 20000) : 20000);
  label_text = list.size() > 3 ? list[3] : "";
}

void Tdevice_analog_NET::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if (pin < 0 || pin >= pin_count || source_device == -2) return;
  // Only a new source extends the rows: the file reader passes -1 for every
  // unwired pin, which must not open all rows.
  if (source_device >= 0 && pin >= 2 * rows_shown) lay_out_rows(pin / 2 + 1);
  apply_connection(*this, pin, source_device, source_pin);
  markers[pin].paint(pins[pin].connection ? colour_blue : colour_navy);
  markers[pin].hint = connection_hint(pins[pin]);
  window->changed();
}

void Tdevice_analog_NET::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, 0, 2 * rows_shown);
}

bool Tdevice_analog_NET::execute1() {
  const int32_t n = 2 * rows_shown;
  double g_sum = 0, c_sum = 0;
  bool any = false;
  for (int32_t i = 0; i < n; ++i)
    if (const tio_pin* s = pins[i].connection) {
      g_sum += s->conductance;
      c_sum += s->capacitance;
      any = true;
    }
  if (!any) return true;
  double v = 0;
  for (int32_t i = 0; i < n; ++i)
    if (const tio_pin* s = pins[i].connection) v += s->drive / ((g_sum - s->conductance) * s->resistance + 1);
  if (c_sum > 0) {
    double k = simulation_dt * g_sum / (c_sum * 1e-9);
    if (k > 1) k = 1;
    v = previous_voltage + (v - previous_voltage) * k;
    previous_voltage = v;
  }
  const int32_t state = base::round_half_even_32(v);
  for (int32_t i = 0; i < n; ++i) {
    tio_pin& p = pins[i];
    tio_pin* s = p.connection;
    if (!s) continue;
    p.state = state;
    p.analog_valid = true;
    const double rest = g_sum - s->conductance;
    // A load above the largest resistance a pin holds is kept at that.
    const double load = rest == 0 ? 0 : std::min(1.0 / rest, double(std::numeric_limits<int32_t>::max()));
    p.resistance = base::round_half_even_32(load);
    p.capacitance = c_sum - s->capacitance;
    s->state = state;
    s->analog_valid = true;
  }
  return true;
}
