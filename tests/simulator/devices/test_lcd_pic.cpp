// A PIC16F628 program drives the LCD's 4-bit initialisation and two
// characters through its port pins, in the real tick loop.
#include "dev_lcd.h"
#include "device_factory.h"
#include "pic16f628.h"
#include "run_control.h"

#include <gtest/gtest.h>

#include <array>

namespace {
// A PIC16F628 running `hex` and an LCD whose D0..D3, RS and E read the PIC's
// pins `wires`.
class Lcd_from_pic : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    ASSERT_TRUE(create_device(circuit(), 2));
    ASSERT_TRUE(create_device(circuit(), 8));
    pic = &dynamic_cast<tPIC_16F628&>(*circuit().devices[1]);
    lcd = &dynamic_cast<Tdevice_LCD&>(*circuit().devices[2]);
  }
  void TearDown() override { circuit().free_devices(); }
  void load(const std::string& hex, const std::string& crystal, const std::array<int32_t, 6>& wires) {
    pic->set_crystal(crystal);
    pic->hex_file = std::string(DEVICE_FIXTURES) + "/" + hex;
    pic->reset();
    ASSERT_EQ(pic->load_error, "");
    for (size_t p = 0; p < 6; ++p) circuit().connect_input(lcd->pins[p], 1, wires[p]);
  }
  tPIC_16F628* pic = nullptr;
  Tdevice_LCD* lcd = nullptr;
};

TEST_F(Lcd_from_pic, ProgramWritesAB) {
  // RB0..RB5 are pins 8..13: D0..D3, RS, E.
  ASSERT_NO_FATAL_FAILURE(load("lcd_hello.hex", "400000", {8, 9, 10, 11, 12, 13}));
  const Tdevice_LCD& lcd = *this->lcd;
  Trun_control run(circuit());
  run.apply_frequency();
  run.stop_at_tick = tick_count + 30000;
  run.sb_startClick();
  // Released port pins read high until TRISB is cleared: that first falling
  // edge is a wrong nibble, and the program's delay then counts from it.
  EXPECT_EQ(lcd.log, (std::vector<std::string>{"C=$00", "Error", "C=$03", "C=$03", "C=$03", "C=$02", "C=$28", "C=$0C",
                                               "C=$06", "C=$01", "$41", "$42"}));
  EXPECT_EQ(lcd.line_text[0].substr(0, 2), "AB");
}

// A reset makes the PIC's pins inputs: the floating enable line gives the
// display a stray nibble, and the program's lcd_init (3, 3, 3, 2 and its
// commands) must bring the 4-bit interface back into step, as on the
// controller.
TEST_F(Lcd_from_pic, TheLibrarysStartMendsTheDisplayAfterAReset) {
  // RB0..RB3 (pins 8..11): D0..D3; RA2: RS; RA3: E.
  ASSERT_NO_FATAL_FAILURE(load("lcd_reset.hex", "20000000", {8, 9, 10, 11, 2, 3}));
  const Tdevice_LCD& lcd = *this->lcd;
  Trun_control run(circuit());
  run.apply_frequency();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    run.stop_at_tick = tick_count + 1500000 + 700000 * round;
    run.sb_startClick();
    EXPECT_EQ(lcd.line_text[0].substr(0, 16), "hello, JAL      ");
    EXPECT_EQ(lcd.line_text[1].substr(0, 2), "n=");
    EXPECT_EQ(lcd.command_state, 4);
    pic->reset();
  }
}
}  // namespace
