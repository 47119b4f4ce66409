// RCX byte code, the motor opcodes: power, on, off and float, direction
// and connection of the outputs A, B and C.

#include "rcx_device.h"

#include "rcx_interpreter_internal.h"

using rcx_interpreter::hex;

namespace {

const char* const direction_names[3] = {" = Backwards", " = Reverse", " = Forwards"};

}  // namespace

std::string tRCX_device::motor_letters(int32_t m) {
  std::string s;
  if (m & 1) s += 'A';
  if (m & 2) s += 'B';
  if (m & 4) s += 'C';
  return s;
}

void tRCX_device::execute_motor_opcode() {
  const bool run = !listing_mode;
  auto for_motors = [&](int32_t m, auto&& f) {
    for (int32_t i = 0; i < 3; ++i)
      if (m & (1 << i)) f(motors[size_t(i)]);
  };
  switch (opcode) {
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
      return;
    }
    case 0x21: {
      const int32_t m = fetch_byte(), v = (m >> 6) & 3;
      static const char* const modes[4] = {" = float", " = off", " = on", " = on"};
      LIST("OnOffFloat-" + motor_letters(m) + modes[v]);
      if (run) for_motors(m, [&](Trcx_motor& mo) { mo.mode = v > 2 ? rcx_motor_on : v; });
      return;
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
      return;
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
      return;
    }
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
      return;
    }
  }
}
