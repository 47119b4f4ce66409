// The RCX byte code: one instruction per call, or its listing text.

#include "rcx_device.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string hex(int32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", digits, unsigned(v) & (digits >= 4 ? 0xFFFFu : 0xFFu));
  return b;
}

bool in_table(int32_t index) { return index >= 0 && index < 6; }

// Relative jumps count from the cell of their first offset byte.
uint16_t short_target(int32_t at, int32_t d) { return uint16_t((d & 128) ? at - (d & 127) : at + (d & 127)); }
uint16_t long_target(int32_t at, int32_t lo, int32_t hi) {
  const int32_t dist = hi * 128 + (lo & 127);
  return uint16_t((lo & 128) ? at - dist : at + dist);
}

const char* const direction_names[3] = {" = Backwards", " = Reverse", " = Forwards"};

}  // namespace

int32_t tRCX_device::fetch_byte() {
  const int32_t v = pc < code_size ? code[pc] & 0xFF : 0xFF;
  pc = uint16_t(pc + 1);
  return v;
}

int32_t tRCX_device::fetch_word() {
  const int32_t lo = fetch_byte();
  return lo + 256 * fetch_byte();
}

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

void tRCX_device::end_task_on_error(int32_t task, const std::string& reason) {
  Trcx_task& t = tasks[size_t(task >= 0 && task <= 10 ? task : 10)];
  pc = uint16_t(instruction_start);
  t.pc = instruction_start;
  t.state = rcx_task_stopped;
  t.return_cell = -1;
  t.loop_depth = 0;
  std::string who = task == 10 ? std::string("Direct command") : "Task " + std::to_string(t.number);
  if (task != 10 && t.number >= 0 && t.number < variable_count && !task_names[size_t(t.number)].empty())
    who += " (" + task_names[size_t(t.number)] + ")";
  const std::string line = who + " stopped at " + hex(instruction_start, 4) + ": " + reason;
  task_errors.push_back(line);
  sound_lines.push_back(line);
  selected_sound_line = int32_t(sound_lines.size()) - 1;
  window->changed();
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

std::string tRCX_device::motor_letters(int32_t m) {
  std::string s;
  if (m & 1) s += 'A';
  if (m & 2) s += 'B';
  if (m & 4) s += 'C';
  return s;
}

void tRCX_device::list(const std::string& text) {
  if (listing_mode) listing_text = hex(instruction_start, 4) + "\t" + text;
}

void tRCX_device::reply(int32_t count) {
  comm.count = count;
  send_comm_message();
}

void tRCX_device::send_comm_message() {
  std::string out;
  comm.build_message(out);
  rcx_link().send_peer_bytes(out, mcu_number);
}

// The listing text is built only while listing, so that a running brick
// allocates nothing per instruction.
#define LIST(text)                \
  do {                            \
    if (listing_mode) list(text); \
  } while (0)

bool tRCX_device::execute_instruction(int32_t task) {
  instruction_start = pc;
  const int32_t raw_opcode = fetch_byte();
  opcode = uint8_t(raw_opcode & 0xF7);
  const bool run = !listing_mode;
  if (task < 0 || task > 10) task = 10;
  Trcx_task& me = tasks[size_t(task)];
  // Variables 32..47 are this task's own while it executes.
  current_task = task;
  struct Trestore {
    int32_t& t;
    ~Trestore() { t = 0; }
  } restore{current_task};
  auto skip = [&](int n) {
    for (int i = 0; i < n; ++i) fetch_byte();
  };
  auto for_motors = [&](int32_t m, auto&& f) {
    for (int32_t i = 0; i < 3; ++i)
      if (m & (1 << i)) f(motors[size_t(i)]);
  };
  switch (opcode) {
    case 0x02: {
      const int32_t var = fetch_byte(), dur = fetch_byte();
      LIST("PlayToneVar");
      if (run) play_tone(get_source_value(0, var), dur * 10);
      return true;
    }
    case 0x05: {
      const int32_t dk = fetch_byte(), di = fetch_byte(), sk = fetch_byte(), si = fetch_word();
      LIST("SetSourceValue");
      if (run) set_source_value(dk & 63, di, get_source_value(sk & 63, si));
      return true;
    }
    case 0x10:
      LIST("RstPDCounter");
      if (run && power_down_minutes > 0 && power_down_minutes < 15) power_down_minutes = 15;
      return true;
    case 0x12: {
      const int32_t k = fetch_byte(), i = fetch_byte();
      LIST("GetValue");
      if (run) {
        const int32_t v = get_source_value(k, i) & 0xFFFF;
        int32_t len = 0;
        comm.buffer[1] = TRCX_communication_tool::reply_opcode(uint8_t(raw_opcode), len);
        comm.buffer[2] = uint8_t(v & 0xFF);
        comm.buffer[3] = uint8_t(v >> 8);
        reply(3);
      }
      return true;
    }
    case 0x13:
    case 0xA3: {
      const int32_t m = fetch_byte(), k = fetch_byte(), i = fetch_byte();
      const int32_t v = get_source_value(k, i) & 0xFF;
      LIST(std::string(opcode == 0x13 ? "SetPower-" : "SetMaxPower-") + motor_letters(m) + " = " + hex(v, 2));
      if (run)
        for_motors(m, [&](Trcx_motor& mo) {
          if (opcode == 0x13) {
            mo.power = v + 1 < mo.max_power ? v + 1 : mo.max_power;
          } else {
            mo.max_power = v + 1;
            if (mo.power > mo.max_power) mo.power = mo.max_power;
          }
        });
      return true;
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
        return true;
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
      return true;
    }
    case 0x15:
      LIST("GetVersions");
      if (run) {
        int32_t len = 0;
        comm.buffer[1] = TRCX_communication_tool::reply_opcode(uint8_t(raw_opcode), len);
        const int32_t versions[2] = {rom_version, firmware_version};
        for (int32_t v = 0; v < 2; ++v) {
          int32_t x = versions[v];
          for (int32_t d = 3; d >= 0; --d) {
            comm.buffer[size_t(2 + 4 * v + d)] = uint8_t(x % 10);
            x /= 10;
          }
        }
        reply(9);
      }
      return true;
    case 0x21: {
      const int32_t m = fetch_byte(), v = (m >> 6) & 3;
      static const char* const modes[4] = {" = float", " = off", " = on", " = on"};
      LIST("OnOffFloat-" + motor_letters(m) + modes[v]);
      if (run) for_motors(m, [&](Trcx_motor& mo) { mo.mode = v > 2 ? rcx_motor_on : v; });
      return true;
    }
    case 0x22: {
      const int32_t h = fetch_byte(), mi = fetch_byte();
      LIST("SetWatch");
      if (run) {
        watch_hours = h;
        watch_minutes = mi;
      }
      return true;
    }
    case 0x23: {
      const int32_t f = fetch_word(), d = fetch_byte();
      LIST("PlayTone");
      if (run) play_tone(f, d * 10);
      return true;
    }
    case 0x27: {
      const int32_t at = pc, d = fetch_byte();
      const uint16_t target = short_target(at, d);
      LIST("ShortJump " + hex(target, 4));
      if (run) pc = target;
      return true;
    }
    case 0x30:
      LIST("GetBattery");
      if (run) {
        int32_t len = 0;
        comm.buffer[1] = TRCX_communication_tool::reply_opcode(uint8_t(raw_opcode), len);
        comm.buffer[2] = uint8_t(battery_mv & 0xFF);
        comm.buffer[3] = uint8_t((battery_mv >> 8) & 0xFF);
        reply(3);
      }
      return true;
    case 0x31: {
      const int32_t f = fetch_byte();
      LIST("TX_Power");
      if (run) transmitter_power = f == 1;
      return true;
    }
    case 0x32: {
      const int32_t s = fetch_byte(), type = fetch_byte();
      static const char* const types[5] = {"NoSensor", "Switch", "Temperature", "Light", "Angle"};
      static const int32_t modes[5] = {0, 32, 160, 128, 224};
      LIST("SetSensorType " + std::to_string(s) + " = " + (type >= 0 && type < 5 ? types[type] : ""));
      if (run && s >= 0 && s <= 2) {
        sources[10][size_t(s)] = type;
        if (type < 5) sources[11][size_t(s)] = modes[type];
      }
      return true;
    }
    case 0x33: {
      // The display is chosen by a source: kind and a 16-bit index.
      const int32_t k = fetch_byte(), i = fetch_word();
      LIST("SelectDisplay");
      if (run) {
        display_mode = get_source_value(k, i);
      }
      return true;
    }
    case 0x42: {
      const int32_t s = fetch_byte(), mode = fetch_byte();
      const char* name = "Raw";
      switch (mode & 224) {
        case 32: name = "Boolean"; break;
        case 64: name = "TransCount"; break;
        case 96: name = "PeriodCount"; break;
        case 128: name = "Percentage"; break;
        case 160: name = "Celcius"; break;
        case 192: name = "Fahrenheit"; break;
        case 224: name = "AngleSteps"; break;
        default: break;
      }
      const int32_t slope = mode & 31;
      LIST("SetSensorMode" + std::to_string(s) + " = " + name +
           (slope ? " slope=" + std::to_string(slope) : std::string(" no slope")));
      if (run && s >= 0 && s <= 2) sources[11][size_t(s)] = mode;
      return true;
    }
    case 0x43: {
      const int32_t k = fetch_byte(), i = fetch_word();
      const int32_t v = (get_source_value(k, i) & 0xFFFF) * 10;
      LIST("Wait " + std::to_string(v) + " msec");
      if (run) {
        me.wait_count = me.wait_reload = v;
        me.state = rcx_task_waiting;
      }
      return true;
    }
    case 0x50:
      LIST("StopAllTasks");
      if (run)
        for (Trcx_task& t : tasks)
          if (t.state != rcx_task_never) t.state = rcx_task_stopped;
      return true;
    case 0x51: {
      const int32_t s = fetch_byte();
      static const char* const sounds[6] = {"Keyclick", "DoubleBeep", "SweepDown", "SweepUp", "ErrorBeep", "FastUp"};
      LIST(std::string("SysSound  ") + (s < 6 ? sounds[s] : ""));
      if (run) play_tone(s, 0);
      return true;
    }
    case 0x52: {
      const int32_t w = fetch_word();
      LIST("SetDataLog");
      if (run) data_log_size = w;
      return true;
    }
    case 0x67: {
      const int32_t m = fetch_byte(), v = (m >> 6) & 3;
      static const char* const texts[4] = {" = disabled/float", " = disabled/off", " = enabled", " = disabled/on"};
      LIST("ConnectDisconnect-" + motor_letters(m) + texts[v]);
      if (run)
        for_motors(m, [&](Trcx_motor& mo) {
          if (v == 2) {
            mo.enabled = true;
          } else {
            mo.enabled = false;
            mo.mode = v;
          }
        });
      return true;
    }
    case 0x71: {
      const int32_t t = fetch_byte();
      LIST("StartTask " + std::to_string(t));
      if (run && t >= 0 && t < task_count) start_task(t, task);
      return true;
    }
    case 0x72: {
      const int32_t at = pc, lo = fetch_byte(), hi = fetch_byte();
      const uint16_t target = long_target(at, lo, hi);
      LIST("LongJump " + hex(target, 4));
      if (run) pc = target;
      return true;
    }
    case 0x77: {
      const int32_t m = fetch_byte(), v = (m >> 6) & 3;
      LIST("GlobalDirection-" + motor_letters(m) + (v < 3 ? direction_names[v] : ""));
      if (run && v < 3)
        for_motors(m, [&](Trcx_motor& mo) {
          const bool rev = v == 0 ? true : v == 1 ? !mo.global_reverse : false;
          if (rev != mo.global_reverse) {
            mo.global_reverse = rev;
            mo.forwards = !mo.forwards;
          }
        });
      return true;
    }
    case 0x81: {
      const int32_t t = fetch_byte();
      LIST("StopTask " + std::to_string(t));
      if (run && t <= 10)
        tasks[size_t(t)].state = tasks[size_t(t)].state == rcx_task_never ? rcx_task_never : rcx_task_stopped;
      return true;
    }
    case 0x85:
    case 0x95: {
      const int32_t c1 = fetch_byte(), c2 = fetch_byte(), i1 = fetch_word(), i2 = fetch_byte();
      const int32_t at = pc;
      const int32_t off = opcode == 0x85 ? fetch_byte() : fetch_word();
      const uint16_t target = uint16_t(at + off);
      const int32_t r = (c1 >> 6) & 3;
      if (listing_mode) {
        auto operand = [&](int32_t k, int32_t i) -> std::string {
          if (k == 2) return std::to_string(int16_t(i));
          if (k == 9) return "Sens_" + std::to_string(i + 1);
          return "";
        };
        // The relation under which the jump is taken.
        static const char* const rel[4] = {"<=", ">=", "<>", "="};
        LIST("if " + operand(c1 & 63, i1) + rel[r] + operand(c2 & 63, i2) +
             (opcode == 0x85 ? " short " + hex(target, 2) : " far " + hex(target, 4)));
        return true;
      }
      const int32_t x = get_source_value(c1 & 63, i1), y = get_source_value(c2 & 63, i2);
      // The branch is taken when the coded relation does not hold.
      bool jump = false;
      switch (r) {
        case 0: jump = x <= y; break;
        case 1: jump = x >= y; break;
        case 2: jump = x != y; break;
        default: jump = x == y; break;
      }
      if (jump) pc = target;
      return true;
    }
    case 0x91: {
      const int32_t s = fetch_byte();
      LIST("SelectProgram");
      if (run) set_source_value(8, 0, s);
      return true;
    }
    case 0x97:
    case 0xA7:
    case 0xB7: {
      const int32_t c = fetch_byte();
      LIST(opcode == 0x97 ? "Inc_Counter" : opcode == 0xA7 ? "Dec_Counter" : "ClearCounter");
      if (run && c >= 0 && c < 6) {
        int32_t& v = sources[21][size_t(c)];
        v = opcode == 0x97 ? wrap16(int64_t(v) + 1) : opcode == 0xA7 ? wrap16(int64_t(v) - 1) : 0;
      }
      return true;
    }
    case 0xA1: {
      const int32_t t = fetch_byte();
      LIST("ClearTimer");
      if (run && in_table(t)) sources[1][size_t(t)] = sources[26][size_t(t)] = timer_steps[size_t(t)] = 0;
      return true;
    }
    case 0xB1: {
      const int32_t m = fetch_byte();
      LIST("PowerDownTime");
      if (run) power_down_minutes = m == 0 ? -1 : m;
      return true;
    }
    case 0xB2: {
      // Kind first, then index, as the compiler writes it.
      const int32_t k = fetch_byte(), i = fetch_byte();
      LIST("SendMessage");
      if (run) {
        comm.buffer[1] = 0xF7;
        comm.buffer[2] = uint8_t(get_source_value(k, i) & 0xFF);
        reply(2);
      }
      return true;
    }
    case 0xD0:
      LIST("MuteSound");
      if (run) mute = true;
      return true;
    case 0xD1: {
      const int32_t s = fetch_byte();
      LIST("ClearSensorValue " + std::to_string(s));
      if (run) set_source_value(9, s, 0);
      return true;
    }
    case 0xD2: {
      fetch_byte();
      const int32_t b = fetch_byte();
      LIST("RemoteCommand");
      if (run) {
        if (b & 1) sources[15][0] = 1;
        else if (b & 2) sources[15][0] = 2;
        else if (b & 4) sources[15][0] = 3;
      }
      return true;
    }
    case 0xE0:
      LIST("UnmuteSound");
      if (run) mute = false;
      return true;
    case 0xE1: {
      const int32_t m = fetch_byte(), v = (m >> 6) & 3;
      LIST("SetDirection-" + motor_letters(m) + (v < 3 ? direction_names[v] : ""));
      if (run && v < 3)
        for_motors(m, [&](Trcx_motor& mo) {
          // A pending change counts as the direction the motor is heading to.
          const bool now = mo.direction_countdown > 0 ? !mo.forwards : mo.forwards;
          const bool fw = v == 0 ? false : v == 1 ? !now : true;
          if (fw == now) return;
          if (mo.direction_countdown > 0) {
            // Back to the current direction: the pause ends without a change.
            mo.direction_countdown = 0;
            mo.power = mo.saved_power;
            return;
          }
          mo.direction_countdown = 5;
          mo.saved_power = mo.power;
          mo.power = 0;
        });
      return true;
    }
    case 0xE5: {
      fetch_byte();
      const int32_t point = fetch_byte(), k = fetch_byte(), i = fetch_word();
      LIST("ViewSourceValue");
      if (run) {
        user_display_point = point;
        user_display_kind = k;
        user_display_index = i;
      }
      return true;
    }
    case 0xF0:
      LIST("--- End of Task " + (listing_number >= 0 && listing_number < variable_count
                                     ? task_names[size_t(listing_number)]
                                     : std::string()));
      if (run) {
        // The end of a subroutine's code returns from its call.
        if (me.return_cell >= 0) {
          pc = uint16_t(me.return_cell);
          me.return_cell = -1;
          return true;
        }
        pc = uint16_t(instruction_start);
        me.pc = instruction_start;
        me.state = rcx_task_stopped;
      }
      return true;
    case 0xF1: {
      const int32_t t = fetch_byte();
      if (listing_mode) {
        if (t >= 0 && t <= 9) listing_number = t;
        LIST("--- Start of Task " + task_names[size_t(t < variable_count ? t : 0)]);
      }
      return true;
    }
    case 0xF7: {
      const int32_t v = fetch_byte();
      LIST("InternMessage");
      if (run) sources[15][0] = v;
      return true;
    }
    case 0x17: {
      const int32_t n = fetch_byte();
      LIST("GoSub " + (n < variable_count && !sub_names[size_t(n)].empty() ? sub_names[size_t(n)] : std::to_string(n)));
      if (!run) return true;
      if (me.return_cell >= 0) end_task_on_error(task, "GoSub inside a subroutine");
      else if (n >= sub_count || sub_start[size_t(n)] < 0)
        end_task_on_error(task, "GoSub to subroutine " + std::to_string(n) + ", which the program does not hold");
      else {
        me.return_cell = pc;
        pc = uint16_t(sub_start[size_t(n)]);
      }
      return true;
    }
    case 0xF6:
      LIST("EndOfSub");
      if (!run) return true;
      if (me.return_cell < 0) {
        end_task_on_error(task, "EndOfSub without a GoSub");
      } else {
        pc = uint16_t(me.return_cell);
        me.return_cell = -1;
      }
      return true;
    case 0x82: {
      const int32_t k = fetch_byte(), i = fetch_byte();
      LIST("SetLoopCounter " + source_text(k, i));
      if (!run) return true;
      if (me.loop_depth >= Trcx_task::loop_depth_max)
        end_task_on_error(task, "more than " + std::to_string(Trcx_task::loop_depth_max) + " nested loop counters");
      else me.loop_counters[size_t(me.loop_depth++)] = get_source_value(k, i);
      return true;
    }
    case 0x37:
    case 0x92: {
      // Leaves the loop when its counter is used up, else counts one pass.
      const int32_t at = pc, off = opcode == 0x37 ? fetch_byte() : fetch_word();
      const uint16_t target = uint16_t(at + off);
      LIST(std::string(opcode == 0x37 ? "CheckLoopCounter " : "LCheckLoopCounter ") + hex(target, 4));
      if (!run) return true;
      if (me.loop_depth <= 0) {
        end_task_on_error(task, "CheckLoopCounter without SetLoopCounter");
      } else if (int32_t& c = me.loop_counters[size_t(me.loop_depth - 1)]; c <= 0) {
        --me.loop_depth;
        pc = target;
      } else {
        --c;
      }
      return true;
    }
    case 0xF2:
    case 0xF3: {
      const int32_t var = fetch_byte(), at = pc, lo = fetch_byte();
      const uint16_t target = opcode == 0xF2 ? short_target(at, lo) : long_target(at, lo, fetch_byte());
      LIST(std::string(opcode == 0xF2 ? "SDecVarJumpLTZero " : "LDecVarJumpLTZero ") + var_text(var) + " " +
           hex(target, 4));
      if (!run) return true;
      if (int32_t* v = variable_slot(var)) {
        *v = wrap16(int64_t(*v) - 1);
        if (*v < 0) pc = target;
      }
      return true;
    }
    // Listed only; their operands are skipped so that the listing stays aligned.
    case 0x60: LIST("**** TurnOff"); return true;
    case 0x61:
      skip(1);
      LIST("**** DeleteTask");
      return true;
    case 0x62:
      skip(2);
      LIST("**** DataLogNext");
      return true;
    case 0x73:
      skip(3);
      LIST("**** EnterAccessControl");
      return true;
    case 0x90:
      LIST("**** ClearMessage");
      if (run) sources[15][0] = 0;
      return true;
    case 0xA0: LIST("**** ExitAccessControl"); return true;
    case 0xC1:
      skip(1);
      LIST("**** DeleteSub");
      return true;
    case 0xC2:
      skip(2);
      LIST("**** SendUartData");
      return true;
    case 0xD7:
      skip(1);
      LIST("**** SetPriority");
      return true;
    case 0x25:
    case 0x35:
    case 0x45: LIST(""); return true;
    case 0x80: LIST("ClearSound"); return true;
    case 0x03:
      skip(3);
      LIST("DirectEvent");
      return true;
    case 0x04:
      skip(4);
      LIST("CalibrateEvent");
      return true;
    case 0x06: LIST("ClearAllEevents"); return true;
    case 0x93:
      skip(3);
      LIST("SetEvent");
      return true;
    case 0xB0: LIST("ExitEventCheck"); return true;
    case 0xB4:
      skip(4);
      LIST("SEnterEventCheck");
      return true;
    case 0xB5:
      skip(5);
      LIST("LEnterEventCheck");
      return true;
    default: LIST("**** UNKNOWN"); return false;
  }
}

#undef LIST
