#include "dev_push_switch.h"
#include "device_fixture.h"

namespace {

using PushButtons = Device_circuit;

// One character per millisecond tick: "1" closed. Runs end on a millisecond
// boundary with its flag up, so the first tick after a click carries the
// click's own millisecond (as after a run that a device stopped there).
std::string contact_trace(Device_circuit& f, Tdevice_PUSH_switch& b, int32_t button, int ms) {
  std::string trace;
  for (int i = 0; i < ms; ++i) {
    f.run_ticks(100);
    trace += b.pins[size_t(2 + button)].state == state_weak_high ? '1'
             : b.pins[size_t(2 + button)].state == state_low     ? '0'
                                                                 : '?';
  }
  return trace;
}

TEST_F(PushButtons, NewDeviceAndItsParameterList) {
  auto& b = add<Tdevice_PUSH_switch>(30);
  EXPECT_EQ(b.name, "Push Buttons");
  EXPECT_EQ(b.caption(), "Push Buttons [1]");
  EXPECT_EQ(b.param_count, 14);
  EXPECT_EQ(b.param_description, "N-buttons, on/off");
  EXPECT_EQ(b.button_count(), 1);
  EXPECT_EQ(b.duration, 200);
  EXPECT_EQ(b.bouncing, 0);
  EXPECT_EQ(b.pins[2].name, "Button 1");
  EXPECT_EQ(b.pins[0].connection->name, "Vpos");
  EXPECT_EQ(b.pins[1].connection->name, "Ground");
  b.set_button_count(2);
  b.buttons[1].down = true;
  b.names[1] = "a,b";
  std::vector<std::string> list;
  b.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "2", "01xxxxxx", "User", "ab", "", "", "", "", "", "", "200",
                                            "0"}));
  auto& old = add<Tdevice_PUSH_switch>(30);
  old.presets_from_file({"1", "2", "3", "1"});
  EXPECT_EQ(old.button_count(), 3);
  EXPECT_TRUE(old.buttons[0].down);
  EXPECT_FALSE(old.buttons[2].down);
  EXPECT_EQ(old.duration, 100);
  EXPECT_EQ(old.bouncing, 50);
  old.presets_from_file({"1", "2"});
  EXPECT_EQ(old.button_count(), 8);
}

TEST_F(PushButtons, ContactTiming) {
  struct Tcase {
    int32_t duration, bouncing;
    const char* trace;
  } cases[] = {
      {10, 4, "110011111100"},                     // open at 2 ms, closed again at 4, released at 10
      {0, 0, "000"},                               // released at the first millisecond tick
      {5, 0, "1111100"},       {5, 1, "1111100"},  // 1 ms: no bounce
      {6, 20, "11111100"},                         // the release comes before the bounce
  };
  for (const Tcase& c : cases) {
    auto& b = add<Tdevice_PUSH_switch>(30);
    b.duration = c.duration;
    b.bouncing = c.bouncing;
    run_ms(2);
    b.click(0);
    EXPECT_EQ(contact_trace(*this, b, 0, int(std::string(c.trace).size())), c.trace) << c.duration << "/" << c.bouncing;
    EXPECT_FALSE(b.buttons[0].down);
    circuit().free_devices();
  }
}

TEST_F(PushButtons, ClickBetweenMillisecondTicks) {
  auto& b = add<Tdevice_PUSH_switch>(30);
  b.duration = 3;
  b.bouncing = 4;
  run_ticks(50);
  b.click(0);
  run_ticks(50);  // the first millisecond tick after the click: t + 1
  EXPECT_EQ(contact_trace(*this, b, 0, 4), "1000");
}

TEST_F(PushButtons, ClickOnADownButtonRestartsItsTime) {
  auto& b = add<Tdevice_PUSH_switch>(30);
  b.duration = 4;
  b.click(0);
  EXPECT_EQ(contact_trace(*this, b, 0, 2), "11");
  b.click(0);
  EXPECT_TRUE(b.buttons[0].down);
  EXPECT_EQ(contact_trace(*this, b, 0, 5), "11110");
}

TEST_F(PushButtons, UpperOnGroundAndRemovedButtons) {
  auto& b = add<Tdevice_PUSH_switch>(30);
  b.set_button_count(5);
  b.duration = 50;
  connect(1, 0, 0, 0);
  b.click(4);
  run_ms(3);
  EXPECT_EQ(b.pins[6].state, state_weak_low);
  EXPECT_EQ(b.pins[3].state, state_low);
  b.set_button_count(2);
  connect(1, 1, 0, 1);
  run_ms(3);
  EXPECT_EQ(b.pins[3].state, state_high);      // open button: the lower input
  EXPECT_EQ(b.pins[6].state, state_weak_low);  // removed: keeps its last state
  EXPECT_FALSE(b.buttons[4].down);
}

TEST_F(PushButtons, LoadedDownButtonGoesUpAtTheFirstTick) {
  auto& b = add<Tdevice_PUSH_switch>(30);
  b.presets_from_file({"1", "2", "2", "11", "", "", "", "", "", "", "", "", "100", "0"});
  EXPECT_TRUE(b.buttons[1].down);
  EXPECT_FALSE(b.buttons[1].closed);
  run_ms(2);
  EXPECT_FALSE(b.buttons[1].down);
  EXPECT_EQ(b.pins[3].state, state_low);
}

}  // namespace
