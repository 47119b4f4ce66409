#pragma once
// The chip's timed events: every peripheral that acts at a cycle of its own
// keeps that cycle here (a timer's overflow or match, a counted edge of an
// external clock, the watchdog's time-out, the end of an EEPROM or flash
// write, the USART's and the SPI's next steps). The step compares the
// cycle count with the earliest entry of each phase once per cycle; only
// an entry's owner moves it.

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

enum class Tevent : uint8_t {
  // Taken at the start of their cycle, before its fetch.
  tmr0,
  tmr1,
  tmr2,
  edges,  // an external clock's edge that the last fetch's sample saw
  watchdog,
  write,  // an EEPROM or flash write completes
  usart_receive,
  // Taken in the cycle's drive, after its instruction.
  usart_transmit,
  spi,
  count
};

struct Tpic_events {
  static constexpr uint64_t never = UINT64_MAX;
  static constexpr size_t first_drive = size_t(Tevent::usart_transmit);

  std::array<uint64_t, size_t(Tevent::count)> due;
  uint64_t next_fetch = never, next_drive = never;

  Tpic_events() { due.fill(never); }
  uint64_t at(Tevent e) const { return due[size_t(e)]; }
  void set(Tevent e, uint64_t cycle) {
    assert(e < Tevent::count);
    due[size_t(e)] = cycle;
    if (size_t(e) < first_drive) next_fetch = *std::min_element(due.begin(), due.begin() + first_drive);
    else next_drive = *std::min_element(due.begin() + first_drive, due.end());
  }
  void clear(Tevent e) { set(e, never); }
  void clear_all() {
    due.fill(never);
    next_fetch = next_drive = never;
  }
  uint64_t next() const { return std::min(next_fetch, next_drive); }
};
