#include "pic14_coreform.h"

bool Tpic_memory_write::pending() const { return chip_.events.at(Tevent::write) != Tpic_events::never; }

void Tpic_memory_write::start(bool flash) {
  unlock_state = 4;
  // 4 ms of the chip's own clock from the cycle that set WR.
  chip_.events.set(Tevent::write, chip_.cycle_count + uint64_t(write_time_ms) * chip_.cycles_per_ms);
  if (flash) chip_.flash_stall = true;
}

void Tpic_memory_write::abandon() {
  unlock_state = 0;
  chip_.events.clear(Tevent::write);
}

void Tpic_memory_write::eecon1_written(uint8_t value, bool flash) {
  switch (unlock_state) {
    case 0:
      if ((value & 0x04) && !(value & 0x02)) unlock_state = 1;
      break;
    case 1:
    case 2: abandon(); break;
    case 3:
      // WR with WREN clear writes nothing, and the sequence is over: the
      // next one starts from the beginning.
      if ((value & 0x06) == 0x06) start(flash);
      else if (value & 0x02) abandon();
      break;
    default: break;
  }
}

void Tpic_memory_write::eecon2_written(uint8_t value) {
  switch (unlock_state) {
    case 0:
    case 1:
      // WREN may still be set from the last write: 55h starts the sequence.
      if (value == 0x55) unlock_state = 2;
      break;
    case 2:
      if (value == 0xAA) unlock_state = 3;
      break;
    case 4:
      // The write already started completes; abandoning it would leave WR
      // set for good and hang every program that polls it.
      break;
    default: abandon(); break;
  }
}

void Tpic_memory_write::write_due() {
  chip_.events.clear(Tevent::write);
  unlock_state = 0;
  chip_.program_changed = true;
  chip_.complete_write();
}

void Tpic_memory_write::reset() {
  abandon();
  // A stall left behind would hold the chip for good: its countdown is gone.
  chip_.flash_stall = false;
}
