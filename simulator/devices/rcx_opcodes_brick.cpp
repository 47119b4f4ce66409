// RCX byte code, the brick opcodes: replies and messages on the infrared
// link, the watch, display, power-down time, program slot and data log.

#include "rcx_device.h"

#include "rcx_interpreter_internal.h"

void tRCX_device::execute_brick_opcode(int32_t raw_opcode) {
  const bool run = !listing_mode;
  switch (opcode) {
    case 0x10:
      LIST("RstPDCounter");
      if (run && power_down_minutes > 0 && power_down_minutes < 15) power_down_minutes = 15;
      return;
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
      return;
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
      return;
    case 0x30:
      LIST("GetBattery");
      if (run) {
        int32_t len = 0;
        comm.buffer[1] = TRCX_communication_tool::reply_opcode(uint8_t(raw_opcode), len);
        comm.buffer[2] = uint8_t(battery_mv & 0xFF);
        comm.buffer[3] = uint8_t((battery_mv >> 8) & 0xFF);
        reply(3);
      }
      return;
    case 0x31: {
      const int32_t f = fetch_byte();
      LIST("TX_Power");
      if (run) transmitter_power = f == 1;
      return;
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
      return;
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
      return;
    }
    case 0xF7: {
      const int32_t v = fetch_byte();
      LIST("InternMessage");
      if (run) sources[15][0] = v;
      return;
    }
    case 0x90:
      LIST("**** ClearMessage");
      if (run) sources[15][0] = 0;
      return;
    case 0x22: {
      const int32_t h = fetch_byte(), mi = fetch_byte();
      LIST("SetWatch");
      if (run) {
        watch_hours = h;
        watch_minutes = mi;
      }
      return;
    }
    case 0x33: {
      // The display is chosen by a source: kind and a 16-bit index.
      const int32_t k = fetch_byte(), i = fetch_word();
      LIST("SelectDisplay");
      if (run) {
        display_mode = get_source_value(k, i);
      }
      return;
    }
    case 0x52: {
      const int32_t w = fetch_word();
      LIST("SetDataLog");
      if (run) data_log_size = w;
      return;
    }
    case 0x91: {
      const int32_t s = fetch_byte();
      LIST("SelectProgram");
      if (run) set_source_value(8, 0, s);
      return;
    }
    case 0xB1: {
      const int32_t m = fetch_byte();
      LIST("PowerDownTime");
      if (run) power_down_minutes = m == 0 ? -1 : m;
      return;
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
      return;
    }
  }
}
