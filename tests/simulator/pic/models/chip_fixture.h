#pragma once
// A 87x chip clocked one instruction cycle per tick, with helpers to write
// registers as a program would and a small driver device for its inputs.

#include "host.h"
#include "pic16f877.h"
#include "sim_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

// One output pin whose state a test sets; the chip's inputs connect to it.
class Tdriver_device : public Tdevice {
public:
  explicit Tdriver_device(int32_t pins = 1) : Tdevice(2, 99, pins) {
    for (tio_pin& p : this->pins) {
      p.kind = pin_digital_out;
      p.state = state_high;
    }
  }
};

// Instruction words.
namespace op {
inline uint16_t nop() { return 0x0000; }
inline uint16_t movlw(uint8_t k) { return uint16_t(0x3000 | k); }
inline uint16_t movwf(uint8_t f) { return uint16_t(0x0080 | f); }
inline uint16_t movf_f(uint8_t f) { return uint16_t(0x0880 | f); }
inline uint16_t goto_(uint16_t k) { return uint16_t(0x2800 | k); }
}  // namespace op

class Tchip_test : public ::testing::Test {
protected:
  Trecording_host recorder;
  std::unique_ptr<tPIC_16F877> chip;

  void SetUp() override { make(27); }
  void TearDown() override { set_host(nullptr); }

  void make(int32_t type) {
    set_host(&recorder);
    chip = std::make_unique<tPIC_16F877>(1, type);
    chip->reset();
    // Every tick is one instruction cycle.
    simulation_dt = chip->clock_period * 1.5;
    flag_1ms = false;
    step_request = false;
    stop_request = false;
  }

  void program(std::initializer_list<uint16_t> words) {
    int32_t a = 0;
    for (uint16_t w : words) chip->program[size_t(a++)] = w;
    chip->predecode();
  }

  // bank, address as the program addresses them.
  void poke(int32_t bank, int32_t address, uint8_t v) { chip->write_register(bank, address, v); }
  uint8_t peek(int32_t bank, int32_t address) { return chip->peek_register(bank, address); }
  uint8_t loc(int32_t location) const { return chip->regs[size_t(location)]; }

  void connect(int32_t pin, Tdevice& source, int32_t source_pin = 0) {
    chip->pins[size_t(pin)].connection = &source.pins[size_t(source_pin)];
    chip->rebuild_connected_masks();
  }

  // One tick: both phases.
  void tick() {
    chip->execute1();
    chip->execute2();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
};
