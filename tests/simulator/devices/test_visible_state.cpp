// What a device's window shows, as a run without windows prints it
// (benchora-run --dump devices).
#include "dev_7segment.h"
#include "dev_dipswitch.h"
#include "dev_ledbar.h"
#include "dev_rs232.h"
#include "device_bench.h"

namespace {

using Visible_state = Tbench;

std::string value_of(const Tdevice& d, const std::string& name) {
  Tvisible_state shown;
  d.visible_state(shown);
  for (const auto& [n, v] : shown)
    if (n == name) return v;
  return "<none>";
}

TEST_F(Visible_state, SevenSegmentDigitsReadAsFigures) {
  Tdriver& drv = driver(10);
  auto& display = add<Tdevice_7segment>();
  for (int32_t s = 0; s < 8; ++s) wire(display, s, drv, s);
  wire(display, Tdevice_7segment::first_select_pin, drv, 8);
  wire(display, Tdevice_7segment::first_select_pin + 1, drv, 9);
  // Common cathode: digit 1 selected (low) with B, C and the point lit;
  // digit 2 not selected; digits 3 and 4 not wired.
  for (int32_t s : {1, 2, 7}) drv.set(s, 1);
  drv.set(8, 0);
  drv.set(9, 1);
  ticks(20);
  EXPECT_EQ(value_of(display, "digits"), "1.   ");
  EXPECT_EQ(value_of(display, "digit1"), "BCDP");
  EXPECT_EQ(value_of(display, "digit2"), "");
  // Segments A, B, G, E, D make a 2 once the others have stopped glowing;
  // a pattern of no figure reads "?".
  for (int32_t s = 0; s < 8; ++s) drv.set(s, s == 0 || s == 1 || s == 6 || s == 4 || s == 3);
  ticks(600);
  EXPECT_EQ(value_of(display, "digits"), "2   ");
  for (int32_t s = 0; s < 8; ++s) drv.set(s, s == 0 || s == 3);
  ticks(600);
  EXPECT_EQ(value_of(display, "digits"), "?   ");
}

TEST_F(Visible_state, LedBarLampsAndTerminalText) {
  Tdriver& drv = driver(3);
  auto& bar = add<Tdevice_LEDbar>();
  for (int32_t k = 0; k < 3; ++k) wire(bar, k, drv, k);
  bar.set_bar_length(4);
  drv.set(0, 1);
  drv.set(2, state_weak_high);
  ticks(Tdevice_LEDbar::redraw_ticks + 1);
  EXPECT_EQ(value_of(bar, "lamps"), "101-");

  auto& from = add<Tdevice_RS232>();
  auto& term = add<Tdevice_RS232>();
  from.timing_changed();
  term.timing_changed();
  wire(term, Tdevice_RS232::pin_rxd, from, Tdevice_RS232::pin_txd);
  for (char c : std::string("Hi\r!\\")) from.queue(uint8_t(c));
  ticks(5 * 15 * 83 + 200);
  EXPECT_EQ(value_of(term, "received"), "Hi\n!\\");
}

TEST_F(Visible_state, SwitchPositions) {
  auto& switches = add<Tdevice_DIPswitch>();
  switches.set_switch_count(3);
  switches.set_down(1, true);
  EXPECT_EQ(value_of(switches, "switches"), "010");
}

}  // namespace
