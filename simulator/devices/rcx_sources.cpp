// RCX byte code, the sources: what each kind and index of an operand reads
// and writes, and its listing text; beside them, so that they are called
// inline, the variable opcodes, which copy sources and compute on variables.

#include "rcx_device.h"

#include "rcx_interpreter_internal.h"

#include <algorithm>

using rcx_interpreter::in_table;

int32_t tRCX_device::random_value(int32_t limit) {
  // xorshift32; the high bits spread over 0..limit.
  random_state ^= random_state << 13;
  random_state ^= random_state >> 17;
  random_state ^= random_state << 5;
  if (limit <= 0) return 0;
  // The result must stay a 16-bit number.
  const uint32_t n = uint32_t(limit < 32767 ? limit : 32767);
  return int32_t((random_state >> 8) % (n + 1));
}

int32_t* tRCX_device::variable_slot(int32_t index) {
  if (index >= 0 && index < global_variable_count) return &variables[size_t(index)];
  if (index >= global_variable_count && index < variable_count) {
    const int32_t t = current_task >= 0 && current_task <= 10 ? current_task : 0;
    return &tasks[size_t(t)].locals[size_t(index - global_variable_count)];
  }
  return nullptr;
}

int32_t tRCX_device::sensor_raw(int32_t n) {
  // A light sensor's pin carries its supply except at the measuring moment:
  // the firmware reads what that moment's conversion saw.
  if (sources[10][size_t(n)] == 3) return sources[12][size_t(n)];
  int32_t raw = pins[size_t(3 + n)].state;
  raw = raw < 0 ? 0 : raw > 1023 ? 1023 : raw;
  sensor_boolean(n, raw);
  return raw;
}

void tRCX_device::sensor_boolean(int32_t n, int32_t raw) {
  const int32_t slope = sources[11][size_t(n)] & 31;
  const int32_t previous = sources[12][size_t(n)];
  const bool previous_bool = sources[13][size_t(n)] != 0;
  bool b;
  if (slope != 0) b = (previous > raw ? previous - raw : raw - previous) > slope;
  else b = raw < 460 || (raw <= 562 && previous_bool);
  sources[12][size_t(n)] = raw;
  sources[13][size_t(n)] = b ? 1 : 0;
}

int32_t tRCX_device::get_source_value(int32_t kind, int32_t index) {
  switch (kind) {
    case 0: {
      const int32_t* v = variable_slot(index);
      return v ? *v : 0;
    }
    case 2: return int16_t(index);  // the compiler writes -7 as F9 FF
    case 3: return motor_status(index);
    case 4: return random_value(index);
    case 8: return program_slot;
    case 9:
    case 12:
    case 13: {
      if (index < 0 || index > 2) return 0;
      const int32_t raw = sensor_raw(index);
      if (kind == 12) return raw;
      if (kind == 13) return sources[13][size_t(index)];
      const int32_t mode = sources[11][size_t(index)] & 224;
      if (mode == 0) return raw;
      if (mode == 32) return sources[13][size_t(index)];
      return sources[9][size_t(index)];
    }
    case 14: return watch_hours * 60 + watch_minutes;
    case 17: return index >= 0 && index <= 2 ? motors[size_t(index)].max_power - 1 : 0;
    case 34: return battery_mv;
    case 35: return firmware_version;
    case 36: {
      const int32_t* at = variable_slot(index);
      const int32_t* v = at ? variable_slot(*at) : nullptr;
      return v ? *v : 0;
    }
    case 1:
    case 10:
    case 11:
    case 15:
    case 21:
    case 23:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 33: return in_table(index) ? sources[size_t(kind)][size_t(index)] : 0;
    default: return 0;
  }
}

void tRCX_device::set_source_value(int32_t kind, int32_t index, int32_t value) {
  switch (kind) {
    case 0:
      if (int32_t* v = variable_slot(index)) *v = value;
      return;
    case 1:
      if (!in_table(index)) return;
      sources[1][size_t(index)] = value;
      sources[26][size_t(index)] = int32_t((int64_t(value) * 10) % 32768);
      timer_steps[size_t(index)] = 0;
      return;
    case 3: {
      if (index < 0 || index > 2) return;
      Trcx_motor& m = motors[size_t(index)];
      m.power = (value & 7) + 1;
      m.forwards = (value & 8) != 0;
      m.mode = (value & 128) ? rcx_motor_on : (value & 64) ? rcx_motor_off : rcx_motor_float;
      return;
    }
    case 4:
      if (index == 0) random_state = uint32_t(value) ? uint32_t(value) : 1u;
      return;
    case 8:
      if (value >= 0 && value <= 4) program_slot = value;
      return;
    case 14:
      watch_hours = value / 60;
      watch_minutes = value % 60;
      return;
    case 17: {
      if (index < 0 || index > 2) return;
      Trcx_motor& m = motors[size_t(index)];
      m.max_power = (value & 7) + 1;
      m.enabled = (value & 128) != 0;
      m.global_reverse = (value & 8) == 0;
      return;
    }
    case 26:
      if (!in_table(index)) return;
      sources[26][size_t(index)] = value;
      sources[1][size_t(index)] = value / 10;
      timer_steps[size_t(index)] = (value % 10 + 10) % 10;
      return;
    case 36: {
      const int32_t* at = variable_slot(index);
      if (int32_t* v = at ? variable_slot(*at) : nullptr) *v = value;
      return;
    }
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
    case 21:
    case 23:
    case 25:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 33:
      if (in_table(index)) sources[size_t(kind)][size_t(index)] = value;
      return;
    default: return;
  }
}

std::string tRCX_device::var_text(int32_t index) {
  if (index >= 0 && index < variable_count && !variable_names[size_t(index)].empty())
    return variable_names[size_t(index)];
  return "var(" + std::to_string(index) + ")";
}

std::string tRCX_device::source_text(int32_t kind, int32_t index) {
  if (kind == 0) return var_text(index);
  if (kind == 2) return std::to_string(int16_t(index));
  return "par(" + std::to_string(kind) + "," + std::to_string(index) + ")";
}

void tRCX_device::execute_variable_opcode() {
  const bool run = !listing_mode;
  switch (opcode) {
    case 0x05: {
      const int32_t dk = fetch_byte(), di = fetch_byte(), sk = fetch_byte(), si = fetch_word();
      LIST("SetSourceValue");
      if (run) set_source_value(dk & 63, di, get_source_value(sk & 63, si));
      return;
    }
    case 0x14:
    case 0x24:
    case 0x34:
    case 0x44:
    case 0x54:
    case 0x64:
    case 0x74:
    case 0x84:
    case 0x94: {
      const int32_t var = fetch_byte(), k = fetch_byte(), i = fetch_word();
      if (listing_mode) {
        const std::string d = var_text(var), s = source_text(k, i);
        switch (opcode) {
          case 0x14: LIST(d + " = " + s); break;
          case 0x24: LIST(d + " = " + d + " + " + s); break;
          case 0x34: LIST(d + " = " + d + " - " + s); break;
          case 0x44: LIST(d + " = " + d + " / " + s); break;
          case 0x54: LIST(d + " = " + d + " * " + s); break;
          case 0x84: LIST(d + " = " + d + " & " + s); break;
          case 0x94: LIST(d + " = " + d + " | " + s); break;
          case 0x64: LIST(d + " = Sign(" + s + ")"); break;
          default: LIST(d + " = abs(" + s + ")"); break;
        }
        return;
      }
      const int64_t v = get_source_value(k, i);
      const int64_t x = get_source_value(0, var);
      int64_t r = 0;
      switch (opcode) {
        case 0x14: r = v; break;
        case 0x24: r = x + v; break;
        case 0x34: r = x - v; break;
        case 0x44: r = v == 0 ? 0 : x / v; break;
        case 0x54: r = x * v; break;
        case 0x64: r = v < 0 ? -1 : v > 0 ? 1 : 0; break;
        // The firmware defines abs(-32768) as 32767.
        case 0x74: r = std::min<int64_t>(v < 0 ? -v : v, 32767); break;
        case 0x84: r = x & v; break;
        default: r = x | v; break;
      }
      set_source_value(0, var, wrap16(r));
      return;
    }
  }
}
