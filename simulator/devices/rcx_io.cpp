// The brick's pins: sensor inputs with the light-sensor power phase, PWM
// motor outputs with their sense values, and the speaker.

#include "rcx_device.h"

#include "base/numbers.h"
#include "pin_levels.h"

#include <algorithm>
#include <cmath>

namespace {

double random01(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return double(state >> 8) / double(1u << 24);
}

}  // namespace

int32_t tRCX_device::celsius_tenths(int32_t raw) { return (785 - raw) * 10 / 8; }

void tRCX_device::drive_sensor_pins() {
  for (int32_t s = 0; s < 3; ++s) {
    tio_pin& pin = pins[size_t(3 + s)];
    const bool powered = sources[10][size_t(s)] == 3 && cycle_counter % 16 != 0;
    double drive = powered ? 1734 : 1020;
    double res = powered ? 300 : 10000;
    const int32_t r = test_resistance[size_t(s)];
    if (test_button_down[size_t(s)] && r > 0) {
      drive = base::round_half_even(drive * r / (res + r));
      res = base::round_half_even(res * r / (res + r));
      if (res < 1) res = 1;
    }
    pin.drive = int32_t(drive);
    pin.resistance = int32_t(res);
    pin.conductance = 1.0 / res;
    pin.capacitance = 0;
    if (pin.analog_valid && cycle_counter % 16 >= 2) pin.analog_valid = false;
    else analog_node_update(pin, 0.0001);
  }
}

void tRCX_device::process_sensors() {
  for (int32_t s = 0; s < 3; ++s) {
    int32_t raw = pins[size_t(3 + s)].state;
    raw = raw < 0 ? 0 : raw > 1023 ? 1023 : raw;
    tio_pin& internal = pins[size_t(8 + s)];
    internal.drive = raw;
    internal.analog_valid = true;
    internal.state = raw;
    const int32_t mode = sources[11][size_t(s)];
    const int32_t slope = mode & 31;
    const int32_t previous_raw = sources[12][size_t(s)];
    const bool previous_bool = sources[13][size_t(s)] != 0;
    bool b;
    if (slope != 0) b = std::abs(previous_raw - raw) > slope;
    else b = raw <= 459 || (raw < 563 && previous_bool);
    sources[12][size_t(s)] = raw;
    int32_t& value = sources[9][size_t(s)];
    switch (mode & 224) {
      case 32: value = b ? 1 : 0; break;
      case 64:
        if (b != previous_bool) value = wrap16(value + 1);
        break;
      case 96:
        if (b && !previous_bool) value = wrap16(value + 1);
        break;
      case 128: value = raw > 390 ? base::round_half_even_32((1023 - raw) * 25 / 156.0) : 100; break;
      case 160: value = celsius_tenths(raw); break;
      case 192: value = base::round_half_even_32(celsius_tenths(raw) * 9 / 5.0 + 320); break;
      case 224: {
        const int32_t q = raw <= 447 ? 0 : raw <= 703 ? 1 : raw <= 959 ? 3 : 2;
        const int32_t p = previous_quadrant;
        if (q != p) {
          if (q == (p + 1) % 4) value = wrap16(value + 1);
          else if (q == (p + 3) % 4) value = wrap16(value - 1);
        }
        previous_quadrant = q;
        break;
      }
      default: value = raw; break;
    }
    sources[13][size_t(s)] = b ? 1 : 0;
  }
}

void tRCX_device::motor_pwm() {
  const int32_t slot = (cycle_counter / 5) % 8;
  for (size_t m = 0; m < 3; ++m) {
    Trcx_motor& mo = motors[m];
    mo.output = slot >= mo.power ? 0 : (mo.forwards == motor_invert[m] ? -1632 : 1632);
  }
  if (cycle_counter == 0)
    for (Trcx_motor& mo : motors)
      if (mo.direction_countdown > 0 && --mo.direction_countdown == 0) {
        mo.power = mo.saved_power;
        mo.forwards = !mo.forwards;
      }
}

void tRCX_device::drive_motor_pins() {
  for (size_t m = 0; m < 3; ++m) {
    Trcx_motor& mo = motors[m];
    tio_pin& pin = pins[m];
    if (mo.mode != rcx_motor_on) {
      pin.resistance = 10;
      pin.conductance = 0.1;
      pin.drive = 0;
      mo.sense = pin.state;
    } else {
      pin.resistance = mo.output == 0 ? 10000 : 10;
      pin.conductance = 1.0 / pin.resistance;
      pin.drive = mo.output;
      const tio_pin* src = pin.connection;
      if (src && src->resistance <= 100) {
        const int32_t sign = mo.forwards != motor_invert[m] ? 1 : -1;
        const double r = random01(random_state);
        if (mo.output == 0)
          mo.sense = base::round_half_even_32((r * 50 + (src->resistance / 100.0 * 8 * 204 - 50)) * sign);
        else mo.sense = (base::round_half_even_32(r * 50) - 50) * sign + mo.output;
      } else {
        mo.sense = pin.state;
      }
    }
    if (pin.analog_valid) pin.analog_valid = false;
    else analog_node_update(pin, 0);
  }
}

void tRCX_device::play_tone(int32_t frequency, int32_t duration_ms) {
  if (mute) return;
  sound_lines.push_back(std::to_string(frequency) + "\t" + std::to_string(duration_ms) + "\t" +
                        std::to_string(ms_count));
  selected_sound_line = int32_t(sound_lines.size()) - 1;
  window->changed();
  if (frequency > 6) rcx_beeper().tone(frequency, duration_ms);
  else play_system_sound(frequency);
}

void tRCX_device::play_system_sound(int32_t number) {
  Ircx_beeper& b = rcx_beeper();
  static const int32_t up[7] = {1000, 1200, 1400, 1600, 1800, 2000, 2200};
  switch (number) {
    case 0: b.tone(3000, 10); break;
    case 1:
      b.tone(1300, 100);
      b.pause(100);
      b.tone(1300, 100);
      break;
    case 2:
      for (int i = 6; i >= 0; --i) b.tone(up[i], 100);
      break;
    case 3:
      for (int32_t f : up) b.tone(f, 100);
      break;
    case 4: b.tone(100, 500); break;
    case 5:
      for (int32_t f : up) b.tone(f, 50);
      break;
    default: break;
  }
}

void tRCX_device::replay_sound_lines(const std::vector<int32_t>& lines) {
  for (int32_t i : lines) {
    if (i < 0 || i >= int32_t(sound_lines.size())) continue;
    const std::string& l = sound_lines[size_t(i)];
    const size_t t1 = l.find('\t');
    if (t1 == std::string::npos) continue;
    const size_t t2 = l.find('\t', t1 + 1);
    const auto f = base::parse_integer_32(l.substr(0, t1));
    const auto d = base::parse_integer_32(l.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1));
    if (!f || !d || *f < 0 || *d < 0) continue;
    if (*f > 6) rcx_beeper().tone(*f, *d);
    else play_system_sound(*f);
  }
}

void tRCX_device::delete_sound_lines(std::vector<int32_t> lines) {
  std::sort(lines.begin(), lines.end());
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (*it >= 0 && *it < int32_t(sound_lines.size())) sound_lines.erase(sound_lines.begin() + *it);
  selected_sound_line = -1;
  window->changed();
}

// ---------------------------------------------------------------- infrared

void tRCX_device::receive_byte(uint8_t b) {
  ring[size_t(ring_write)] = b;
  ring_write = (ring_write + 1) % 1000;
}

void tRCX_device::parse_ring() {
  while (ring_read != ring_write) {
    const uint8_t b = ring[size_t(ring_read)];
    switch (parser_state) {
      case 0: parser_state = b == 0x55 ? 1 : 0; break;
      case 1: parser_state = b == 0xFF ? 2 : 10; break;
      case 2: parser_state = b == 0x00 ? 3 : 10; break;
      case 3:
        saved_opcode = b;
        parser_state = 4;
        break;
      case 4:
        if (b == uint8_t(~saved_opcode)) {
          expected_count = (saved_opcode & 7) % 6;
          received_count = 0;
          parser_state = expected_count == 0 ? 7 : 5;
        } else {
          parser_state = 10;
        }
        break;
      case 5:
        data[size_t(received_count)] = b;
        parser_state = 6;
        break;
      case 6:
        if (b == uint8_t(~data[size_t(received_count)])) {
          ++received_count;
          parser_state = received_count == expected_count ? 7 : 5;
        } else {
          parser_state = 10;
        }
        break;
      case 7: {
        code[size_t(direct_start)] = saved_opcode;
        for (int32_t i = 0; i < expected_count; ++i) code[size_t(direct_start + 1 + i)] = data[size_t(i)];
        direct_command_start = direct_start;
        direct_command_end = direct_start + expected_count + 1;
        int32_t len = 0;
        comm.buffer[1] = TRCX_communication_tool::reply_opcode(saved_opcode, len);
        comm.count = len + 1;
        const uint8_t plain = saved_opcode & 0xF7;
        if (plain != 0x12 && plain != 0x15 && plain != 0x30 && plain != 0xD2 && plain != 0xF7) send_comm_message();
        parser_state = 10;
        break;
      }
      default: parser_state = 0; break;
    }
    ring_read = (ring_read + 1) % 1000;
  }
}
