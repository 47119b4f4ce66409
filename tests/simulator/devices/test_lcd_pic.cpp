// A PIC16F628 program drives the LCD's 4-bit initialisation and two
// characters through its port pins, in the real tick loop.
#include "dev_lcd.h"
#include "device_factory.h"
#include "pic16f628.h"
#include "run_control.h"

#include <gtest/gtest.h>

namespace {
TEST(Lcd_from_pic, ProgramWritesAB) {
  circuit().free_devices();
  ASSERT_TRUE(create_device(circuit(), 2));
  ASSERT_TRUE(create_device(circuit(), 8));
  auto& pic = dynamic_cast<tPIC_16F628&>(*circuit().devices[1]);
  auto& lcd = dynamic_cast<Tdevice_LCD&>(*circuit().devices[2]);
  pic.set_crystal("400000");
  pic.hex_file = std::string(DEVICE_FIXTURES) + "/lcd_hello.hex";
  pic.reset();
  ASSERT_EQ(pic.load_error, "");
  // RB0..RB5 are pins 8..13: D0..D3, RS, E.
  for (int32_t p = 0; p < 6; ++p) circuit().connect_input(lcd.pins[size_t(p)], 1, 8 + p);
  Trun_control run(circuit());
  run.apply_frequency();
  run.stop_at_tick = tick_count + 30000;
  run.sb_startClick();
  // Released port pins read high until TRISB is cleared: that first falling
  // edge is a wrong nibble, and the program's delay then counts from it.
  EXPECT_EQ(lcd.log, (std::vector<std::string>{"C=$00", "Error", "C=$03", "C=$03", "C=$03", "C=$02", "C=$28", "C=$0C",
                                               "C=$06", "C=$01", "$41", "$42"}));
  EXPECT_EQ(lcd.line_text[0].substr(0, 2), "AB");
  circuit().free_devices();
}

// A reset makes the PIC's pins inputs: the floating enable line gives the
// display a stray nibble, and the program's lcd_init (3, 3, 3, 2 and its
// commands) must bring the 4-bit interface back into step, as on the
// controller.
TEST(Lcd_from_pic, TheLibrarysStartMendsTheDisplayAfterAReset) {
  circuit().free_devices();
  ASSERT_TRUE(create_device(circuit(), 2));
  ASSERT_TRUE(create_device(circuit(), 8));
  auto& pic = dynamic_cast<tPIC_16F628&>(*circuit().devices[1]);
  auto& lcd = dynamic_cast<Tdevice_LCD&>(*circuit().devices[2]);
  pic.set_crystal("20000000");
  pic.hex_file = std::string(DEVICE_FIXTURES) + "/lcd_reset.hex";
  pic.reset();
  ASSERT_EQ(pic.load_error, "");
  // RB0..RB3 (pins 8..11): D0..D3; RA2: RS; RA3: E.
  const int32_t sources[6] = {8, 9, 10, 11, 2, 3};
  for (int32_t p = 0; p < 6; ++p) circuit().connect_input(lcd.pins[size_t(p)], 1, sources[p]);
  Trun_control run(circuit());
  run.apply_frequency();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    run.stop_at_tick = tick_count + 1500000 + 700000 * round;
    run.sb_startClick();
    EXPECT_EQ(lcd.line_text[0].substr(0, 16), "hello, JAL      ");
    EXPECT_EQ(lcd.line_text[1].substr(0, 2), "n=");
    EXPECT_EQ(lcd.command_state, 4);
    pic.reset();
  }
  circuit().free_devices();
}
}  // namespace
