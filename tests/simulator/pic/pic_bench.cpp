/*
 * Steps a chip cycle by cycle, with the global simulation_dt held at 1.5 of its clock periods
 * until the destructor puts the saved value back.
 */
#include "pic_bench.h"

Tpic_bench::Tpic_bench(int32_t type) : chip(1, type), saved_dt(simulation_dt), saved_posttrigger(posttrigger_count) {
  set_host(&host);
  stop_request = false;
  step_request = false;
  flag_1ms = false;
  // Every call of the step then finds one cycle due.
  simulation_dt = chip.clock_period * 1.5;
  chip.reset();
}

Tpic_bench::~Tpic_bench() {
  set_host(nullptr);
  simulation_dt = saved_dt;
  posttrigger_count = saved_posttrigger;
  stop_request = true;
  step_request = false;
  flag_1ms = false;
}

void Tpic_bench::set_crystal(const std::string& crystal) {
  chip.set_crystal(crystal);
  // clock_period follows the crystal, so the step is derived from it again.
  simulation_dt = chip.clock_period * 1.5;
  chip.reset();
}

void Tpic_bench::load(std::initializer_list<uint16_t> words, int32_t at) {
  for (uint16_t w : words) chip.program[size_t(at++)] = w;
  chip.predecode();
}

void Tpic_bench::cycle(int n) {
  for (int i = 0; i < n; ++i) {
    chip.step();
    chip.execute2();
  }
}

int Tpic_bench::instruction() {
  int n = 1;
  cycle();
  // A GOTO returns 2; the bound ends the loop should second_cycle stay set.
  while (chip.second_cycle && n < 100) {
    cycle();
    ++n;
  }
  return n;
}
