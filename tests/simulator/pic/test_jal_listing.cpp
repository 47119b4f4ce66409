// Variables from the listing the JAL compiler (jalv2 2.5) writes: its
// "v_name EQU 0x.... ; name" lines, on a program of ours that it compiled.
#include "pic_bench.h"

#include "support/test_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const std::string program = std::string(PIC_FIXTURES) + "/jal_variables.hex";

int32_t number_of(const tPIC_16F628& chip, const std::string& name) {
  const auto& v = chip.program_variables;
  return v.count(name) ? v.at(name) : -2;
}

uint8_t variable(tPIC_16F628& chip, const std::string& name, int32_t offset = 0) {
  int32_t bank = -1, address = 0;
  chip.find_variable(name, bank, address);
  EXPECT_GE(bank, 0) << name;
  return chip.read_register(bank, address + offset);
}

TEST(Jal_listing, NamesComeFromTheCompilersVariableLines) {
  Tpic_bench b;
  b.chip.hex_file = program;
  b.chip.reset();
  ASSERT_EQ(b.chip.load_error, "");
  struct Tcase {
    const char* name;
    int32_t number;  // bank x 128 + address; -2: not a variable
  };
  const Tcase cases[] = {
      {"counter", 0x22},    {"total", 0x23},       {"pattern", 0x25},
      {"buffer", 0x29},     {"history", 0xA0},      // bank 1
      {"toggled", 0x68},                            // a bit: the byte that holds it ("toggled-->_bitbucket:0")
      {"add:amount", 0x69}, {"add:doubled", 0x6A},  // a procedure's own
      {"trisb", 0x86},      {"portb_", 0x06},      {"step", -2},
      {"false", -2},        {"all_output", -2},  // constants ("EQU 3")
      {"v_counter", -2},    {"_bitbucket", 0x68},
  };
  for (const Tcase& c : cases) EXPECT_EQ(number_of(b.chip, c.name), c.number) << c.name;
}

TEST(Jal_listing, TheNamedLocationsHoldWhatTheProgramComputes) {
  // counter steps by 3; total adds twice each counter value, so after k
  // loops it is 3k(k+1); history (in bank 1) keeps total's low byte.
  Tpic_bench b;
  b.chip.hex_file = program;
  b.chip.reset();
  // The loop starts "counter = counter + STEP": movlw 3, then (after a bank
  // select) addwf counter,f at the address the listing gives.
  const uint16_t add_to_counter = uint16_t(0x0780 | number_of(b.chip, "counter"));
  int32_t top = -1;
  for (int32_t a = 0; a + 2 <= b.chip.highest_loaded && top < 0; ++a)
    if (b.chip.program[size_t(a)] == 0x3003 && b.chip.program[size_t(a + 2)] == add_to_counter) top = a;
  ASSERT_GE(top, 0);
  for (uint32_t k = 0; k <= 30; ++k) {
    int32_t guard = 0;
    do {
      b.instruction();
    } while (b.chip.pc != top && ++guard < 100000);
    ASSERT_EQ(b.chip.pc, top);
    ASSERT_EQ(variable(b.chip, "counter"), uint8_t(3 * k));
    const uint16_t total = uint16_t(variable(b.chip, "total") | variable(b.chip, "total", 1) << 8);
    EXPECT_EQ(total, uint16_t(3 * k * (k + 1))) << k;
    if (k > 0) {
      EXPECT_EQ(variable(b.chip, "history", int32_t(3 * k) & 31), uint8_t(total)) << k;
    }
  }
}

TEST(Jal_listing, BothFormsInOneListingAndTheFirstEntryWins) {
  const auto dir = test_support::unique_test_dir("jal_listing");
  std::ofstream(dir / "prog.hex") << ":00000001FF\n";
  std::ofstream(dir / "prog.asm") << "; compiler: jal jalv25r9\n"
                                     "v_count                        EQU 0x0021  ; count\n"
                                     "v_flag                         EQU 0x0070  ; flag-->_bitbucket:0\n"
                                     "v_plain                        EQU 0x00a2\n"
                                     "v_limit                        EQU 12  ; limit\n"
                                     "v_odd                          EQU 0xzz  ; odd\n"
                                     "; ********** variable mapping\n"
                                     "; 30:0 ;\n"
                                     "; count\n"
                                     "; 40:0 ;\n"
                                     "; mapped\n";
  Tpic_bench b;
  b.chip.hex_file = (dir / "prog.hex").string();
  b.chip.reset();
  EXPECT_EQ(number_of(b.chip, "count"), 0x21);
  EXPECT_EQ(number_of(b.chip, "flag"), 0x70);
  EXPECT_EQ(number_of(b.chip, "plain"), 0xA2);  // no comment: the symbol without "v_"
  EXPECT_EQ(number_of(b.chip, "limit"), -2);
  EXPECT_EQ(number_of(b.chip, "odd"), -2);
  EXPECT_EQ(number_of(b.chip, "mapped"), 0x40);  // the mapping block as well
}

}  // namespace
