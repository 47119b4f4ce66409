// The shortcuts of the tick step against the plain operations they stand
// for: the instruction access map against the models' register operations,
// the sample that reuses its images, and the cached drive states.
#include "pic_bench.h"
#include "pic16f628.h"
#include "pic16f877.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<tPIC_14_coreform> make(int32_t type) {
  if (type < 24) return std::make_unique<tPIC_16F628>(1, type);
  return std::make_unique<tPIC_16F877>(1, type);
}

// Everything a register access may change, as text for a readable diff.
std::string state_of(const tPIC_14_coreform& c) {
  std::string s;
  for (uint8_t v : c.regs) s += std::to_string(v) + ",";
  s += " pc=" + std::to_string(c.pc) + " bank=" + std::to_string(c.current_bank);
  s += " zdc=" + std::to_string(c.Z) + std::to_string(c.DC) + std::to_string(c.C);
  s += " na=" + std::to_string(c.not_available) + " shared=" + std::to_string(c.shared);
  s += " tmr1=" + std::to_string(c.tmr1_value) + " pre=" + std::to_string(c.prescaler_count) + "/" +
       std::to_string(c.prescaler_rate);
  s += " fifo=" + std::to_string(c.rx_fifo_count) + " unlock=" + std::to_string(c.unlock_state);
  s += " txfull=" + std::to_string(c.tx_buffer_full) + " spi=" + std::to_string(c.spi_start_request);
  for (int32_t m : c.marker_colours) s += " " + std::to_string(m);
  return s;
}

// Both chips get the same register file: a pattern that differs per
// location, with FSR pointing somewhere harmless.
void prepare(tPIC_14_coreform& c, int32_t bank, int32_t seed) {
  for (size_t i = 0; i < c.regs.size(); ++i) c.regs[i] = uint8_t(i * 37 + size_t(seed));
  c.regs[loc_FSR] = 0x21;
  c.current_bank = uint8_t(bank);
  c.not_available = c.shared = true;
}

class Tquiet_host_scope {
public:
  Tquiet_host_scope() { set_host(&host); }
  ~Tquiet_host_scope() {
    set_host(nullptr);
    stop_request = true;
  }
  Trecording_host host;
};

TEST(PicFastPaths, AccessMapAgreesWithRegisterOperations) {
  Tquiet_host_scope quiet;
  for (int32_t type : {2, 3, 24, 25, 26, 27}) {
    auto fast = make(type), slow = make(type);
    for (int32_t bank = 0; bank < 4; ++bank)
      for (int32_t f = 0; f < 128; ++f) {
        const std::string where = "type " + std::to_string(type) + " bank " + std::to_string(bank) + " f " +
                                  std::to_string(f);
        prepare(*fast, bank, f);
        prepare(*slow, bank, f);
        const size_t i = fast->file_index(uint8_t(f));
        ASSERT_EQ(i, size_t(bank * 128 + f)) << where;
        const uint8_t r_fast = fast->file_read(i, uint8_t(f));
        const uint8_t r_slow = slow->read_register(bank, f);
        EXPECT_EQ(r_fast, r_slow) << "read, " << where;
        EXPECT_EQ(state_of(*fast), state_of(*slow)) << "read, " << where;

        for (uint8_t value : {uint8_t(0x00), uint8_t(0x5A), uint8_t(0xFF)}) {
          prepare(*fast, bank, f + 1);
          prepare(*slow, bank, f + 1);
          fast->file_write(i, uint8_t(f), value);
          slow->write_register(bank, f, value);
          EXPECT_EQ(state_of(*fast), state_of(*slow)) << "write " << int(value) << ", " << where;
        }
      }
  }
}

// A source pin the test drives.
class Tsource : public Tdevice {
public:
  Tsource() : Tdevice(9, 99, 1) { pins[0].kind = pin_digital_out; }
};

TEST(PicFastPaths, SampleSeesEveryChangeBetweenCycles) {
  Tpic_bench b;
  b.load({op::go_to(0)});
  b.cycle(4);
  EXPECT_EQ(b.chip.port_image[1], 0xFF);
  // A latch written behind the chip's back with the pin an output.
  b.chip.regs[loc_TRISB] = 0xFE;
  b.cycle(2);
  EXPECT_EQ(b.chip.port_image[1], 0xFE);
  b.chip.regs[loc_PORTB] = 0x01;
  b.cycle(2);
  EXPECT_EQ(b.chip.port_image[1], 0xFF);

  // A source pin connected to RB5 changes between two cycles: the next
  // fetch sees it, and RBIF with it.
  Tsource s;
  s.pins[0].state = 1;
  b.chip.pins[13].connection = &s.pins[0];
  b.chip.rebuild_connected_masks();
  b.cycle(2);
  b.chip.regs[loc_INTCON] = 0;
  s.pins[0].state = 0;
  b.cycle(2);
  EXPECT_EQ(b.chip.port_image[1], 0xDF);
  EXPECT_TRUE(b.chip.regs[loc_INTCON] & 0x01);
  // Disconnected again: the pin reads high at the next fetch.
  b.chip.pins[13].connection = nullptr;
  b.chip.rebuild_connected_masks();
  b.cycle(2);
  EXPECT_EQ(b.chip.port_image[1], 0xFF);

  // The USART's hold on RB2 changes the image between samples; the next
  // sample rebuilds it from the latch.
  b.chip.regs[loc_TRISB] = 0xFB;
  b.cycle(2);
  EXPECT_EQ(b.chip.port_image[1], 0xFB);
  b.chip.port_image[1] |= 0x04;
  b.cycle(2);
  EXPECT_EQ(b.chip.port_image[1], 0xFB);
}

TEST(PicFastPaths, TrisWriteDrivesThePinsInItsTick) {
  Tpic_bench b;
  b.load({op::bsf(3, 5), 0x0186 /* clrf TRISB */, 0x0185 /* clrf TRISA */, op::go_to(3)});
  b.chip.regs[loc_PORTB] = 0x02;
  b.cycle();
  EXPECT_EQ(b.chip.pins[8].state, state_weak_high);
  b.cycle();  // clrf TRISB executes and execute2 of the same tick drives
  EXPECT_EQ(b.chip.pins[8].state, 0);
  EXPECT_EQ(b.chip.pins[9].state, 1);
  EXPECT_EQ(b.chip.pins[0].state, state_weak_high);
  b.cycle();
  EXPECT_EQ(b.chip.pins[0].state, 0);
  EXPECT_EQ(b.chip.pins[5].state, state_weak_high);
}

TEST(PicFastPaths, AnalogPinsDrivenInEveryCycle) {
  // Another device may write RA0-RA3 (and the 87x's port A and E): the chip
  // drives them again in its next fetch cycle.
  // (Pins are driven after one-cycle instructions only.)
  Tpic_bench b;
  b.load({op::nop, op::nop, op::nop});
  b.chip.regs[loc_TRISA] = 0x00;
  b.chip.regs[loc_PORTA] = 0x05;
  b.cycle();
  EXPECT_EQ(b.chip.pins[0].state, 1);
  b.chip.pins[0].state = 700;
  b.chip.pins[4].state = 700;
  b.cycle();
  EXPECT_EQ(b.chip.pins[0].state, 1);
  EXPECT_EQ(b.chip.pins[4].state, 700);  // RA4 is digital: driven only on a change

  Tquiet_host_scope quiet;
  tPIC_16F877 c(1, 27);
  c.reset();
  c.predecode();   // erased words: one-cycle ADDLW
  c.regs[loc_TRISA] = 0x00;
  c.regs[loc_PORTA] = 0x01;
  c.regs[loc_TRISE] = 0x00;
  c.regs[loc_PORTE] = 0x02;
  const double dt = simulation_dt;
  simulation_dt = c.clock_period * 1.5;
  for (int n = 0; n < 3; ++n) {
    c.step();
    c.execute2();
  }
  EXPECT_EQ(c.pins[0].state, 1);
  EXPECT_EQ(c.pins[33].state, 1);
  c.pins[0].state = c.pins[4].state = c.pins[33].state = 512;
  for (int n = 0; n < 2; ++n) {
    c.step();
    c.execute2();
  }
  EXPECT_EQ(c.pins[0].state, 1);
  EXPECT_EQ(c.pins[4].state, 0);
  EXPECT_EQ(c.pins[33].state, 1);
  simulation_dt = dt;
}

TEST(FastPaths, LeavingSynchronousModeGivesRb1BackToPortB) {
  Tquiet_host_scope quiet;
  tPIC_16F628 c(1, 2);
  c.reset();
  c.predecode();
  const double dt = simulation_dt;
  simulation_dt = c.clock_period * 1.5;
  c.write_register(1, 0x06, 0xFF);  // TRISB: inputs
  c.write_register(1, 0x19, 3);     // SPBRG
  c.write_register(1, 0x18, 0xB0);  // CSRC, TXEN, SYNC
  c.write_register(0, 0x18, 0x80);  // SPEN
  c.write_register(0, 0x19, 0xFF);  // TXREG: DT goes high with the data
  bool dt_driven = false;
  for (int n = 0; n < 20; ++n) {
    c.step();
    c.execute2();
    dt_driven = dt_driven || c.pins[9].state == 1;
  }
  EXPECT_TRUE(dt_driven);
  c.write_register(1, 0x18, 0x20);  // asynchronous again, SPEN still on
  for (int n = 0; n < 3; ++n) {
    c.step();
    c.execute2();
  }
  EXPECT_EQ(c.pins[9].state, state_weak_high) << "RB1 is the receiver's input again";
  simulation_dt = dt;
}

// The file forms on plain locations against the same forms through the
// model: one bench keeps its access map, the other has every entry turned
// away from the plain case; both run a program over general-purpose,
// shared, upper-bank, special and indirect locations, cycle by cycle.
TEST(PicFastPaths, PlainFileFormsAgreeWithTheFormsThroughTheModel) {
  const std::initializer_list<uint16_t> program = {
      op::movlw(0x5A), op::movwf(0x20), op::movlw(0x33),
      0x07A0 /* addwf 0x20,f */, 0x0220 /* subwf 0x20,w */, 0x02A1 /* subwf 0x21,f */, 0x03A0 /* decf 0x20,f */,
      0x04F0 /* iorwf 0x70,f */, 0x0520 /* andwf 0x20,w */, 0x06F1 /* xorwf 0x71,f */, 0x08A0 /* movf 0x20,f */,
      0x09A1 /* comf 0x21,f */, 0x0AA2 /* incf 0x22,f */, 0x0CA0 /* rrf 0x20,f */, 0x0D21 /* rlf 0x21,w */,
      0x0EA2 /* swapf 0x22,f */, op::bsf(3, 5), op::movwf(0x20) /* 0xA0 */, 0x0AA0 /* incf 0xA0,f */,
      0x0EF2 /* swapf 0xF2,f (shared) */, op::bcf(3, 5), op::movlw(0x21), op::movwf(4) /* FSR */,
      0x0A80 /* incf INDF,f */, 0x0800 /* movf INDF,w */, op::movwf(6) /* PORTB */, 0x0186 /* clrf PORTB */,
      0x01A3 /* clrf 0x23 */, 0x1C20 /* btfss 0x20,0 */, 0x0FA4 /* incfsz 0x24,f */, 0x0BA5 /* decfsz 0x25,f */,
      0x0803 /* movf STATUS,w */, 0x0703 /* addwf STATUS,w */, 0x0A8B /* incf INTCON,f */, 0x018B /* clrf INTCON */,
      op::go_to(2)};
  Tpic_bench plain, through_model;
  plain.load(program);
  through_model.load(program);
  for (auto& a : through_model.chip.access) a.read = uint16_t(a.read & ~tPIC_14_core::map_echo);
  for (int n = 0; n < 3000; ++n) {
    plain.cycle();
    through_model.cycle();
    ASSERT_EQ(state_of(plain.chip), state_of(through_model.chip)) << "cycle " << n;
    ASSERT_EQ(plain.chip.W, through_model.chip.W) << "cycle " << n;
  }
  // The program went round its loop and reached every word.
  EXPECT_GT(plain.chip.cycle_count, 3000u - 1);
  EXPECT_NE(plain.chip.regs[0x24], 0);
}

}  // namespace
