#pragma once
// A 16F628 on the bench: program words poked in, cycles stepped one by one,
// messages recorded. Restores the simulation values it changes.

#include "host.h"
#include "pic16f628.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace op {
inline uint16_t movlw(int k) { return uint16_t(0x3000 | k); }
inline uint16_t movwf(int f) { return uint16_t(0x0080 | f); }
inline uint16_t movf(int f, int d) { return uint16_t(0x0800 | d << 7 | f); }
inline uint16_t incf(int f, int d) { return uint16_t(0x0A00 | d << 7 | f); }
inline uint16_t decfsz(int f, int d) { return uint16_t(0x0B00 | d << 7 | f); }
inline uint16_t incfsz(int f, int d) { return uint16_t(0x0F00 | d << 7 | f); }
inline uint16_t bsf(int f, int b) { return uint16_t(0x1400 | b << 7 | f); }
inline uint16_t bcf(int f, int b) { return uint16_t(0x1000 | b << 7 | f); }
inline uint16_t btfsc(int f, int b) { return uint16_t(0x1800 | b << 7 | f); }
inline uint16_t call(int k) { return uint16_t(0x2000 | k); }
inline uint16_t go_to(int k) { return uint16_t(0x2800 | k); }
inline uint16_t retlw(int k) { return uint16_t(0x3400 | k); }
constexpr uint16_t nop = 0x0000, ret = 0x0008, retfie = 0x0009, sleep = 0x0063, clrwdt = 0x0064;
}  // namespace op

class Tpic_bench {
public:
  explicit Tpic_bench(int32_t type = 2);
  ~Tpic_bench();
  Tpic_bench(const Tpic_bench&) = delete;
  Tpic_bench& operator=(const Tpic_bench&) = delete;

  // Another crystal, with the simulation clocked one cycle a step again.
  void set_crystal(const std::string& crystal);
  // Words from address `at` on, then the tables rebuilt.
  void load(std::initializer_list<uint16_t> words, int32_t at = 0);
  // n clock cycles, each with both tick phases.
  void cycle(int n = 1);
  // Cycles until the instruction that starts now has ended; returns them.
  int instruction();

  Trecording_host host;
  tPIC_16F628 chip;

private:
  double saved_dt;
  int32_t saved_posttrigger;
};
