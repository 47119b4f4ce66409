// TMR0, TMR1 and TMR2 against their per-cycle rules, on the 877.
#include "chip_fixture.h"

namespace {

class Timers : public Tchip_test {};

struct Ttmr0_case {
  uint8_t option;
  uint8_t start;
  int cycles;
  uint8_t tmr0;
  bool t0if;
};

TEST_F(Timers, Tmr0PrescalerAndOverflow) {
  const Ttmr0_case cases[] = {
      {0x08, 0x00, 5, 5, false},                                  // PSA set: every cycle
      {0x00, 0x00, 5, 2, false},                                  // PS = 0: every second cycle
      {0x00, 0x00, 6, 3, false},    {0x07, 0x00, 512, 2, false},  // 1:256
      {0x07, 0x00, 511, 1, false},  {0x08, 0xFE, 1, 0xFF, false}, {0x08, 0xFE, 2, 0x00, true},  // 0xFF to 0 sets T0IF
      {0x01, 0xFF, 4, 0x00, true},                                                              // 1:4
      {0x01, 0xFF, 3, 0xFF, false},
  };
  for (const Ttmr0_case& c : cases) {
    make(27);
    poke(1, 0x01, c.option);
    poke(0, 0x01, c.start);  // also restarts the prescaler
    for (int i = 0; i < c.cycles; ++i) chip->timers_tick();
    EXPECT_EQ(loc(loc_TMR0), c.tmr0) << "OPTION " << int(c.option) << " after " << c.cycles;
    EXPECT_EQ(bool(loc(loc_INTCON) & 0x04), c.t0if) << "OPTION " << int(c.option) << " after " << c.cycles;
  }
}

TEST_F(Timers, Tmr0CountsRisingEdgesOfRa4Only) {
  Tdriver_device ra4;
  ra4.pins[0].state = 0;
  connect(4, ra4);
  poke(1, 0x01, 0x28);  // T0CS, rising edge, PSA
  ticks(5);
  EXPECT_EQ(loc(loc_TMR0), 0);
  ra4.pins[0].state = 1;
  ticks(5);
  EXPECT_EQ(loc(loc_TMR0), 1);
  ra4.pins[0].state = 0;
  ticks(5);
  EXPECT_EQ(loc(loc_TMR0), 1);
  ra4.pins[0].state = 1;
  ticks(5);
  EXPECT_EQ(loc(loc_TMR0), 2);
  // T0SE: the falling edge counts.
  poke(1, 0x01, 0x38);
  ra4.pins[0].state = 0;
  ticks(5);
  EXPECT_EQ(loc(loc_TMR0), 3);
}

struct Ttmr1_case {
  uint8_t t1con;
  int cycles;
  uint16_t tmr1;
};

TEST_F(Timers, Tmr1InternalClockWithPrescaler) {
  // A fresh prescaler count is 0: the first cycle counts, then every rate-th.
  const Ttmr1_case cases[] = {
      {0x01, 10, 10}, {0x11, 10, 5}, {0x21, 10, 3}, {0x31, 16, 2}, {0x31, 17, 3}, {0x00, 10, 0},  // TMR1ON clear: held
  };
  for (const Ttmr1_case& c : cases) {
    make(27);
    poke(0, 0x10, c.t1con);
    for (int i = 0; i < c.cycles; ++i) chip->timers_tick();
    EXPECT_EQ(chip->tmr1_value, c.tmr1) << "T1CON " << int(c.t1con) << " after " << c.cycles;
  }
}

TEST_F(Timers, Tmr1OverflowSetsFlagAndReadsThroughItsBytes) {
  poke(0, 0x0F, 0xFF);
  poke(0, 0x0E, 0xFE);
  EXPECT_EQ(peek(0, 0x0E), 0xFE);
  EXPECT_EQ(peek(0, 0x0F), 0xFF);
  poke(0, 0x10, 0x01);
  chip->timers_tick();
  EXPECT_FALSE(loc(loc_PIR1) & 0x01);
  chip->timers_tick();
  EXPECT_EQ(chip->tmr1_value, 0);
  EXPECT_TRUE(loc(loc_PIR1) & 0x01);
}

TEST_F(Timers, SleepHoldsTmr1AndTmr2ButNotTmr0) {
  poke(1, 0x01, 0x08);
  poke(0, 0x10, 0x01);
  poke(0, 0x12, 0x04);
  chip->sleeping = true;
  for (int i = 0; i < 7; ++i) chip->timers_tick();
  EXPECT_EQ(loc(loc_TMR0), 7);
  EXPECT_EQ(chip->tmr1_value, 0);
  EXPECT_EQ(loc(loc_TMR2), 0);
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
  EXPECT_EQ(chip->tmr1_value, 0);
  for (int edge = 1; edge <= 3; ++edge) {
    t1cki.pins[0].state = 1;
    ticks(7);
    EXPECT_EQ(chip->tmr1_value, edge);
    t1cki.pins[0].state = 0;
    ticks(7);
    EXPECT_EQ(chip->tmr1_value, edge) << "a falling edge does not count";
  }
  // T1OSCEN takes RC1 instead.
  Tdriver_device t1osi;
  t1osi.pins[0].state = 0;
  connect(17, t1osi);
  poke(0, 0x10, 0x0B);
  ticks(6);
  t1cki.pins[0].state = 1;
  ticks(6);
  EXPECT_EQ(chip->tmr1_value, 3);
  t1osi.pins[0].state = 1;
  ticks(6);
  EXPECT_EQ(chip->tmr1_value, 4);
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
  EXPECT_EQ(loc(loc_TMR0), 1);
}

// Cycles between consecutive TMR2IF settings, once the counts have settled.
int tmr2_interval(tPIC_16F877& chip, uint8_t t2con, uint8_t pr2) {
  chip.write_register(1, 0x12, pr2);
  chip.write_register(0, 0x12, t2con);
  int last = -1, interval = -1, flags = 0;
  for (int cycle = 1; cycle < 5000 && flags < 4; ++cycle) {
    chip.timers_tick();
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
// counts were part-way through. The flag rises at the match with PR2.
TEST_F(Timers, Tmr2WritesClearThePrescalerAndPostscaler) {
  struct Tcase {
    const char* what;
    uint8_t t2con;    // at the start
    int32_t address;  // bank-0 register written after `ticks` cycles
    uint8_t value;
    int ticks;
    int first_flag;  // cycles after that write
  } const cases[] = {
      {"T2CON, postscale 1:3 from the start", 0x14, 0x12, 0x14, 0, 29},
      {"T2CON rewritten mid-period", 0x14, 0x12, 0x14, 25, 24},  // TMR2 at 5: 4 + 10 + 10
      {"TMR2 cleared mid-period", 0x14, 0x11, 0x00, 25, 29},
      {"TMR2 cleared, prescale 1:4", 0x15, 0x11, 0x00, 7, 116},
  };
  for (const Tcase& c : cases) {
    make(27);
    poke(1, 0x12, 9);
    poke(0, 0x12, c.t2con);
    for (int i = 0; i < c.ticks; ++i) chip->timers_tick();
    poke(0, c.address, c.value);
    chip->regs[loc_PIR1] = 0;
    int cycle = 0;
    while (++cycle < 1000 && !(chip->regs[loc_PIR1] & 0x02)) chip->timers_tick();
    EXPECT_EQ(cycle - 1, c.first_flag) << c.what;
  }
}

TEST_F(Timers, Tmr2CountsUpToPr2AndWraps) {
  poke(1, 0x12, 3);
  poke(0, 0x12, 0x04);
  const uint8_t expected[] = {1, 2, 3, 0, 1, 2, 3, 0};
  for (uint8_t e : expected) {
    chip->timers_tick();
    EXPECT_EQ(loc(loc_TMR2), e);
  }
  poke(0, 0x12, 0x00);  // TMR2ON clear
  chip->timers_tick();
  EXPECT_EQ(loc(loc_TMR2), 0);
}

}  // namespace
