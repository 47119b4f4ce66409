#include "circuit.h"
#include "pin_levels.h"
#include "host.h"

#include "support/test_dir.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(Device, NewPinsAndNames) {
  Tdevice d(3, 9, 2);
  EXPECT_EQ(d.name, "Device (type = 9)");
  ASSERT_EQ(d.pins.size(), 2u);
  EXPECT_EQ(d.pins[1].name, "Pinnr=2");
  EXPECT_EQ(d.pins[1].owner, &d);
  EXPECT_EQ(d.pins[1].index, 1);
  EXPECT_EQ(d.pins[0].connection, nullptr);
  EXPECT_EQ(d.next_outputs.size(), 2u);
  EXPECT_EQ(d.param_description, "parameters");
  EXPECT_EQ(d.base_param_count, 2);

  Tdevice none(1, 5, 0);
  EXPECT_TRUE(none.pins.empty());
  EXPECT_EQ(none.name, "");
}

TEST(Device, PresetsCarryTheWindowPlace) {
  Tdevice d(1, 6, 1);
  d.window_top = 12;
  d.window_left = 34;
  std::vector<std::string> list{"junk"};
  d.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"12", "34"}));
  d.presets_from_file({"7", "x"});
  EXPECT_EQ(d.window_top, 7);
  EXPECT_EQ(d.window_left, 100);
}

TEST(Device, PowerSupplyPins) {
  Tdevice_static_powersupply p;
  EXPECT_EQ(p.name, "Power Supply");
  struct {
    const char* name;
    uint8_t kind;
    int32_t state;
    int32_t level;
  } want[] = {{"Ground", 1, 0, 0}, {"Vpos", 1, 1, 1},     {"PullDown", 2, 2, 0},
              {"PullUp", 2, 3, 1}, {"TriState", 2, 3, 1}, {"Vpos Analog", 4, 1024, 1024}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(p.pins[i].name, want[i].name);
    EXPECT_EQ(p.pins[i].kind, want[i].kind);
    EXPECT_EQ(p.pins[i].state, want[i].state);
    Tdevice reader(1, 6, 1);
    reader.pins[0].connection = &p.pins[i];
    EXPECT_EQ(digital_input_level(reader.pins[0]), want[i].level) << want[i].name;
  }
}

TEST(Device, ClockActsOnlyWhenStrictlyGreater) {
  double saved = simulation_dt;
  simulation_dt = 0.5;
  Tdevice d(1, 4);
  d.clock_period = 1.0;
  EXPECT_FALSE(d.clock_tick());  // 0.5
  EXPECT_FALSE(d.clock_tick());  // 1.0 is not greater than 1.0
  EXPECT_TRUE(d.clock_tick());   // 1.5 -> 0.5
  EXPECT_DOUBLE_EQ(d.clock_time, 0.5);
  EXPECT_TRUE(d.clock_fired);
  EXPECT_FALSE(d.clock_tick());
  EXPECT_FALSE(d.clock_fired);
  simulation_dt = saved;
}

TEST(Device, ShapeSourceReadsTheMarkerNumber) {
  Tdevice src(1, 6, 3), dst(2, 6, 13);
  dst.pins[12].connection = &src.pins[2];
  int32_t d = 0, p = 0;
  shape_source(dst, "Shape_IO12", d, p);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(p, 2);
  shape_source(dst, "ShapeIOa12", d, p);
  EXPECT_EQ(d, 1);
  shape_source(dst, "Shape_IOx", d, p);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(p, -1);
  shape_source(dst, "Shape_IO3", d, p);  // no connection
  EXPECT_EQ(d, -1);
  shape_source(dst, "Shape_IO40", d, p);  // no such pin
  EXPECT_EQ(d, -1);
}

TEST(Device, WindowIsToldOfHelpAndDestruction) {
  Trecording_host rec;
  set_host(&rec);
  Trecording_window w;
  const auto docs = test_support::unique_test_dir("device_help");
  doc_directory = docs.string() + "/";
  std::ofstream(docs / "ledbar.htm") << "<html></html>";
  {
    Tdevice d(1, 6, 1);
    d.show_help("ledbar.htm");
    EXPECT_TRUE(rec.urls.empty());  // no window, no help page
    d.window = &w;
    d.show_help("ledbar.htm");
    d.presets_from_file({"1", "2"});
    // A page that is not there is named to the user instead.
    d.show_help("gone.htm");
  }
  EXPECT_EQ(rec.urls, (std::vector<std::string>{"file://" + doc_directory + "ledbar.htm"}));
  EXPECT_EQ(rec.messages, (std::vector<std::string>{"The help file \"" + doc_directory + "gone.htm\" is missing."}));
  std::filesystem::remove_all(docs);
  EXPECT_EQ(w.changes, 1);
  EXPECT_TRUE(w.destroyed);
  set_host(nullptr);
}
