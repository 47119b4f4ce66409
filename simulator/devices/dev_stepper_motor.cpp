#include "dev_stepper_motor.h"

#include "base/numbers.h"
#include "float_text.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {
const char* const pin_names[10] = {"Vservo 1", "Vservo",  "Vservo 2", "Motor 1", "Motor 2",
                                   "Motor 3",  "Motor 4", "Pos Max",  "Pos Mid", "Pos Min"};
const uint8_t pin_kinds[10] = {pin_analog_in,  pin_analog_out, pin_analog_in,   pin_digital_in,  pin_digital_in,
                               pin_digital_in, pin_digital_in, pin_digital_out, pin_digital_out, pin_digital_out};

bool is_vservo_input(int32_t pin) { return pin == 0 || pin == 2; }
bool is_coil(int32_t pin) { return pin >= 3 && pin <= 6; }


// Into 0..360 as repeated subtraction or addition of 360 would bring it,
// without looping on huge values.
double wrap_angle(double a) {
  if (a > 360) {
    a = std::fmod(a, 360.0);
    if (a == 0) a = 360;
  } else if (a < 0) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
  }
  return a;
}
}  // namespace

Tdevice_stepper_motor::Tdevice_stepper_motor(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 10) {
  name = "Stepper Motor";
  param_count = base_param_count + 14;
  param_description = "polar, phases, step, reduction, start, miss, max1, max2, mid1, mid2, min1, min2";
  markers.assign(10, Tpin_marker{colour_dark_green, colour_dark_green, "NOT connected"});
  for (int32_t i = 0; i < 10; ++i) {
    pins[i].name = pin_names[i];
    pins[i].kind = pin_kinds[i];
  }
  for (int32_t i : {0, 2}) markers[i].paint(colour_olive);
  markers[1] = {colour_blue, colour_blue, ""};
  for (int32_t i = 7; i <= 9; ++i) markers[i] = {colour_red, colour_red, ""};
  do_reset();
}

int32_t Tdevice_stepper_motor::half_step_position(int32_t pattern) {
  switch (pattern & 15) {
    case 0b0001: return 0;
    case 0b0011: return 1;
    case 0b0010: return 2;
    case 0b0110: return 3;
    case 0b0100: return 4;
    case 0b1100: return 5;
    case 0b1000: return 6;
    case 0b1001: return 7;
    default: return 0;
  }
}

void Tdevice_stepper_motor::apply_settings() {
  step_size = str_to_float_def(stepsize_text, 7.5);
  // A gear of 1:0 or less would divide by zero; it reads as the default.
  reduction = base::str_to_int32_def(reduction_text, 111);
  if (reduction < 1) reduction = 111;
  start_position = base::str_to_int32_def(startpos_text, 180);
  if (start_position < 0) {
    static std::mt19937 random_source{std::random_device{}()};
    start_position = std::uniform_int_distribution<int32_t>(0, 359)(random_source);
  }
  for (size_t k = 0; k < 6; ++k) limits[k] = base::str_to_int32_def(switch_texts[k], 320);
  active_high = active_level_index != 1;
  window->changed();
}

void Tdevice_stepper_motor::set_active_level(int32_t item) {
  active_level_index = item;
  active_high = item != 1;
}

std::string Tdevice_stepper_motor::polar_label() const {
  return std::string(bipolar ? "Bipolar" : "Unipolar") + "-" + std::to_string(phases);
}

std::string Tdevice_stepper_motor::coil_source_name(int32_t k) const {
  const tio_pin* s = pins[pin_motor1 + k].connection;
  return s ? s->name : "-";
}

int32_t Tdevice_stepper_motor::motor_angle() const {
  return static_cast<int32_t>(base::round_half_even(reduction * output_angle) % 360);
}

void Tdevice_stepper_motor::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(bipolar ? "Bipolar" : "Unipolar");
  list.push_back(std::to_string(phases));
  list.push_back(float_to_text(step_size));
  list.push_back(std::to_string(reduction));
  list.push_back(without_commas(startpos_text));
  list.push_back(without_commas(missing_text));
  for (int32_t v : limits) list.push_back(std::to_string(v));
  list.push_back(active_level_index == 1 ? "1" : "0");
  list.push_back(std::to_string(active_page));
}

void Tdevice_stepper_motor::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  auto item = [&](size_t i) { return i < list.size() ? list[i] : std::string(); };
  const std::string polar = item(2);
  bipolar = !polar.empty() && std::toupper(static_cast<unsigned char>(polar[0])) == 'B';
  phases = std::clamp(base::str_to_int32_def(item(3), 4), 2, 4);
  stepsize_text = item(4);
  reduction_text = item(5);
  startpos_text = item(6);
  missing_text = item(7);
  for (size_t k = 0; k < 6; ++k) switch_texts[k] = item(8 + k);
  active_level_index = base::str_to_int32_def(item(14), 0) == 1 ? 1 : 0;
  const int32_t page = base::str_to_int32_def(item(15), 0);
  active_page = page >= page_motor && page <= page_pulses ? page : page_motor;
  apply_settings();
}

void Tdevice_stepper_motor::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if ((is_vservo_input(pin) || is_coil(pin)) && source_device != -2) {
    apply_connection(*this, pin, source_device, source_pin);
    const bool connected = pins[pin].connection != nullptr;
    if (is_coil(pin)) markers[pin].paint(connected ? colour_light_green : colour_dark_green);
    else markers[pin].paint(connected ? colour_yellow : colour_olive);
    markers[pin].hint = connection_hint(pins[pin]);
    window->changed();
  }
  all_coils_connected = true;
  for (int32_t k = 0; k < 4; ++k) all_coils_connected = all_coils_connected && pins[pin_motor1 + k].connection;
}

void Tdevice_stepper_motor::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, 0, 1);
  show_connections_again(*this, 2, pin_count - 2);
}

bool Tdevice_stepper_motor::execute1() {
  if (all_coils_connected && flag_1ms) step();
  return true;
}

void Tdevice_stepper_motor::step() {
  int32_t pattern = 0;
  for (int32_t k = 0; k < 4; ++k) {
    const bool on = pins[pin_motor1 + k].connection->state != 0;
    if (on) pattern |= 1 << k;
    coil_history[k][history_index] = on ? signal_unit : 0;
  }
  position = half_step_position(pattern);
  int32_t delta = position - last_position;
  if (delta != 0) {
    last_position = position;
    if (delta > 5) delta -= 8;
    else if (delta < -5) delta += 8;
    output_angle = wrap_angle(output_angle + delta * step_size / (2.0 * reduction));
    if (log_count < max_log_lines) {
      pulse_log.push_back(std::to_string(delta) + "/" + std::to_string(ms_counted - ms_at_last_step));
      ++log_count;
    }
    animation_running = true;
    animation_speed = base::round_half_even_32(400.0 / delta);
    ms_at_last_step = ms_counted;
  }
  half_step_sum += delta;
  ms_counted += 1;
  if ((delta != 0 && ms_counted >= 100) || ms_counted > 200) {
    speed_value = base::round_half_even_32(half_step_sum * 500.0 / ms_counted);
    animation_running = speed_value != 0;
    ms_counted = 0;
    ms_at_last_step = 0;
    half_step_sum = 0;
  }
  speed_trace[speed_column] = {motor_angle(), base::round_half_even_32(output_angle),
                               std::min(std::abs(speed_value), 300)};
  speed_column = (speed_column + 1) % speed_width;
  history_index = (history_index + 1) % signals_width;
  if (pins[pin_vservo1].connection && pins[pin_vservo2].connection) {
    const double v1 = pins[pin_vservo1].connection->state, v2 = pins[pin_vservo2].connection->state;
    wiper = base::round_half_even_32(v2 + (v1 - v2) * output_angle / 360.0);
  }
  for (int32_t k = 0; k < 3; ++k) {
    const bool inside = limits[2 * k] <= output_angle && limits[2 * k + 1] >= output_angle;
    switch_outputs[k] = inside == active_high ? 1 : 0;
  }
  window->changed();
}

bool Tdevice_stepper_motor::execute2() {
  if (flag_1ms) {
    pins[pin_vservo].state = wiper;
    for (int32_t k = 0; k < 3; ++k) pins[pin_pos_max + k].state = switch_outputs[k];
  }
  return true;
}
