// Instruction effects, flags, skips, jumps and the listing text.
#include "pic_bench.h"

#include <gtest/gtest.h>

namespace {

struct Tflag_case {
  const char* what;
  uint16_t word;  // operates on 0x20 or a literal
  uint8_t w, f;
  bool carry_in;
  uint8_t result;  // in W or 0x20 as the word says
  bool to_f;
  bool c, dc, z;
};

class Flags : public ::testing::TestWithParam<Tflag_case> {};

TEST_P(Flags, ResultAndStatusBits) {
  const Tflag_case& t = GetParam();
  Tpic_bench b;
  b.load({t.word});
  b.chip.W = t.w;
  b.chip.regs[0x20] = t.f;
  b.chip.C = t.carry_in;
  // Arithmetic must change Z; the rotates must leave it alone.
  const bool rotate = (t.word & 0x3E00) == 0x0C00;
  b.chip.Z = rotate ? t.z : !t.z;
  b.cycle();
  EXPECT_EQ(t.to_f ? b.chip.regs[0x20] : b.chip.W, t.result) << t.what;
  EXPECT_EQ(b.chip.C, t.c) << t.what;
  EXPECT_EQ(b.chip.DC, t.dc) << t.what;
  EXPECT_EQ(b.chip.Z, t.z) << t.what;
}

// ADDWF 0x700, SUBWF 0x200, RRF 0xC00, RLF 0xD00; +0x80 for destination f.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Flags,
    ::testing::Values(Tflag_case{"SUBWF W=0", 0x02A0, 0x00, 0x10, false, 0x10, true, true, true, false},
                      Tflag_case{"SUBWF 10-01", 0x02A0, 0x01, 0x10, false, 0x0F, true, true, false, false},
                      Tflag_case{"SUBWF borrow", 0x0220, 0x02, 0x01, true, 0xFF, false, false, false, false},
                      Tflag_case{"SUBWF equal", 0x0220, 0x05, 0x05, false, 0x00, false, true, true, true},
                      Tflag_case{"ADDWF digit carry", 0x07A0, 0x01, 0x0F, false, 0x10, true, false, true, false},
                      Tflag_case{"ADDWF carry", 0x0720, 0x80, 0x80, false, 0x00, false, true, false, true},
                      Tflag_case{"ADDLW FF+1", 0x3E01, 0xFF, 0x00, false, 0x00, false, true, true, true},
                      Tflag_case{"SUBLW 10-1", 0x3C10, 0x01, 0x00, false, 0x0F, false, true, false, false},
                      Tflag_case{"RRF carry in and out", 0x0CA0, 0x00, 0x01, true, 0x80, true, true, false, true},
                      Tflag_case{"RLF carry out", 0x0DA0, 0x00, 0x80, false, 0x00, true, true, false, true},
                      Tflag_case{"RLF carry in to W", 0x0D20, 0x00, 0x01, true, 0x03, false, false, false, true}));

TEST(Instructions, SkipsTakeTwoCyclesOnlyWhenTaken) {
  struct Tcase {
    uint16_t word;
    uint8_t f;
    uint8_t f_after;
    bool skips;
  };
  const Tcase cases[] = {
      {op::decfsz(0x20, 1), 1, 0, true},       {op::decfsz(0x20, 1), 0, 0xFF, false},
      {op::incfsz(0x20, 1), 0xFF, 0, true},    {op::incfsz(0x20, 1), 0x7F, 0x80, false},
      {op::incfsz(0x20, 0), 0xFF, 0xFF, true}, {op::btfsc(0x20, 3), 0xF7, 0xF7, true},
      {op::btfsc(0x20, 3), 0x08, 0x08, false},
  };
  for (const Tcase& t : cases) {
    Tpic_bench b;
    b.load({t.word, op::nop, op::nop});
    b.chip.regs[0x20] = t.f;
    EXPECT_EQ(b.instruction(), t.skips ? 2 : 1) << std::hex << t.word;
    EXPECT_EQ(b.chip.regs[0x20], t.f_after) << std::hex << t.word;
    EXPECT_EQ(b.chip.pc, t.skips ? 2 : 1) << std::hex << t.word;
  }
}

TEST(Instructions, JumpsUsePclathPagesAndWrapAtTheMemorySize) {
  Tpic_bench b;
  b.load({op::go_to(0x123)});
  b.chip.regs[loc_PCLATH] = 0x18;
  EXPECT_EQ(b.instruction(), 2);
  // PCLATH page 3 on 2048 words: the jump lands at 0x123, never outside the program.
  EXPECT_EQ(b.chip.pc, 0x123);
  b.load({op::movlw(0x42)}, 0x123);
  b.instruction();
  EXPECT_EQ(b.chip.current_address, 0x123);
  EXPECT_EQ(b.chip.W, 0x42);
}

TEST(Instructions, CallAndRetlwAcrossPages) {
  Tpic_bench b;
  b.load({op::call(0x010), op::movwf(0x21)});
  b.load({op::retlw(0x5A)}, 0x410);
  b.chip.regs[loc_PCLATH] = 0x08 | 0x04;  // bit 3 selects page 1; bit 2 is ignored
  EXPECT_EQ(b.instruction(), 2);
  EXPECT_EQ(b.chip.pc, 0x010);  // page 1 wraps to page 0 on 2048 words
  EXPECT_EQ(b.chip.stack_depth, 1);
  EXPECT_EQ(b.chip.stack_level(1), 1);
  b.load({op::retlw(0x5A)}, 0x010);
  EXPECT_EQ(b.instruction(), 2);
  EXPECT_EQ(b.chip.W, 0x5A);
  EXPECT_EQ(b.chip.pc, 1);
  EXPECT_EQ(b.chip.stack_depth, 0);
  b.instruction();
  EXPECT_EQ(b.chip.regs[0x21], 0x5A);
}

// Every instruction that writes PCL jumps and takes two cycles, like GOTO;
// a RETLW table look-up through ADDWF PCL,F then takes 2 + 2 + 2 cycles.
TEST(Instructions, PclWritesTakeTwoCycles) {
  struct Tcase {
    const char* what;
    uint16_t word;
    uint16_t target;
  };
  const Tcase cases[] = {
      {"addwf PCL,f", 0x0782, 0x315}, {"movwf PCL", 0x0082, 0x303}, {"incf PCL,f", 0x0A82, 0x313},
      {"bsf PCL,7", 0x1782, 0x392},   {"clrf PCL", 0x0182, 0x300},
  };
  // PCL reads as the address after the instruction (0x12).
  for (const Tcase& t : cases) {
    Tpic_bench b;
    b.load({op::nop, t.word}, 0x10);
    b.chip.pc = 0x11;
    b.chip.regs[loc_PCLATH] = 0x03;
    b.chip.W = 0x03;
    EXPECT_EQ(b.instruction(), 2) << t.what;
    EXPECT_EQ(b.chip.pc, t.target) << t.what;
  }
  Tpic_bench b;
  b.load({op::movlw(2), op::call(0x10), op::go_to(2)});
  b.load({0x0782 /* addwf PCL,f */, op::retlw(0x11), op::retlw(0x22), op::retlw(0x44)}, 0x10);
  b.instruction();
  EXPECT_EQ(b.instruction() + b.instruction() + b.instruction(), 6);
  EXPECT_EQ(b.chip.W, 0x44);
  EXPECT_EQ(b.chip.pc, 2);
}

TEST(Instructions, EightCallsNestNinthOverflowsAndStops) {
  Tpic_bench b;
  // Each address calls the next one.
  for (int i = 0; i < 10; ++i) b.load({op::call(i + 1)}, i);
  for (int i = 0; i < 8; ++i) b.instruction();
  EXPECT_EQ(b.chip.stack_depth, 8);
  EXPECT_FALSE(stop_request);
  EXPECT_TRUE(b.host.messages.empty());
  b.instruction();
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0], "Stack Overflow, simulation will be stopped");
  EXPECT_TRUE(stop_request);
  EXPECT_EQ(b.chip.stack_depth, 0);
}

TEST(Instructions, ReturnOnAnEmptyStackPopsCircularly) {
  Tpic_bench b;
  b.load({op::ret});
  b.chip.stack = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  b.instruction();
  EXPECT_EQ(b.chip.pc, 0x88);
  EXPECT_EQ(b.chip.stack_depth, 7);
  b.load({op::ret}, 0x88);
  b.instruction();
  EXPECT_EQ(b.chip.pc, 0x77);
}

TEST(Instructions, UndefinedWordsLeaveTheirTextAndChangeNothing) {
  for (uint16_t word : {uint16_t(0x0067), uint16_t(0x3B00), uint16_t(0x0001)}) {
    Tpic_bench b;
    b.load({word});
    b.chip.W = 0x12;
    b.cycle();
    char expected[64];
    snprintf(expected, sizeof expected, "Command %04X not known for this PIC", word);
    EXPECT_EQ(b.chip.error_text, expected);
    EXPECT_EQ(b.chip.W, 0x12);
    EXPECT_EQ(b.chip.pc, 1);
  }
}

TEST(Instructions, ErasedWordIsAddlwFF) {
  Tpic_bench b;
  b.chip.predecode();  // the tables of a chip that never loaded hold NOPs
  b.chip.W = 1;
  b.cycle();
  EXPECT_EQ(b.chip.W, 0);
  EXPECT_TRUE(b.chip.C);
  EXPECT_TRUE(b.chip.Z);
}

// Register forms with a port as destination: Z and the skips follow the
// value computed, not the port read back (the old pin image).
TEST(Instructions, ZeroFlagAndSkipsOfAPortComeFromTheComputedValue) {
  struct Tcase {
    const char* what;
    uint8_t trisb, latch, w;
    uint16_t word;
    uint8_t latch_after;
    bool z, skipped;
  };
  const Tcase cases[] = {
      {"xorwf, outputs", 0x00, 0x11, 0x11, 0x0686, 0x00, true, false},
      {"xorwf, outputs, not zero", 0x00, 0x11, 0x10, 0x0686, 0x01, false, false},
      {"andwf, outputs", 0x00, 0xF0, 0x0F, 0x0586, 0x00, true, false},
      {"incf, inputs reading FF", 0xFF, 0x00, 0x00, 0x0A86, 0x00, true, false},
      {"comf, outputs", 0x00, 0xFF, 0x00, 0x0986, 0x00, true, false},
      {"decfsz, outputs", 0x00, 0x01, 0x00, 0x0B86, 0x00, false, true},
      {"incfsz, inputs reading FF", 0xFF, 0x00, 0x00, 0x0F86, 0x00, false, true},
      {"decfsz, outputs, not zero", 0x00, 0x05, 0x00, 0x0B86, 0x04, false, false},
  };
  for (const Tcase& t : cases) {
    Tpic_bench b;
    b.load({t.word, op::nop, op::nop});
    b.chip.regs[loc_TRISB] = t.trisb;
    b.chip.regs[loc_PORTB] = t.latch;
    b.chip.W = t.w;
    b.chip.Z = !t.z;
    b.instruction();
    EXPECT_EQ(b.chip.regs[loc_PORTB], t.latch_after) << t.what;
    const bool skip_form = t.word >> 8 == 0x0B || t.word >> 8 == 0x0F;
    if (!skip_form) {
      EXPECT_EQ(b.chip.Z, t.z) << t.what;
    }
    EXPECT_EQ(b.chip.pc, t.skipped ? 2 : 1) << t.what;
  }
}

TEST(Listing, TextOfEachForm) {
  struct Tcase {
    uint16_t word;
    const char* text;
  };
  const Tcase cases[] = {
      {0x0000, "0000:\tNOP\t"},
      {0x0008, "0000:\tRETURN\t"},
      {0x0065, "0000:\tTRIS\tA"},
      {0x0067, "0000:\tUNKNOWN Command\t"},
      {0x00A5, "0000:\tMOVWF\t25"},
      {0x0103, "0000:\tCLRW\t"},
      {0x07A0, "0000:\tADDWFf\t20"},
      {0x0B20, "0000:\tDECFSZw\t20"},
      {0x0BA0, "0000:\tDECFSZf\t20 / 7E"},
      {0x1783, "0000:\tBSF\t03,7"},
      {0x1C0B, "0000:\tBTFSS\t0B,0"},
      {0x2123, "0000:\tCALL\tx123"},
      {0x2FFF, "0000:\tGOTO\tx7FF"},
      {0x30AB, "0000:\tMOVLW\tAB"},
      {0x3B00, "0000:\tCommand 3B00 not known for this PIC"},
      {0x3FFF, "0000:\tADDLW\tFF"},
  };
  for (const Tcase& t : cases) {
    Tpic_bench b;
    b.load({t.word});
    b.chip.regs[0x20] = 0x7E;
    EXPECT_EQ(b.chip.disassemble(), t.text);
  }
  Tpic_bench b;
  EXPECT_EQ(b.chip.disassemble_at(0x7AB).substr(0, 6), "07AB:\t");
}

}  // namespace
