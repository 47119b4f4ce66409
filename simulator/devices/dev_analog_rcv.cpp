#include "dev_analog_rcv.h"

#include "base/numbers.h"
#include "float_text.h"
#include "pin_levels.h"

#include <algorithm>
#include <cmath>

Tdevice_analog_RCV::Tdevice_analog_RCV(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 8) {
  name = "Analog R-C-V";
  param_count = base_param_count + 27;
  param_description = "N-switches, on/off";
  markers.assign(8, Tpin_marker{colour_navy, colour_navy, "NOT connected"});
  for (int32_t n = 0; n < 8; ++n) {
    pins[n].name = "RCV " + std::to_string(n + 1);
    pins[n].kind = pin_analog_bidir;
  }
  lay_out_rows(1);
}

int32_t Tdevice_analog_RCV::volts_to_drive(double volts) {
  const double drive = volts / 5.0 * 1024.0;
  // A value no pin can hold reads as no number.
  if (!(std::fabs(drive) < 2e9)) return 0;
  return base::round_half_even_32(drive);
}

void Tdevice_analog_RCV::apply_grid() {
  changes_pending = false;
  for (int32_t r = 0; r < rows_shown; ++r) {
    tio_pin& p = pins[r];
    auto& row = cells[r];
    p.resistance = base::str_to_int32_def(row[0], 0);
    p.conductance = p.resistance == 0 ? 0 : 1.0 / p.resistance;
    if (p.resistance == 0) row[0].clear();
    p.capacitance = str_to_float_def(row[1], 0);
    if (p.capacitance == 0) row[1].clear();
    p.drive = volts_to_drive(str_to_float_def(row[2], 0));
    if (p.drive == 0 && str_to_float_def(row[2], 0) == 0) row[2].clear();
  }
  window->changed();
}

void Tdevice_analog_RCV::lay_out_rows(int32_t rows) {
  if (rows >= 1 && rows <= max_rows) rows_shown = rows;
  for (int32_t p = max_rows - 1; p >= rows_shown; --p)
    if (pins[p].connection) {
      rows_shown = p + 1;
      break;
    }
  window_height = header_height + (row_height + 1) * rows_shown + 3 + 24;
  window->changed();
}

bool Tdevice_analog_RCV::add_row() {
  if (rows_shown >= max_rows) return false;
  lay_out_rows(rows_shown + 1);
  return true;
}

bool Tdevice_analog_RCV::remove_row() {
  if (rows_shown <= 1 || pins[rows_shown - 1].connection) return false;
  lay_out_rows(rows_shown - 1);
  return true;
}

void Tdevice_analog_RCV::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(window_height));
  list.push_back(std::to_string(window_width));
  list.push_back(std::to_string(rows_shown));
  for (int32_t r = 0; r < rows_shown; ++r)
    for (const std::string& cell : cells[r]) list.push_back(without_commas(cell));
}

void Tdevice_analog_RCV::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  auto item = [&](size_t i) { return i < list.size() ? list[i] : std::string(); };
  window_height = base::str_to_int32_def(item(2), window_height);
  window_width = base::str_to_int32_def(item(3), window_width);
  lay_out_rows(base::str_to_int32_def(item(4), 20000));
  for (int32_t r = 0; r < rows_shown; ++r)
    for (size_t c = 0; c < 3; ++c) cells[r][c] = item(5 + 3 * r + c);
  apply_grid();
}

void Tdevice_analog_RCV::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if (pin < 0 || pin >= pin_count || source_device == -2) return;
  // Only a new source extends the rows (the file reader passes -1 for every
  // unwired pin).
  if (source_device >= 0 && pin >= rows_shown) lay_out_rows(pin + 1);
  apply_connection(*this, pin, source_device, source_pin);
  markers[pin].paint(pins[pin].connection ? colour_blue : colour_navy);
  markers[pin].hint = connection_hint(pins[pin]);
  window->changed();
}

void Tdevice_analog_RCV::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, 0, rows_shown);
}

bool Tdevice_analog_RCV::execute2() {
  for (int32_t i = 0; i < rows_shown; ++i) {
    tio_pin& p = pins[i];
    if (!p.connection) continue;
    if (p.analog_valid) {
      p.analog_valid = false;
    } else {
      analog_node_update(p, 0);
      // Only the partner is told that the node is done for this tick; our
      // own flag would otherwise skip our next tick's update.
      p.analog_valid = false;
    }
  }
  return true;
}
