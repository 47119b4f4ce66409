// RCX byte code, the sensor opcodes: type, mode and value of the inputs 1
// to 3, and the counters and timers.

#include "rcx_device.h"

#include "rcx_interpreter_internal.h"

using rcx_interpreter::in_table;

void tRCX_device::execute_sensor_opcode() {
  const bool run = !listing_mode;
  switch (opcode) {
    case 0x32: {
      const int32_t s = fetch_byte(), type = fetch_byte();
      static const char* const types[5] = {"NoSensor", "Switch", "Temperature", "Light", "Angle"};
      static const int32_t modes[5] = {0, 32, 160, 128, 224};
      LIST("SetSensorType " + std::to_string(s) + " = " + (type >= 0 && type < 5 ? types[type] : ""));
      if (run && s >= 0 && s <= 2) {
        sources[10][size_t(s)] = type;
        if (type < 5) sources[11][size_t(s)] = modes[type];
      }
      return;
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
      return;
    }
    case 0xD1: {
      const int32_t s = fetch_byte();
      LIST("ClearSensorValue " + std::to_string(s));
      if (run) set_source_value(9, s, 0);
      return;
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
      return;
    }
    case 0xA1: {
      const int32_t t = fetch_byte();
      LIST("ClearTimer");
      if (run && in_table(t)) sources[1][size_t(t)] = sources[26][size_t(t)] = timer_steps[size_t(t)] = 0;
      return;
    }
  }
}
