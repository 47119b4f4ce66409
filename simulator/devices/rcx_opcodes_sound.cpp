// RCX byte code, the sound opcodes: tones, system sounds and muting.

#include "rcx_device.h"

#include "rcx_interpreter_internal.h"

void tRCX_device::execute_sound_opcode() {
  const bool run = !listing_mode;
  switch (opcode) {
    case 0x02: {
      const int32_t var = fetch_byte(), dur = fetch_byte();
      LIST("PlayToneVar");
      if (run) play_tone(get_source_value(0, var), dur * 10);
      return;
    }
    case 0x23: {
      const int32_t f = fetch_word(), d = fetch_byte();
      LIST("PlayTone");
      if (run) play_tone(f, d * 10);
      return;
    }
    case 0x51: {
      const int32_t s = fetch_byte();
      static const char* const sounds[6] = {"Keyclick", "DoubleBeep", "SweepDown", "SweepUp", "ErrorBeep", "FastUp"};
      LIST(std::string("SysSound  ") + (s < 6 ? sounds[s] : ""));
      if (run) play_tone(s, 0);
      return;
    }
    case 0xD0:
      LIST("MuteSound");
      if (run) mute = true;
      return;
    case 0xE0:
      LIST("UnmuteSound");
      if (run) mute = false;
      return;
  }
}
