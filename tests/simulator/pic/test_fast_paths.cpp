// The shortcuts of the tick step against the plain operations they stand
// for: the instruction access map against the models' register operations,
// the sample that reuses its images, the cached drive states, the run of a
// lone chip's ticks in one call, and the skipped quiet peripheral steps.
#include "pic_bench.h"
#include "chip_state.h"
#include "random_program.h"
#include "pic16f628.h"
#include "pic16f877.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::unique_ptr<tPIC_14_coreform> make(int32_t type) {
  if (type < 24) return std::make_unique<tPIC_16F628>(1, type);
  return std::make_unique<tPIC_16F877>(1, type);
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

  // With SPEN set a read of RB2 finds the USART's TX line, whatever the
  // latch: high while idle, low through a start bit.
  b.chip.regs[loc_TRISB] = 0xFB;
  b.cycle(2);
  EXPECT_EQ(b.chip.port_image[1], 0xFB);
  b.chip.write_register(1, 0x18, 0x24);  // TXSTA: TXEN, BRGH
  b.chip.write_register(0, 0x18, 0x80);  // RCSTA: SPEN
  b.cycle(2);
  EXPECT_EQ(b.chip.port_image[1], 0xFF);
  b.chip.write_register(0, 0x19, 0x00);  // TXREG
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
  c.predecode();  // erased words: one-cycle ADDLW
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
  const std::initializer_list<uint16_t> program = {op::movlw(0x5A),
                                                   op::movwf(0x20),
                                                   op::movlw(0x33),
                                                   0x07A0 /* addwf 0x20,f */,
                                                   0x0220 /* subwf 0x20,w */,
                                                   0x02A1 /* subwf 0x21,f */,
                                                   0x03A0 /* decf 0x20,f */,
                                                   0x04F0 /* iorwf 0x70,f */,
                                                   0x0520 /* andwf 0x20,w */,
                                                   0x06F1 /* xorwf 0x71,f */,
                                                   0x08A0 /* movf 0x20,f */,
                                                   0x09A1 /* comf 0x21,f */,
                                                   0x0AA2 /* incf 0x22,f */,
                                                   0x0CA0 /* rrf 0x20,f */,
                                                   0x0D21 /* rlf 0x21,w */,
                                                   0x0EA2 /* swapf 0x22,f */,
                                                   op::bsf(3, 5),
                                                   op::movwf(0x20) /* 0xA0 */,
                                                   0x0AA0 /* incf 0xA0,f */,
                                                   0x0EF2 /* swapf 0xF2,f (shared) */,
                                                   op::bcf(3, 5),
                                                   op::movlw(0x21),
                                                   op::movwf(4) /* FSR */,
                                                   0x0A80 /* incf INDF,f */,
                                                   0x0800 /* movf INDF,w */,
                                                   op::movwf(6) /* PORTB */,
                                                   0x0186 /* clrf PORTB */,
                                                   0x01A3 /* clrf 0x23 */,
                                                   0x1C20 /* btfss 0x20,0 */,
                                                   0x0FA4 /* incfsz 0x24,f */,
                                                   0x0BA5 /* decfsz 0x25,f */,
                                                   0x0803 /* movf STATUS,w */,
                                                   0x0703 /* addwf STATUS,w */,
                                                   0x0A8B /* incf INTCON,f */,
                                                   0x018B /* clrf INTCON */,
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

// A program that keeps the USART, TMR0 and TMR1 busy: TMR0 and TMR1
// interrupts, a byte sent whenever the transmit buffer empties, port B
// (RB2-Tx included) rewritten by the main loop and TMR1 stopped and
// started again at 1:8, from 0xF800 at first.
const std::initializer_list<uint16_t> busy_program = {op::go_to(27),
                                                      op::nop,
                                                      op::nop,
                                                      op::nop,
                                                      op::movwf(0x70),
                                                      0x0E03 /* swapf STATUS,w */,
                                                      op::movwf(0x71),
                                                      0x1D0B /* btfss INTCON,T0IF */,
                                                      op::go_to(11),
                                                      op::bcf(0x0B, 2),
                                                      op::incf(0x30, 1),
                                                      0x1C0C /* btfss PIR1,TMR1IF */,
                                                      op::go_to(15),
                                                      op::bcf(0x0C, 0),
                                                      op::incf(0x31, 1),
                                                      0x1E0C /* btfss PIR1,TXIF */,
                                                      op::go_to(20),
                                                      op::incf(0x32, 1),
                                                      op::movf(0x32, 0),
                                                      op::movwf(0x19),
                                                      0x0E71 /* swapf 0x71,w */,
                                                      op::movwf(0x03),
                                                      0x0EF0 /* swapf 0x70,f */,
                                                      0x0E70 /* swapf 0x70,w */,
                                                      op::retfie,
                                                      op::nop,
                                                      op::nop,
                                                      op::movlw(0xF8),
                                                      op::movwf(0x0F) /* TMR1H */,
                                                      op::nop,
                                                      op::bsf(3, 5),
                                                      op::movlw(0xD3),
                                                      op::movwf(0x01) /* OPTION */,
                                                      op::movlw(2),
                                                      op::movwf(0x19) /* SPBRG */,
                                                      op::movlw(0x24),
                                                      op::movwf(0x18) /* TXSTA */,
                                                      op::movlw(0x11),
                                                      op::movwf(0x0C) /* PIE1 */,
                                                      0x0186 /* clrf TRISB */,
                                                      op::bcf(3, 5),
                                                      op::movlw(0x90),
                                                      op::movwf(0x18) /* RCSTA */,
                                                      op::movlw(0x31),
                                                      op::movwf(0x10) /* T1CON */,
                                                      op::movlw(0xE0),
                                                      op::movwf(0x0B) /* INTCON */,
                                                      op::incf(0x20, 1),
                                                      op::movf(0x20, 0),
                                                      op::movwf(0x06) /* PORTB */,
                                                      0x1A20 /* btfsc 0x20,4 */,
                                                      op::bcf(0x10, 0),
                                                      0x1E20 /* btfss 0x20,4 */,
                                                      op::bsf(0x10, 0),
                                                      op::go_to(47)};

// A program that sets the USART up and leaves it idle, TMR1 stopped, while
// the main loop writes port B (RB2-Tx included).
const std::initializer_list<uint16_t> idle_program = {
    op::bsf(3, 5),     op::movlw(5),    op::movwf(0x19),
    op::movlw(0x24),   op::movwf(0x18), 0x0186 /* clrf TRISB */,
    op::bcf(3, 5),     op::movlw(0x30), op::movwf(0x10) /* T1CON 1:8, off */,
    op::movlw(0x90),   op::movwf(0x18), op::incf(0x20, 1),
    op::movf(0x20, 0), op::movwf(0x06), op::go_to(11)};

// A program whose main loop touches no port latch: it reads TMR0 (at 1:4),
// TMR1 through INDF and port B (upper half inputs), and refills TXREG at
// 600 baud, while TMR0 and TMR1 interrupts and the end of an EEPROM write
// come in; every fourth interrupt writes TMR0.
const std::initializer_list<uint16_t> timer_program = {op::go_to(20),
                                                       op::nop,
                                                       op::nop,
                                                       op::nop,
                                                       op::movwf(0x70),
                                                       0x0E03 /* swapf STATUS,w */,
                                                       op::movwf(0x71),
                                                       op::bcf(0x0B, 2),
                                                       op::bcf(0x0C, 0),
                                                       op::bcf(0x0C, 7),
                                                       op::incf(0x33, 1),
                                                       0x1D33 /* btfss 0x33,2 */,
                                                       op::go_to(15),
                                                       op::movlw(0x80),
                                                       op::movwf(0x01) /* TMR0 */,
                                                       0x0E71 /* swapf 0x71,w */,
                                                       op::movwf(0x03),
                                                       0x0EF0 /* swapf 0x70,f */,
                                                       0x0E70 /* swapf 0x70,w */,
                                                       op::retfie,
                                                       op::bsf(3, 5),
                                                       op::movlw(0x01),
                                                       op::movwf(0x01) /* OPTION */,
                                                       op::movlw(0xF0),
                                                       op::movwf(0x06) /* TRISB */,
                                                       op::movlw(0xFF),
                                                       op::movwf(0x19) /* SPBRG */,
                                                       op::movlw(0x24),
                                                       op::movwf(0x18) /* TXSTA */,
                                                       op::movlw(0x81),
                                                       op::movwf(0x0C) /* PIE1 */,
                                                       op::movlw(0x05),
                                                       op::movwf(0x1B) /* EEADR */,
                                                       op::movlw(0x5A),
                                                       op::movwf(0x1A) /* EEDATA */,
                                                       op::bsf(0x1C, 2) /* WREN */,
                                                       op::movlw(0x55),
                                                       op::movwf(0x1D),
                                                       op::movlw(0xAA),
                                                       op::movwf(0x1D),
                                                       op::bsf(0x1C, 1) /* WR */,
                                                       op::bcf(3, 5),
                                                       op::movlw(0x90),
                                                       op::movwf(0x18) /* RCSTA */,
                                                       op::movlw(0xC0),
                                                       op::movwf(0x0F) /* TMR1H */,
                                                       op::movlw(0x01),
                                                       op::movwf(0x10) /* T1CON */,
                                                       op::movlw(0x0E),
                                                       op::movwf(0x04) /* FSR */,
                                                       op::movlw(0xE0),
                                                       op::movwf(0x0B) /* INTCON */,
                                                       op::incf(0x20, 1),
                                                       op::movf(0x01, 0),
                                                       op::movwf(0x21),
                                                       op::movf(0x00, 0) /* INDF */,
                                                       0x07A2 /* addwf 0x22,f */,
                                                       op::movf(0x06, 0),
                                                       op::movwf(0x23),
                                                       0x1A0C /* btfsc PIR1,TXIF */,
                                                       op::movwf(0x19) /* TXREG */,
                                                       op::go_to(52)};

// How the ticks of a run are made: one call for a lone chip, or both
// phases tick by tick as in a circuit; with the quiet steps skipped, or
// every peripheral step run in every cycle.
struct Tway {
  bool alone;
  bool skips;
};

// The fast forms (one call for the lone chip, quiet steps skipped) against
// the general one (tick by tick, every step run), on the same program, with
// the chip's clock equal to the simulation's and slower, and with RX wired
// to TX (the chip receives its own bytes) or left open.
TEST(PicFastPaths, LoneChipAndQuietStepsAgreeWithTheGeneralPath) {
  const Tway general{false, false};
  const Tway ways[] = {{true, true}, {false, true}, {true, false}};
  for (const auto* program : {&busy_program, &idle_program, &timer_program})
    for (double dt_per_period : {1.0, 0.8})
      for (bool loopback : {false, true}) {
        const char* name = program == &busy_program ? "busy" : program == &idle_program ? "idle" : "timer";
        const std::string where = std::string(name) + " dt " + std::to_string(dt_per_period) +
                                  (loopback ? " loopback" : "");
        auto run = [&](const Tway& way) {
          Tpic_bench b;
          b.load(*program);
          b.chip.quiet_skips = way.skips;
          if (loopback) b.chip.pins[9].connection = &b.chip.pins[10];
          b.chip.rebuild_connected_masks();
          simulation_dt = b.chip.clock_period * dt_per_period;
          const uint64_t ticks_before = tick_count;
          std::vector<std::string> states;
          // Chunks of uneven length: the ticks of a call end anywhere in an
          // instruction, a bit or a prescaler period.
          for (uint32_t chunk : {1u, 7u, 500u, 3u, 4000u, 1234u, 20000u}) {
            if (way.alone) {
              EXPECT_EQ(b.chip.run_alone(chunk), chunk);
            } else {
              for (uint32_t i = 0; i < chunk; ++i) {
                b.chip.execute1();
                b.chip.execute2();
                ++tick_count;
              }
            }
            states.push_back(full_state(b.chip));
          }
          states.push_back("ticks " + std::to_string(tick_count - ticks_before));
          tick_count = ticks_before;
          return states;
        };
        const auto expected = run(general);
        for (const Tway& way : ways) {
          const auto got = run(way);
          ASSERT_EQ(got.size(), expected.size());
          for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i])
                << where << ", alone " << way.alone << " skips " << way.skips << ", chunk " << i;
        }
        if (program == &busy_program) {
          // The program did what it was written for.
          Tpic_bench b;
          b.load(*program);
          simulation_dt = b.chip.clock_period;
          b.chip.run_alone(60000);
          EXPECT_GT(b.chip.regs[0x30], 0) << where;   // TMR0 interrupts
          EXPECT_GT(b.chip.regs[0x31], 0) << where;   // TMR1 interrupts
          EXPECT_GT(b.chip.regs[0x32], 10) << where;  // bytes sent
        }
        if (program == &timer_program) {
          Tpic_bench b;
          b.load(*program);
          simulation_dt = b.chip.clock_period;
          b.chip.run_alone(30000);
          EXPECT_GE(b.chip.regs[0x33], 20) << where;            // interrupts, TMR0 written
          EXPECT_EQ(b.chip.eeprom[5], 0x5A) << where;           // the write ended
          EXPECT_FALSE(b.chip.regs[loc_PIR1] & 0x81) << where;  // and its and TMR1's flags were seen
          EXPECT_NE(b.chip.regs[0x22], 0) << where;
        }
      }
}

// Eight switches the test sets between the runs.
class Tswitches : public Tdevice {
public:
  Tswitches() : Tdevice(9, 98, 8) {
    for (tio_pin& p : pins) p.kind = pin_digital_out;
  }
};

// How the chip's inputs are wired: not at all, RA0-RA4 and RB4-RB6 to
// switches that change between the runs, RB4 to the chip's own RB0, the
// USART's RX to a switch, or RA4 and RB5 to each other (a net that RA4's
// open-drain driver pulls low or lets go of).
enum class Twiring { none, switches, own, rx, ra4_net };

// `slow`: a 4 MHz crystal, so that a data EEPROM write (4 ms) ends within
// the run.
template <class Chip>
std::vector<std::string> run_chip(int32_t type, const std::vector<uint16_t>& words, bool quiet, Twiring wiring,
                                  bool slow = false) {
  Trecording_host host;
  set_host(&host);
  stop_request = step_request = false;
  const double saved_dt = simulation_dt;
  const uint64_t ticks_before = tick_count;
  Chip chip(1, type);
  if (slow) chip.set_crystal("4000000");
  chip.reset();
  for (size_t i = 0; i < words.size(); ++i) chip.program[i] = words[i];
  chip.predecode();
  chip.quiet_skips = quiet;
  Tswitches switches;
  const int32_t wired[8] = {0, 1, 2, 3, 4, 12, 13, 14};
  if (wiring == Twiring::switches)
    for (size_t k = 0; k < 8; ++k) chip.pins[size_t(wired[k])].connection = &switches.pins[k];
  if (wiring == Twiring::own) chip.pins[12].connection = &chip.pins[8];
  if (wiring == Twiring::rx) chip.pins[size_t(chip.usart.rx_pin)].connection = &switches.pins[0];
  if (wiring == Twiring::ra4_net) {
    chip.pins[4].connection = &chip.pins[13];
    chip.pins[13].connection = &chip.pins[4];
  }
  chip.rebuild_connected_masks();
  simulation_dt = chip.clock_period;
  std::vector<std::string> states;
  int32_t run = 0;
  for (uint32_t chunk : {3u, 500u, 1u, 4000u, 777u, 9000u}) {
    for (size_t k = 0; k < 8; ++k) switches.pins[k].state = (run + int32_t(k)) % 3 == 0;
    ++run;
    uint32_t done = 0;
    if (quiet) {
      done = chip.run_alone(chunk);
    } else {
      for (; done < chunk && !stop_request; ++done) {
        chip.execute1();
        chip.execute2();
        ++tick_count;
      }
    }
    std::string ee;
    for (size_t a = 0; a < 4; ++a) ee += " " + std::to_string(chip.eeprom[a]);
    states.push_back(full_state(chip) + " done=" + std::to_string(done) + " ee=" + ee);
    if (stop_request) break;
  }
  states.push_back("messages " + std::to_string(host.messages.size()));
  tick_count = ticks_before;
  simulation_dt = saved_dt;
  set_host(nullptr);
  stop_request = true;
  return states;
}

// Random programs, their inputs open or wired: run by the lone chip in one
// call per chunk, they leave the chip as the tick-by-tick steps with every
// peripheral step do. The RX line wired to a switch held low brings frames
// with a low stop bit; a second set of the programs writes the data EEPROM,
// some writes refused.
TEST(PicFastPaths, RandomProgramsRunAloneAsTickByTick) {
  // The first few hundred, and seeds that once differed (a byte of 9 bits
  // ending low, the TX pin under a port drive, SPI switched on, SPEN cleared
  // while the TX line was low).
  std::vector<uint32_t> seeds{1145, 1311, 2844, 6323};
  for (uint32_t seed = 1; seed <= 250; ++seed) seeds.push_back(seed);
  // The EEPROM set: seeds of its own.
  constexpr uint32_t eeprom_seeds = 100000;
  for (uint32_t seed = 1; seed <= 120; ++seed) seeds.push_back(eeprom_seeds + seed);
  for (Twiring wiring : {Twiring::none, Twiring::switches, Twiring::own, Twiring::rx, Twiring::ra4_net})
    for (int32_t type : {2, 27})
      for (uint32_t seed : seeds) {
        std::mt19937 rng(seed);
        auto words = random_program(rng);
        const bool eeprom = seed > eeprom_seeds;
        if (eeprom) add_eeprom_writes(words, rng, type != 2);
        auto run = [&](bool quiet) {
          return type == 2 ? run_chip<tPIC_16F628>(type, words, quiet, wiring, eeprom)
                           : run_chip<tPIC_16F877>(type, words, quiet, wiring, eeprom);
        };
        const auto expected = run(false), got = run(true);
        const std::string where = "type " + std::to_string(type) + " seed " + std::to_string(seed) + " wiring " +
                                  std::to_string(int(wiring));
        ASSERT_EQ(got.size(), expected.size()) << where;
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << where << ", chunk " << i;
      }
}

// The chip's own output on TMR1's clock pin (T1CKI: RB6, RC0) with TMR1
// stopped, then switched to that clock: the edges seen while it was
// stopped never count, in a lone chip's quiet run as in the steps.
TEST(PicFastPaths, EdgesNoTimerCountsAreDroppedInAQuietRunAsInTheSteps) {
  struct Tcase {
    int32_t type, port, bit;
  };
  for (const Tcase& c : {Tcase{2, 0x06, 6}, Tcase{27, 0x07, 0}}) {
    const std::vector<uint16_t> words{
        op::bsf(0x03, 5), op::movlw(0), op::movwf(c.port), op::bcf(0x03, 5), op::nop, op::nop, op::nop,
        // 7: an edge with TMR1 stopped, then TMR1 on T1CKI, one edge it counts, and stopped again
        op::bsf(c.port, c.bit), op::movlw(0x03), op::movwf(0x10), op::nop, op::bcf(c.port, c.bit), op::nop,
        op::bsf(c.port, c.bit), op::nop, op::movlw(0), op::movwf(0x10), op::bcf(c.port, c.bit), op::nop, op::nop,
        op::nop, op::go_to(7)};
    auto run = [&](bool quiet) {
      return c.type == 2 ? run_chip<tPIC_16F628>(c.type, words, quiet, Twiring::none)
                         : run_chip<tPIC_16F877>(c.type, words, quiet, Twiring::none);
    };
    const auto expected = run(false), got = run(true);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "type " << c.type << ", chunk " << i;
  }
}

// A lone chip's run ends before the tick after the one that set
// stop_request, as the tick loop's test before each tick would end it.
TEST(PicFastPaths, LoneChipStopsWhereTheTickLoopWould) {
  Tpic_bench b;
  b.load({op::nop, op::nop, op::go_to(0)});
  simulation_dt = b.chip.clock_period;
  const uint64_t before = tick_count;
  b.chip.stop_at_cycle = 10;
  const uint32_t done = b.chip.run_alone(1000);
  EXPECT_TRUE(stop_request);
  // The first tick only fills the accumulator; cycle 10 ends in tick 11.
  EXPECT_EQ(done, 11u);
  EXPECT_EQ(tick_count - before, 11u);
  EXPECT_EQ(b.chip.cycle_count, 10u);
  stop_request = false;
  EXPECT_EQ(b.chip.run_alone(0), 0u);
  tick_count = before;
}

// The receiver looks at its pin only while something can reach it: a
// source wired to RX after the chip stopped looking is seen, and its frame
// arrives.
TEST(PicFastPaths, IdleReceiverLooksAgainWhenRxIsWired) {
  Tpic_bench b;
  b.load(idle_program);
  b.cycle(40);
  EXPECT_FALSE(b.chip.usart.polling());
  Tsource s;
  s.pins[0].state = 1;
  b.chip.pins[9].connection = &s.pins[0];
  b.chip.rebuild_connected_masks();
  EXPECT_TRUE(b.chip.usart.polling());
  // 0x5A at 24 cycles a bit: start bit, 8 data bits, stop bit.
  const int32_t frame[10] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 1};
  for (int32_t bit : frame) {
    s.pins[0].state = bit;
    b.cycle(24);
  }
  s.pins[0].state = 1;
  b.cycle(48);
  EXPECT_TRUE(b.chip.regs[loc_PIR1] & 0x20);
  EXPECT_EQ(b.chip.peek_register(0, 0x1A), 0x5A);
}

}  // namespace
