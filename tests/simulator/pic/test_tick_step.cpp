// The per-tick step: clock, second cycles, interrupts, sleep, watchdog,
// EEPROM write timing, breakpoint and reset.
#include "pic_bench.h"

#include <gtest/gtest.h>

#include "circuit.h"
#include "run_control.h"

#include <memory>
#include <vector>

namespace {

// Ticks (1-based) in which the chip's clock fires.
std::vector<int> firing_ticks(const std::string& crystal, uint32_t frequency, int ticks) {
  Tpic_bench b;
  b.chip.set_crystal(crystal);
  simulation_dt = 1.0 / frequency;
  std::vector<int> fired;
  for (int t = 1; t <= ticks; ++t) {
    b.chip.step();
    if (b.chip.clock_fired) fired.push_back(t);
    b.chip.execute2();
  }
  return fired;
}

TEST(Clock, CrystalGivesTheInstructionClock) {
  Tpic_bench b;
  b.chip.set_crystal("20000000");
  EXPECT_EQ(b.chip.clock_frequency, 5000000u);
  b.chip.set_crystal("3");
  EXPECT_EQ(b.chip.clock_frequency, 1u);
  b.chip.set_crystal("-8");
  EXPECT_EQ(b.chip.clock_frequency, 1u);
  b.chip.set_crystal("abc");
  EXPECT_EQ(b.chip.clock_frequency, 5000000u);
  EXPECT_EQ(firing_ticks("20000000", 5000000, 4), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(firing_ticks("4000000", 5000000, 16), (std::vector<int>{6, 11, 16}));
}

TEST(Clock, CycleCountIncludesSecondCycles) {
  Tpic_bench b;
  b.load({op::go_to(0)});
  b.cycle(10);
  EXPECT_EQ(b.chip.cycle_count, 10u);
  b.chip.stop_at_cycle = 13;
  b.cycle(3);
  EXPECT_FALSE(stop_request);  // cycle 13 is the GOTO's first cycle
  b.cycle();
  EXPECT_TRUE(stop_request);
}

TEST(Interrupts, AFlagUpAtAFetchTakesTwoDummyCyclesToTheVector) {
  Tpic_bench b;
  b.load({op::movlw(1), op::movlw(2), op::movlw(3)});
  b.load({op::movlw(0x44), op::retfie}, 4);
  b.cycle();                                     // MOVLW 1
  b.chip.regs[loc_INTCON] = 0x80 | 0x20 | 0x04;  // GIE, T0IE, T0IF
  b.cycle();                                     // MOVLW 2 is fetched and not executed
  EXPECT_EQ(b.chip.W, 1);
  EXPECT_TRUE(b.chip.interrupt_pending);
  b.cycle();  // the second dummy cycle
  EXPECT_EQ(b.chip.W, 1);
  b.cycle();  // the word at 4
  EXPECT_EQ(b.chip.current_address, 4);
  EXPECT_EQ(b.chip.W, 0x44);
  EXPECT_FALSE(b.chip.regs[loc_INTCON] & 0x80);
  EXPECT_EQ(b.chip.stack_depth, 1);
  EXPECT_EQ(b.chip.stack_level(1), 1);  // MOVLW 2's own address
  b.chip.regs[loc_INTCON] &= uint8_t(~0x04);
  b.instruction();  // RETFIE
  EXPECT_EQ(b.chip.pc, 1);
  EXPECT_TRUE(b.chip.regs[loc_INTCON] & 0x80);
  b.cycle();
  EXPECT_EQ(b.chip.W, 2);
}

// The vector's word runs two cycles after the cycle that found the flag,
// whatever that cycle was: the fetch of a GOTO (which then does not run and
// is returned to), or its second cycle (the jump is done, its target is
// returned to).
TEST(Interrupts, TwoCycleInstructionsKeepTheLatency) {
  struct Tcase {
    const char* what;
    int cycles_before_flag;
    uint16_t return_address;
  };
  for (const Tcase& t : {Tcase{"flag before the GOTO's fetch", 0, 0}, Tcase{"flag in its second cycle", 1, 6}}) {
    Tpic_bench b;
    b.load({op::go_to(6), op::nop});
    b.load({op::retfie}, 4);
    b.load({op::movlw(9)}, 6);
    b.cycle(t.cycles_before_flag);
    b.chip.regs[loc_INTCON] = 0x80 | 0x10 | 0x02;  // GIE, INTE, INTF
    b.cycle(3);
    EXPECT_EQ(b.chip.current_address, 4) << t.what;
    EXPECT_EQ(b.chip.stack_level(1), t.return_address) << t.what;
  }
}

TEST(Interrupts, PeripheralInterruptNeedsPeie) {
  Tpic_bench b;
  b.chip.regs[loc_INTCON] = 0x80;
  b.chip.regs[loc_PIE1] = 0x80;
  b.chip.regs[loc_PIR1] = 0x80;
  EXPECT_FALSE(b.chip.check_interrupt());
  b.chip.regs[loc_INTCON] = 0xC0;
  EXPECT_TRUE(b.chip.check_interrupt());
}

// SLEEP halts the chip: no instruction runs and TMR1 on the instruction
// clock stands, until an enabled source's flag wakes it. With GIE clear the
// program goes on after SLEEP; with GIE set the instruction after SLEEP runs,
// then the vector's. TO stays set and PD clear.
TEST(Sleep, HaltsUntilAnEnabledFlagWakesIt) {
  for (bool gie : {false, true}) {
    Tpic_bench b;
    b.load({op::sleep, op::movlw(7), op::movlw(8), op::go_to(3)});
    b.load({op::movlw(0x44), op::go_to(5)}, 4);
    b.chip.write_register(0, 0x10, 0x01);                        // TMR1 on
    b.chip.regs[loc_INTCON] = uint8_t((gie ? 0x80 : 0) | 0x10);  // INTE
    b.cycle();
    ASSERT_TRUE(b.chip.sleeping);
    EXPECT_EQ(b.chip.status_value() & 0x18, 0x10);
    const uint8_t t1 = b.chip.peek_register(0, 0x0E);
    b.cycle(50);
    EXPECT_EQ(b.chip.W, 0);
    EXPECT_EQ(b.chip.peek_register(0, 0x0E), t1);
    b.chip.regs[loc_INTCON] |= 0x02;  // INTF
    b.cycle();
    EXPECT_FALSE(b.chip.sleeping);
    EXPECT_EQ(b.chip.W, 7) << "gie " << gie;  // the instruction after SLEEP
    b.cycle(4);
    EXPECT_EQ(b.chip.W, gie ? 0x44 : 8) << "gie " << gie;
    EXPECT_EQ(b.chip.status_value() & 0x18, 0x10);
  }
}

TEST(Sleep, AFlagAlreadyUpMakesSleepANop) {
  Tpic_bench b;
  b.load({op::sleep, op::movlw(7)});
  b.chip.regs[loc_INTCON] = 0x10 | 0x02;  // INTE, INTF
  b.cycle(2);
  EXPECT_FALSE(b.chip.sleeping);
  EXPECT_EQ(b.chip.W, 7);
  EXPECT_EQ(b.chip.status_value() & 0x18, 0x18);  // TO and PD as they were
}

struct Twatchdog_case {
  const char* what;
  bool asleep;
  uint8_t option;
  int periods;  // 18 ms periods to the time-out
};

class Watchdog : public ::testing::TestWithParam<Twatchdog_case> {};

// With WDTE set the watchdog times out after 18 ms of the chip's own clock
// times its postscaler, also in a program of one-cycle instructions only
// (the erased words, ADDLW 0xFF everywhere). Awake, the time-out resets the
// chip and the RAM keeps its bytes; asleep, it wakes it; TO and PD tell.
TEST_P(Watchdog, TimesOutAfterEighteenMillisecondsTimesItsPostscaler) {
  const Twatchdog_case& t = GetParam();
  Tpic_bench b;
  b.set_crystal("4000000");
  b.chip.config_words[7] = 0x3FFF;
  b.chip.watchdog.set_instruction_frequency(b.chip.instruction_frequency);
  b.chip.write_register(1, 0x01, t.option);
  if (t.asleep) {
    b.load({op::sleep, op::go_to(1)});
    b.cycle();
    ASSERT_TRUE(b.chip.sleeping);
  }
  b.chip.eeprom[3] = 0x5A;
  b.chip.regs[0x20] = 0x99;
  const uint64_t start = b.chip.cycle_count;
  const uint64_t period = 18000;  // 18 ms at 1 MHz
  while (b.chip.cycle_count - start < period * uint64_t(t.periods) + 10 && (b.chip.status_value() & 0x10)) b.cycle();
  const uint64_t took = b.chip.cycle_count - start;
  EXPECT_GE(took, period * uint64_t(t.periods) - 2) << t.what;
  EXPECT_LE(took, period * uint64_t(t.periods) + 2) << t.what;
  EXPECT_EQ(b.chip.status_value() & 0x18, t.asleep ? 0x00 : 0x08) << t.what;  // TO clear; PD clear if asleep
  EXPECT_FALSE(b.chip.sleeping) << t.what;
  EXPECT_EQ(b.chip.regs[0x20], 0x99) << t.what;  // RAM kept, reset or not
  EXPECT_EQ(b.chip.eeprom[3], 0x5A) << t.what;
  EXPECT_EQ(b.chip.regs[loc_OPTION], t.asleep ? t.option : 0xFF) << t.what;
}

INSTANTIATE_TEST_SUITE_P(Steps, Watchdog,
                         ::testing::Values(Twatchdog_case{"awake: reset", false, 0x87, 1},
                                           Twatchdog_case{"asleep: wake-up", true, 0x87, 1},
                                           Twatchdog_case{"postscaler 1:2", false, 0x89, 2},
                                           Twatchdog_case{"postscaler 1:4 asleep", true, 0x8A, 4}));

TEST(Watchdog, ClearedConfigurationBitDisablesIt) {
  Tpic_bench b;
  b.load({op::go_to(0)});
  b.chip.config_words[7] = 0x3FFB;
  b.chip.watchdog.option_written();
  b.cycle(int(b.chip.cycles_per_ms) * 40);
  EXPECT_TRUE(b.chip.status_value() & 0x10);
  EXPECT_EQ(b.chip.events.at(Tevent::watchdog), Tpic_events::never);
}

// CLRWDT and SLEEP set TO; SLEEP clears PD and CLRWDT sets it. Either starts
// a whole period again: a CLRWDT just before the time-out puts it a period
// after the CLRWDT.
TEST(Watchdog, ClrwdtAndSleepStartAWholePeriod) {
  Tpic_bench b;
  b.set_crystal("4000000");
  b.chip.config_words[7] = 0x3FFF;
  b.chip.watchdog.set_instruction_frequency(b.chip.instruction_frequency);
  b.chip.write_register(1, 0x01, 0x87);  // the prescaler to TMR0: 18 ms
  b.load({op::go_to(2), op::clrwdt, op::go_to(2)});
  b.chip.pc = 2;
  b.cycle(17990);
  while (b.chip.second_cycle) b.cycle();
  b.chip.pc = 1;
  b.cycle();  // the CLRWDT
  const uint64_t cleared = b.chip.cycle_count;
  EXPECT_EQ(b.chip.status_value() & 0x18, 0x18);
  while (b.chip.cycle_count - cleared < 40000 && (b.chip.status_value() & 0x10)) b.cycle();
  EXPECT_NEAR(double(b.chip.cycle_count - cleared), 18000.0, 2.0);

  Tpic_bench c;
  c.load({op::sleep});
  c.cycle();
  EXPECT_EQ(c.chip.status_value() & 0x18, 0x10);
}

// EEDATA, EEADR and the unlock sequence as a program writes them.
void start_eeprom_write(Tpic_bench& b, uint8_t address, uint8_t data, bool extra_eecon2 = false) {
  b.chip.current_bank = 1;
  b.chip.write_register(1, 0x1A, data);
  b.chip.write_register(1, 0x1B, address);
  b.chip.write_register(1, 0x1C, 0x04);
  b.chip.write_register(1, 0x1D, 0x55);
  b.chip.write_register(1, 0x1D, 0xAA);
  b.chip.write_register(1, 0x1C, 0x06);
  if (extra_eecon2) b.chip.write_register(1, 0x1D, 0x55);
}

// A write takes 4 ms of the chip's clock, whatever code runs meanwhile:
// polls of 3, 4, 6 and 7 cycles a pass and code of one-cycle instructions.
TEST(Eeprom, WriteCompletesAfterFourMilliseconds) {
  struct Tpoll {
    const char* what;
    std::vector<uint16_t> words;
  };
  const Tpoll polls[] = {
      {"BTFSC/GOTO", {op::btfsc(0x1C, 1), op::go_to(0)}},
      {"CLRWDT/BTFSC/GOTO", {op::clrwdt, op::btfsc(0x1C, 1), op::go_to(0)}},
      {"6 cycles", {op::nop, op::nop, op::nop, op::btfsc(0x1C, 1), op::go_to(0)}},
      {"7 cycles", {op::nop, op::nop, op::nop, op::nop, op::btfsc(0x1C, 1), op::go_to(0)}},
      {"one-cycle code", {}},
  };
  for (const char* crystal : {"4000000", "20000000"})
    for (const Tpoll& p : polls)
      for (bool extra : {false, true}) {
        const std::string what = std::string(p.what) + " at " + crystal + (extra ? ", extra EECON2 write" : "");
        Tpic_bench b;
        b.set_crystal(crystal);
        for (size_t i = 0; i < p.words.size(); ++i) b.chip.program[i] = p.words[i];
        b.chip.predecode();
        start_eeprom_write(b, 5, 0xA7, extra);
        EXPECT_EQ(b.chip.memory_write.unlock_state, 4) << what;
        const uint64_t start = b.chip.cycle_count;
        while (b.chip.cycle_count - start < 100000 && (b.chip.regs[0x9C] & 0x02)) b.cycle();
        EXPECT_EQ(b.chip.cycle_count - start, 4 * b.chip.cycles_per_ms) << what;
        EXPECT_EQ(b.chip.eeprom[5], 0xA7) << what;
        EXPECT_TRUE(b.chip.regs[loc_PIR1] & 0x80) << what;
        EXPECT_TRUE(b.chip.program_changed) << what;
        EXPECT_EQ(b.chip.memory_write.unlock_state, 0) << what;
      }
}

// With the watchdog at its shortest period, a write started right after
// CLRWDT and polled without clearing it again completes before a time-out.
TEST(Eeprom, WriteStartedAfterClrwdtOutlivesNoWatchdog) {
  Tpic_bench b;
  b.chip.config_words[7] = 0x3FFF;
  b.chip.regs[loc_OPTION] = 0x07;  // PSA clear: 8 steps
  b.load({op::clrwdt, op::btfsc(0x1C, 1), op::go_to(1), op::go_to(3)});
  b.cycle();
  start_eeprom_write(b, 9, 0x42);
  b.cycle(int(b.chip.cycles_per_ms) * 5);
  EXPECT_EQ(b.chip.eeprom[9], 0x42);
  EXPECT_EQ(b.chip.current_address, 3);
  EXPECT_TRUE(b.chip.status_value() & 0x10);  // no time-out
}

TEST(Eeprom, UnlockSequenceStates) {
  // Each step is an EECON1 (0x1C) or EECON2 (0x1D) write; the state after it.
  struct Tstep {
    int32_t address;
    uint8_t value;
    int32_t state;
  };
  struct Tcase {
    const char* what;
    std::vector<Tstep> steps;
    bool writing;
  };
  const Tcase cases[] = {
      {"full sequence", {{0x1C, 0x04, 1}, {0x1D, 0x55, 2}, {0x1D, 0xAA, 3}, {0x1C, 0x06, 4}}, true},
      {"WREN left set: 55h, AAh, WR", {{0x1D, 0x55, 2}, {0x1D, 0xAA, 3}, {0x1C, 0x06, 4}}, true},
      {"WR with WREN in state 0", {{0x1C, 0x06, 0}}, false},
      {"wrong bytes wait",
       {{0x1C, 0x04, 1}, {0x1D, 0x12, 1}, {0x1D, 0x55, 2}, {0x1D, 0x55, 2}, {0x1D, 0xAA, 3}},
       false},
      {"EECON1 in state 1", {{0x1C, 0x04, 1}, {0x1C, 0x04, 0}}, false},
      {"EECON1 in state 2", {{0x1C, 0x04, 1}, {0x1D, 0x55, 2}, {0x1C, 0x06, 0}}, false},
      {"state 3 waits for WR", {{0x1C, 0x04, 1}, {0x1D, 0x55, 2}, {0x1D, 0xAA, 3}, {0x1C, 0x04, 3}}, false},
      {"EECON2 in state 3", {{0x1C, 0x04, 1}, {0x1D, 0x55, 2}, {0x1D, 0xAA, 3}, {0x1D, 0xAA, 0}}, false},
      {"AAh in state 0", {{0x1D, 0xAA, 0}}, false},
  };
  for (const Tcase& t : cases) {
    Tpic_bench b;
    for (const Tstep& s : t.steps) {
      b.chip.write_register(1, s.address, s.value);
      EXPECT_EQ(b.chip.memory_write.unlock_state, s.state) << t.what;
    }
    EXPECT_EQ(b.chip.memory_write.pending(), t.writing) << t.what;
  }
}

// Two writes in a row, the second with WREN still set from the first.
TEST(Eeprom, SecondWriteWithWrenStillSetWrites) {
  Tpic_bench b;
  b.load({op::btfsc(0x1C, 1), op::go_to(0), op::go_to(2)});
  start_eeprom_write(b, 1, 0x11);
  b.cycle(int(b.chip.cycles_per_ms) * 5);
  ASSERT_EQ(b.chip.regs[0x9C], 0x04);  // WREN left set
  b.chip.write_register(1, 0x1A, 0x22);
  b.chip.write_register(1, 0x1B, 2);
  b.chip.write_register(1, 0x1D, 0x55);
  b.chip.write_register(1, 0x1D, 0xAA);
  b.chip.write_register(1, 0x1C, 0x06);
  b.load({op::btfsc(0x1C, 1), op::go_to(0), op::go_to(2)});
  b.chip.pc = 0;
  b.cycle(int(b.chip.cycles_per_ms) * 5);
  EXPECT_EQ(b.chip.eeprom[1], 0x11);
  EXPECT_EQ(b.chip.eeprom[2], 0x22);
  EXPECT_EQ(b.chip.regs[0x9C], 0x04);
}

TEST(Eeprom, WriteAboveTheEepromIsDropped) {
  Tpic_bench b;
  start_eeprom_write(b, 0x85, 0x11);
  b.cycle(int(b.chip.cycles_per_ms) * 5);
  EXPECT_FALSE(b.chip.regs[0x9C] & 0x02);
  for (uint8_t v : b.chip.eeprom) EXPECT_EQ(v, 0xFF);
}

TEST(Eeprom, ReadLoadsEedataAtOnce) {
  Tpic_bench b;
  b.chip.eeprom[5] = 0x3C;
  b.chip.write_register(1, 0x1B, 5);
  b.chip.write_register(1, 0x1C, 0x01);
  EXPECT_EQ(b.chip.regs[0x9A], 0x3C);
  EXPECT_EQ(b.chip.regs[0x9C] & 0x03, 0);
  b.chip.write_register(1, 0x1B, 0x90);
  b.chip.write_register(1, 0x1C, 0x01);
  EXPECT_EQ(b.chip.regs[0x9A], 0xFF);
}

TEST(Breakpoint, NonZeroVariableStopsTheRun) {
  Tpic_bench b;
  b.chip.breakpoint_armed = true;
  b.chip.breakpoint_bank = 0;
  b.chip.breakpoint_address = 0x30;
  b.load({op::movlw(5), op::movwf(0x30), op::nop});
  b.cycle(2);
  EXPECT_FALSE(stop_request);
  b.cycle();
  EXPECT_TRUE(stop_request);
  EXPECT_EQ(b.chip.breakpoint_value, 5);
  b.chip.stopped();
  EXPECT_EQ(b.chip.last_breakpoint_value, 5);
  EXPECT_EQ(b.chip.breakpoint_value, -1);
}

TEST(StepRequests, GlobalAndOwnStepsStopAfterOneCycle) {
  Tpic_bench b;
  step_request = true;
  b.cycle();
  EXPECT_TRUE(stop_request);
  step_request = stop_request = false;
  b.chip.own_loop_active = true;
  b.chip.own_loop_count = 3;
  b.cycle(2);
  EXPECT_FALSE(stop_request);
  b.cycle();
  EXPECT_TRUE(stop_request);
  EXPECT_FALSE(b.chip.own_loop_active);
}

TEST(Reset, PowerOnValuesAndBankZero) {
  Tpic_bench b;
  b.chip.write_register(0, 3, 0x20);  // bank 1
  b.chip.W = 9;
  b.chip.regs[0x20] = 7;
  b.chip.eeprom[0] = 1;
  b.chip.reset();
  EXPECT_EQ(b.chip.current_bank, 0);
  EXPECT_EQ(b.chip.read_register(0, 3), 0x18);
  EXPECT_EQ(b.chip.regs[loc_OPTION], 0xFF);
  EXPECT_EQ(b.chip.regs[loc_PCON], 0x08);
  EXPECT_EQ(b.chip.regs[loc_PR2], 0xFF);
  EXPECT_EQ(b.chip.regs[loc_TXSTA], 0x02);
  EXPECT_EQ(b.chip.regs[0x20], 0);
  EXPECT_EQ(b.chip.W, 0);
  EXPECT_EQ(b.chip.eeprom[0], 0xFF);
}

TEST(Reset, StallOfAFlashWriteDoesNotOutliveIt) {
  Tpic_bench b;
  b.chip.flash_stall = true;
  b.chip.second_cycle = true;
  b.chip.reset(Treset::watchdog);
  b.load({op::movlw(3)});
  b.cycle();
  EXPECT_EQ(b.chip.W, 3);
}

TEST(Trace, RingKeepsTheLastFetches) {
  Tpic_bench b;
  posttrigger_count = 3;
  b.chip.watch_names[0] = "$20";
  b.chip.watch_names[1] = "status";
  b.chip.watch_names[2] = "nothing";
  b.chip.set_trace(true);
  b.load({op::movlw(1), op::movwf(0x20), op::incf(0x20, 1), op::incf(0x20, 1), op::call(6), op::nop, op::nop});
  b.cycle(7);
  const auto lines = b.chip.trace_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "PC\tInstruct\tOperand\t[020]\tstatus\tStack");
  EXPECT_EQ(lines[1], "0003:\tINCFf\t20\t02\t18\t00");
  EXPECT_EQ(lines[2], "0004:\tCALL\tx006\t03\t18\t00");
  EXPECT_EQ(lines[3], "0006:\tNOP\t\t03\t18\t01\t0005");
}

TEST(Watches, NamesNumbersAndBitDisplay) {
  Tpic_bench b;
  b.chip.regs[0x20] = 5;
  b.chip.regs[loc_TRISA] = 0xF0;
  b.chip.program_variables["counter"] = 0x20;
  b.chip.watch_names = {"-counter", "$85", "COUNTER", "trisa", "nope", "", "$9999", "32"};
  EXPECT_EQ(b.chip.watch_value(0), "0000  0101");
  EXPECT_EQ(b.chip.watch_value(1), "F0");
  EXPECT_EQ(b.chip.watch_value(2), "05");
  EXPECT_EQ(b.chip.watch_value(3), "F0");
  EXPECT_EQ(b.chip.watch_value(4), "");
  EXPECT_EQ(b.chip.watch_value(5), "");
  EXPECT_EQ(b.chip.watch_value(6), "");
  EXPECT_EQ(b.chip.watch_value(7), "05");
}

}  // namespace

namespace {

// Toggles its one output at its own clock.
class Ttoggle : public Tdevice {
public:
  explicit Ttoggle(uint32_t hz) : Tdevice(0, 90, 1) {
    clock_frequency = hz;
    pins[0].kind = pin_digital_out;
  }
  int rising_edges = 0;
  void timing_changed() override { clock_period = 1.0 / clock_frequency; }
  bool execute1() override {
    if (clock_tick()) {
      next_outputs[0] = 1 - next_outputs[0];
      rising_edges += next_outputs[0];
    }
    return true;
  }
  bool execute2() override {
    if (clock_fired) pins[0].state = next_outputs[0];
    return true;
  }
};

class Tstop_at_tick : public Iscope_link {
public:
  uint64_t end = 0;
  void sample_tick() override {
    if (tick_count + 1 >= end) stop_request = true;
  }
};

TEST(TickLoop, Rb0EdgesInterruptTheChipInsideTheRun) {
  Trecording_host host;
  set_host(&host);
  Tcircuit c;
  auto chip_owner = std::make_unique<tPIC_16F628>(1, 2);
  tPIC_16F628& chip = *chip_owner;
  auto toggle_owner = std::make_unique<Ttoggle>(10000);
  Ttoggle& toggle = *toggle_owner;
  c.append(std::move(chip_owner));
  c.append(std::move(toggle_owner));
  chip.reset();
  const uint16_t program[] = {op::go_to(8),      op::nop,          op::nop,      op::nop,
                              op::incf(0x20, 1), op::bcf(0x0B, 1), op::retfie,   op::nop,
                              op::bsf(0x0B, 4),  op::bsf(0x0B, 7), op::go_to(10)};
  for (size_t i = 0; i < std::size(program); ++i) chip.program[i] = program[i];
  chip.predecode();
  chip.pins[8].connection = &toggle.pins[0];
  chip.rebuild_connected_masks();
  Trun_control run(c);
  Tstop_at_tick stop;
  run.set_scope(&stop);
  stop.end = tick_count + 10300;
  run.sb_startClick();
  EXPECT_EQ(simulation_frequency, 5000000u);
  EXPECT_EQ(toggle.rising_edges, 10);
  EXPECT_EQ(chip.regs[0x20], 10);
  EXPECT_TRUE(host.messages.empty());
  set_host(nullptr);
  chip.pins[8].connection = nullptr;
}

TEST(Interrupts, EntryWithAFullStackStopsWithinTheLevels) {
  Tpic_bench b;
  b.chip.stack_depth = 8;
  b.chip.interrupt_pending = true;
  b.load({op::nop}, 4);
  b.cycle();
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0], "Stack Overflow, simulation will be stopped");
  EXPECT_TRUE(stop_request);
  EXPECT_EQ(b.chip.current_address, 4);
  EXPECT_EQ(b.chip.stack_depth, 0);
}

}  // namespace
