// TMR0, TMR1 and TMR2 by their data sheet rules, cycle by cycle, on the 877.
#include "chip_fixture.h"

namespace {

class Timers : public Tchip_test {
protected:
  uint8_t tmr0() { return peek(0, 0x01); }
  uint16_t tmr1() { return uint16_t(peek(0, 0x0E) | peek(0, 0x0F) << 8); }
  uint8_t tmr2() { return peek(0, 0x11); }
};

// A TMR0 write clears the prescaler and holds the count for the next two
// cycles: reads one, two and three cycles later find the written value.
struct Ttmr0_case {
  uint8_t option;
  uint8_t start;
  int cycles;
  uint8_t tmr0;
  bool t0if;
};

TEST_F(Timers, Tmr0PrescalerAndOverflowAfterAWrite) {
  const Ttmr0_case cases[] = {
      {0x08, 0x00, 3, 0, false},    {0x08, 0x00, 4, 1, false},  // PSA set: every cycle after the hold
      {0x08, 0x00, 5, 2, false},    {0x00, 0x00, 5, 1, false},  // PS = 0: every second cycle
      {0x00, 0x00, 6, 1, false},    {0x00, 0x00, 7, 2, false},    {0x07, 0x00, 258, 0, false},  // 1:256
      {0x07, 0x00, 259, 1, false},  {0x08, 0xFE, 4, 0xFF, false}, {0x08, 0xFE, 5, 0x00, true},  // 0xFF to 0 sets T0IF
      {0x01, 0xFF, 7, 0x00, true},                                                              // 1:4
      {0x01, 0xFF, 6, 0xFF, false},
  };
  for (const Ttmr0_case& c : cases) {
    make(27);
    poke(1, 0x01, c.option);
    poke(0, 0x01, c.start);
    ticks(c.cycles);
    EXPECT_EQ(tmr0(), c.tmr0) << "OPTION " << int(c.option) << " after " << c.cycles;
    EXPECT_EQ(bool(loc(loc_INTCON) & 0x04), c.t0if) << "OPTION " << int(c.option) << " after " << c.cycles;
  }
}

// The prescaler runs on when OPTION takes another rate: from 1:8 to 1:2 the
// count goes on every second cycle at once.
TEST_F(Timers, Tmr0RateChangeKeepsThePrescalersCount) {
  poke(1, 0x01, 0x02);  // 1:8
  poke(0, 0x01, 0x00);
  ticks(3 + 5);  // the hold, then five prescaler steps
  EXPECT_EQ(tmr0(), 0);
  poke(1, 0x01, 0x00);  // 1:2: the count (5) passes 6
  tick();
  EXPECT_EQ(tmr0(), 1);
  ticks(2);
  EXPECT_EQ(tmr0(), 2);
}

TEST_F(Timers, Tmr0CountsRisingEdgesOfRa4Only) {
  Tdriver_device ra4;
  ra4.pins[0].state = 0;
  connect(4, ra4);
  poke(1, 0x01, 0x28);  // T0CS, rising edge, PSA
  ticks(5);
  EXPECT_EQ(tmr0(), 0);
  ra4.pins[0].state = 1;
  ticks(5);
  EXPECT_EQ(tmr0(), 1);
  ra4.pins[0].state = 0;
  ticks(5);
  EXPECT_EQ(tmr0(), 1);
  ra4.pins[0].state = 1;
  ticks(5);
  EXPECT_EQ(tmr0(), 2);
  // T0SE: the falling edge counts.
  poke(1, 0x01, 0x38);
  ra4.pins[0].state = 0;
  ticks(5);
  EXPECT_EQ(tmr0(), 3);
}

struct Ttmr1_case {
  uint8_t t1con;
  int cycles;
  uint16_t tmr1;
};

// The prescaler counts the instruction clock from the reset, TMR1 on or not;
// TMR1 takes every rate-th of its counts once TMR1ON is set.
TEST_F(Timers, Tmr1InternalClockWithPrescaler) {
  const Ttmr1_case cases[] = {
      {0x01, 10, 10}, {0x11, 10, 5}, {0x21, 10, 2}, {0x31, 16, 2}, {0x31, 17, 2}, {0x00, 10, 0},  // TMR1ON clear: held
  };
  for (const Ttmr1_case& c : cases) {
    make(27);
    poke(0, 0x10, c.t1con);
    ticks(c.cycles);
    EXPECT_EQ(tmr1(), c.tmr1) << "T1CON " << int(c.t1con) << " after " << c.cycles;
  }
  // Off for 6 cycles at 1:8, then on: the prescaler was counting meanwhile.
  make(27);
  poke(0, 0x10, 0x30);
  ticks(6);
  poke(0, 0x10, 0x31);
  ticks(1);
  EXPECT_EQ(tmr1(), 0);
  ticks(1);
  EXPECT_EQ(tmr1(), 1);
  // A TMR1L or TMR1H write clears it, a T1CON write does not.
  poke(0, 0x0E, 0x40);
  ticks(7);
  EXPECT_EQ(tmr1(), 0x40);
  ticks(1);
  EXPECT_EQ(tmr1(), 0x41);
}

TEST_F(Timers, Tmr1OverflowSetsFlagAndReadsThroughItsBytes) {
  poke(0, 0x0F, 0xFF);
  poke(0, 0x0E, 0xFE);
  EXPECT_EQ(peek(0, 0x0E), 0xFE);
  EXPECT_EQ(peek(0, 0x0F), 0xFF);
  poke(0, 0x10, 0x01);
  tick();
  EXPECT_FALSE(loc(loc_PIR1) & 0x01);
  tick();
  EXPECT_EQ(tmr1(), 0);
  EXPECT_TRUE(loc(loc_PIR1) & 0x01);
}

// SLEEP stops the instruction clock: TMR0, TMR1 and TMR2 on it stand; TMR1
// as an asynchronous counter of T1CKI counts on.
TEST_F(Timers, SleepHoldsTheTimersOnTheInstructionClock) {
  program({0x0063 /* SLEEP */});
  poke(1, 0x01, 0x08);
  poke(0, 0x10, 0x01);
  poke(0, 0x12, 0x04);
  ticks(5);
  ASSERT_TRUE(chip->sleeping);
  const uint8_t t0 = tmr0(), t2 = tmr2();
  const uint16_t t1 = tmr1();
  ticks(20);
  EXPECT_EQ(tmr0(), t0);
  EXPECT_EQ(tmr1(), t1);
  EXPECT_EQ(tmr2(), t2);
  Tdriver_device t1cki;
  t1cki.pins[0].state = 0;
  connect(16, t1cki);   // RC0-T1OSO as T1CKI
  poke(0, 0x10, 0x07);  // TMR1CS, asynchronous, TMR1ON
  ticks(3);
  t1cki.pins[0].state = 1;
  ticks(3);
  EXPECT_EQ(tmr1(), uint16_t(t1 + 1));
  EXPECT_TRUE(chip->sleeping);
}

// An external edge counts once, also when the fetch that saw it starts a
// two-cycle instruction (GOTO loop: every other cycle samples).
TEST_F(Timers, ExternalEdgeCountsOnceAcrossTwoCycleInstruction) {
  program({op::goto_(0)});
  Tdriver_device t1cki;
  t1cki.pins[0].state = 0;
  connect(16, t1cki);   // RC0-T1OSO as T1CKI
  poke(0, 0x10, 0x03);  // TMR1CS, TMR1ON, 1:1
  ticks(6);
  EXPECT_EQ(tmr1(), 0);
  for (int edge = 1; edge <= 3; ++edge) {
    t1cki.pins[0].state = 1;
    ticks(7);
    EXPECT_EQ(tmr1(), edge);
    t1cki.pins[0].state = 0;
    ticks(7);
    EXPECT_EQ(tmr1(), edge) << "a falling edge does not count";
  }
  // T1OSCEN takes RC1 instead.
  Tdriver_device t1osi;
  t1osi.pins[0].state = 0;
  connect(17, t1osi);
  poke(0, 0x10, 0x0B);
  ticks(6);
  t1cki.pins[0].state = 1;
  ticks(6);
  EXPECT_EQ(tmr1(), 3);
  t1osi.pins[0].state = 1;
  ticks(6);
  EXPECT_EQ(tmr1(), 4);
}

// Enabled as a counter, TMR1 counts from the first rising edge after a
// falling one: with T1CKI low at the start, the first rising edge is lost.
TEST_F(Timers, Tmr1CounterNeedsAFallingEdgeFirst) {
  const struct {
    const char* what;
    uint8_t before;  // T1CON before the counter is on
    int level;       // T1CKI when it is enabled
    uint16_t counted;
  } cases[] = {
      {"enabled with T1CKI low", 0x00, 0, 2},
      {"enabled with T1CKI high", 0x00, 1, 3},
      {"a timer switched to the counter, T1CKI low", 0x01, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    make(27);
    program({op::goto_(0)});
    Tdriver_device t1cki;
    t1cki.pins[0].state = c.level;
    connect(16, t1cki);  // RC0-T1OSO as T1CKI
    poke(0, 0x10, c.before);
    ticks(8);
    poke(0, 0x0E, 0);
    poke(0, 0x10, 0x03);  // TMR1CS, TMR1ON, 1:1
    ticks(8);
    for (int pulse = 0; pulse < 3; ++pulse) {
      t1cki.pins[0].state = c.level ? 0 : 1;
      ticks(8);
      t1cki.pins[0].state = c.level;
      ticks(8);
    }
    EXPECT_EQ(tmr1(), c.counted);
    // Stopped and enabled again with T1CKI low: the rule holds again.
    t1cki.pins[0].state = 0;
    poke(0, 0x10, 0x02);
    ticks(8);
    poke(0, 0x10, 0x03);
    ticks(8);
    t1cki.pins[0].state = 1;
    ticks(8);
    EXPECT_EQ(tmr1(), c.counted);
    t1cki.pins[0].state = 0;
    ticks(8);
    t1cki.pins[0].state = 1;
    ticks(8);
    EXPECT_EQ(tmr1(), c.counted + 1);
  }
}

TEST_F(Timers, Ra4EdgeCountsOnceAcrossTwoCycleInstruction) {
  program({op::goto_(0)});
  Tdriver_device ra4;
  ra4.pins[0].state = 0;
  connect(4, ra4);
  poke(1, 0x01, 0x28);
  ticks(6);
  ra4.pins[0].state = 1;
  ticks(7);
  EXPECT_EQ(tmr0(), 1);
}

// Cycles between consecutive TMR2IF settings, once the counts have settled.
int tmr2_interval(tPIC_16F877& chip, uint8_t t2con, uint8_t pr2) {
  chip.write_register(1, 0x12, pr2);
  chip.write_register(0, 0x12, t2con);
  int last = -1, interval = -1, flags = 0;
  for (int cycle = 1; cycle < 5000 && flags < 4; ++cycle) {
    chip.execute1();
    chip.execute2();
    if (chip.regs[loc_PIR1] & 0x02) {
      chip.regs[loc_PIR1] &= uint8_t(~0x02);
      if (last >= 0) interval = cycle - last;
      last = cycle;
      ++flags;
    }
  }
  return interval;
}

TEST_F(Timers, Tmr2PeriodPrescalerAndPostscaler) {
  struct Tcase {
    uint8_t t2con, pr2;
    int interval;
  } const cases[] = {
      {0x04, 9, 10},   // 1:1, postscale 1
      {0x0C, 9, 20},   // TOUTPS = 1
      {0x7C, 9, 160},  // postscale 16
      {0x05, 9, 40},   // prescale 4
      {0x06, 9, 160},  // prescale 16
      {0x07, 4, 80},  {0x04, 0xFF, 256},
  };
  for (const Tcase& c : cases) {
    make(27);
    EXPECT_EQ(tmr2_interval(*chip, c.t2con, c.pr2), c.interval) << "T2CON " << int(c.t2con);
  }
}

// A T2CON or TMR2 write clears the prescaler and postscaler counts: the
// first flag comes a whole postscale (and prescale) later, also when the
// counts were part-way through. The flag rises with the reset of TMR2 to 0
// on the count after its match with PR2.
TEST_F(Timers, Tmr2WritesClearThePrescalerAndPostscaler) {
  struct Tcase {
    const char* what;
    uint8_t t2con;    // at the start
    int32_t address;  // bank-0 register written after `ticks` cycles
    uint8_t value;
    int ticks;
    int first_flag;  // cycles after that write
  } const cases[] = {
      {"T2CON, postscale 1:3 from the start", 0x14, 0x12, 0x14, 0, 30},
      {"T2CON rewritten mid-period", 0x14, 0x12, 0x14, 25, 25},  // TMR2 at 5: 5 + 10 + 10
      {"TMR2 cleared mid-period", 0x14, 0x11, 0x00, 25, 30},
      {"TMR2 cleared, prescale 1:4", 0x15, 0x11, 0x00, 7, 120},
  };
  for (const Tcase& c : cases) {
    make(27);
    poke(1, 0x12, 9);
    poke(0, 0x12, c.t2con);
    ticks(c.ticks);
    poke(0, c.address, c.value);
    chip->regs[loc_PIR1] = 0;
    int cycle = 0;
    while (++cycle < 1000 && !(chip->regs[loc_PIR1] & 0x02)) tick();
    EXPECT_EQ(cycle - 1, c.first_flag) << c.what;
  }
}

TEST_F(Timers, Tmr2CountsUpToPr2AndWraps) {
  poke(1, 0x12, 3);
  poke(0, 0x12, 0x04);
  const uint8_t expected[] = {1, 2, 3, 0, 1, 2, 3, 0};
  for (uint8_t e : expected) {
    tick();
    EXPECT_EQ(tmr2(), e);
  }
  poke(0, 0x12, 0x00);  // TMR2ON clear
  tick();
  EXPECT_EQ(tmr2(), 0);
}

}  // namespace
