#pragma once
// A 16F628 on the bench: program words poked in, cycles stepped one by one,
// messages recorded. Restores the simulation values it changes.

#include "host.h"
#include "pic16f628.h"
#include "pic_ops.h"

#include <cstdint>
#include <initializer_list>
#include <string>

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
