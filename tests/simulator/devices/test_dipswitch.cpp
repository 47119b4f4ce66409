#include "dev_dipswitch.h"
#include "dev_ledbar.h"
#include "device_fixture.h"
#include "pin_levels.h"

namespace {

using DIPswitch = Device_circuit;

TEST_F(DIPswitch, NewDeviceHasOneUpSwitchAndTheSupplyOnItsInputs) {
  auto& s = add<Tdevice_DIPswitch>(9);
  EXPECT_EQ(s.name, "DIP Switches");
  EXPECT_EQ(s.caption(), "Switches [1]");
  EXPECT_EQ(s.param_count, 12);
  EXPECT_EQ(s.param_description, "N-switches, on/off");
  EXPECT_EQ(s.switch_count(), 1);
  EXPECT_FALSE(s.down(0));
  EXPECT_EQ(s.pins[0].name, "In Upper");
  EXPECT_EQ(s.pins[9].name, "Switch 8");
  EXPECT_EQ(s.pins[5].kind, pin_digital_out);
  ASSERT_NE(s.pins[0].connection, nullptr);
  EXPECT_EQ(s.pins[0].connection->name, "Vpos");
  EXPECT_EQ(s.pins[1].connection->name, "Ground");
  EXPECT_EQ(s.names[0], "User");
}

TEST_F(DIPswitch, OutputsFollowPositionAndInputs) {
  auto& s = add<Tdevice_DIPswitch>(9);
  s.set_switch_count(2);
  s.set_down(0, true);
  run_ms(3);
  EXPECT_EQ(s.pins[2].state, state_low);        // down: the lower input, strong
  EXPECT_EQ(s.pins[3].state, state_weak_high);  // up: pulled to Vpos
  connect(1, 0, 0, 0);                          // upper on Ground
  run_ms(3);
  EXPECT_EQ(s.pins[3].state, state_weak_low);
  connect(1, 1, 0, 1);  // lower on Vpos
  run_ms(3);
  EXPECT_EQ(s.pins[2].state, state_high);
}

TEST_F(DIPswitch, DrivesAnLEDBarInTheTickLoop) {
  auto& s = add<Tdevice_DIPswitch>(9);
  auto& bar = add<Tdevice_LEDbar>(6);
  s.set_switch_count(2);
  connect(2, 0, 1, 2);
  connect(2, 1, 1, 3);
  s.set_down(0, true);
  run_ms(30);
  EXPECT_EQ(bar.shown[0], dim_color(bar.colours[0]));  // down switch: Ground
  EXPECT_EQ(bar.shown[1], bar.colours[1]);             // up switch: weak high lights
}

TEST_F(DIPswitch, CountChangesWhileRunning) {
  auto& s = add<Tdevice_DIPswitch>(9);
  s.set_switch_count(3);
  run_ms(3);
  EXPECT_EQ(s.pins[4].state, state_weak_high);
  s.set_down(2, true);
  s.set_switch_count(2);
  run_ms(3);
  // A removed switch no longer drives: its pin keeps its last state.
  EXPECT_EQ(s.pins[4].state, state_weak_high);
  s.set_switch_count(4);
  EXPECT_FALSE(s.down(2));  // new switches start up
  EXPECT_TRUE(s.names[2].empty());
  run_ms(3);
  EXPECT_EQ(s.pins[5].state, state_weak_high);
}

TEST_F(DIPswitch, ParameterListRoundTripAndShortItems) {
  auto& s = add<Tdevice_DIPswitch>(9);
  s.window_top = 40;
  s.set_switch_count(3);
  s.set_down(1, true);
  s.names[0] = "Start, now";
  s.names[2] = "Reset";
  std::vector<std::string> list;
  s.presets_to_file(list);
  EXPECT_EQ(list,
            (std::vector<std::string>{"40", "100", "3", "010xxxxx", "Start now", "", "Reset", "", "", "", "", ""}));

  struct Tcase {
    std::vector<std::string> items;
    int32_t count;
    std::string downs;  // one character per loaded switch
  } cases[] = {
      {{"1", "2", "4", "1"}, 4, "1000"},  // short position string: the rest up
      {{"1", "2"}, 8, "00000000"},        // no count: limited to 8
      {{"1", "2", "0", "11"}, 1, "1"},    // count below 1
      {{"1", "2", "5", "x1x1x1"}, 5, "01010"},
  };
  for (const Tcase& c : cases) {
    auto& t = add<Tdevice_DIPswitch>(9);
    t.presets_from_file(c.items);
    EXPECT_EQ(t.switch_count(), c.count);
    std::string downs;
    for (int32_t k = 0; k < t.switch_count(); ++k) downs += t.down(k) ? '1' : '0';
    EXPECT_EQ(downs, c.downs);
    EXPECT_EQ(t.window_top, 1);
  }
}

TEST_F(DIPswitch, RenumberingRewritesTheCaption) {
  Trecording_window w;
  add<Tdevice_DIPswitch>(9);
  add<Tdevice_DIPswitch>(9);
  auto& s = add<Tdevice_DIPswitch>(9);
  s.window = &w;
  ASSERT_TRUE(circuit().delete_device(2));
  EXPECT_EQ(w.caption, "Switches [2]");
  w.caption.clear();
  circuit().devices[1]->window = &no_window;
  s.device_deleted(3);  // own index below the deleted one: no caption change
  EXPECT_EQ(w.caption, "");
  s.window = &no_window;
}

}  // namespace
