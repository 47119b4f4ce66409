#pragma once
// Writes to the data EEPROM (and on the 87x to the program memory) through
// EECON1 and EECON2: the unlock sequence 55h, AAh and WR, then a write
// that takes its time on the chip's own clock. What is read and written,
// and where, is the chip model's (complete_write, eecon1_written).

#include <cstdint>

class tPIC_14_coreform;

class Tpic_memory_write {
public:
  explicit Tpic_memory_write(tPIC_14_coreform& chip) : chip_(chip) {}
  static constexpr int32_t write_time_ms = 4;
  // 0 idle, 1 WREN seen, 2 55h written, 3 AAh written, 4 writing.
  int32_t unlock_state = 0;

  // EECON1 was written with `value`; `flash`: the write would go to the
  // program memory, whose write stalls the processor.
  void eecon1_written(uint8_t value, bool flash);
  void eecon2_written(uint8_t value);
  bool pending() const;
  // The write's time is up: the model stores the byte.
  void write_due();
  void reset();

private:
  tPIC_14_coreform& chip_;
  void start(bool flash);
  void abandon();
};
