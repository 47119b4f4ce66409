#include "pin_levels.h"

#include <gtest/gtest.h>

namespace {
struct Tpair {
  Tdevice a{1, 6, 1}, b{2, 6, 1};
  tio_pin& pa() { return a.pins[0]; }
  tio_pin& pb() { return b.pins[0]; }
};
}  // namespace

TEST(PinLevels, UnconnectedReadsOwnStateMapped) {
  Tdevice d(1, 6, 1);
  struct {
    int32_t state, level;
  } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 1}, {700, 700}, {-3, -3}};
  for (auto& c : cases) {
    d.pins[0].state = c.state;
    EXPECT_EQ(digital_input_level(d.pins[0]), c.level) << c.state;
  }
}

TEST(PinLevels, TristatePairsReadTheWiredLevel) {
  struct {
    int32_t sa, sb, level;
  } cases[] = {{0, 1, 0}, {1, 0, 0}, {3, 4, 1}, {4, 3, 1}, {2, 3, 0}, {1, 2, 1}, {4, 4, 1}, {2, 4, 0}};
  for (auto& c : cases) {
    Tpair t;
    t.pa().kind = t.pb().kind = pin_tristate;
    t.pa().connection = &t.pb();
    t.pb().connection = &t.pa();
    t.pa().state = c.sa;
    t.pb().state = c.sb;
    EXPECT_EQ(digital_input_level(t.pa()), c.level) << c.sa << "," << c.sb;
    EXPECT_EQ(digital_input_level(t.pb()), c.level) << c.sa << "," << c.sb;
  }
}

TEST(PinLevels, InputFromAnalogOutputReadsTheValue) {
  Tpair t;
  t.pb().kind = pin_analog_out;
  t.pb().state = 1024;
  t.pa().connection = &t.pb();
  EXPECT_EQ(digital_input_level(t.pa()), 1024);
  // An input on a released output reads the weak level.
  t.pb().kind = pin_digital_out;
  t.pb().state = state_released;
  EXPECT_EQ(digital_input_level(t.pa()), 1);
  // A bidirectional link with an analog end reads the source's state.
  t.pa().kind = pin_tristate;
  t.pb().kind = pin_analog_bidir;
  t.pb().state = 512;
  t.pb().connection = &t.pa();
  EXPECT_EQ(digital_input_level(t.pa()), 512);
}

TEST(PinLevels, WiredTables) {
  // rows a = 0..4, columns b = 0..4
  const int32_t level[5][5] = {{0, 0, 0, 0, 0}, {0, 1, 1, 1, 1}, {0, 1, 0, 0, 0}, {0, 1, 0, 1, 1}, {0, 1, 0, 1, 1}};
  const int32_t strength[5][5] = {{0, 0, 0, 0, 0}, {0, 1, 1, 1, 1}, {0, 1, 2, 2, 2}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 3}};
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) {
      EXPECT_EQ(wired_level(a, b), level[a][b]) << a << "," << b;
      EXPECT_EQ(wired_strength(a, b), strength[a][b]) << a << "," << b;
    }
}

TEST(AnalogNode, TargetsAndFilter) {
  simulation_dt = 1e-5;
  {  // unconnected: own drive, flag cleared
    Tdevice d(1, 18, 1);
    d.pins[0].drive = 300;
    d.pins[0].analog_valid = true;
    EXPECT_EQ(analog_node_update(d.pins[0]), 300);
    EXPECT_FALSE(d.pins[0].analog_valid);
  }
  {  // both resistances 0: the source's drive
    Tpair t;
    t.pa().connection = &t.pb();
    t.pa().drive = 100;
    t.pb().drive = 900;
    EXPECT_EQ(analog_node_update(t.pa()), 900);
    EXPECT_EQ(t.pb().state, 900);
    EXPECT_TRUE(t.pa().analog_valid && t.pb().analog_valid);
  }
  {  // divider of two 100k: 512, Rp 50k; dt large moves straight to the target
    Tpair t;
    t.pa().connection = &t.pb();
    t.pa().drive = 0;
    t.pb().drive = 1024;
    t.pa().resistance = t.pb().resistance = 100000;
    t.pa().capacitance = 1;  // nF: Rp*C = 50e-6 s
    EXPECT_EQ(analog_node_update(t.pa(), 1e-3), 512);
    EXPECT_DOUBLE_EQ(t.pb().node_value, 512);
    // one step of 5e-6 s moves a tenth of the way back towards 1024 from 512
    t.pa().drive = 1024;
    EXPECT_EQ(analog_node_update(t.pa(), 5e-6), 563);  // 512 + 512*0.1 = 563.2
    EXPECT_DOUBLE_EQ(t.pa().node_value, 563.2);
  }
  {  // no capacitance: the target, node values untouched
    Tpair t;
    t.pa().connection = &t.pb();
    t.pa().resistance = 1;
    t.pb().resistance = 3;
    t.pa().drive = 0;
    t.pb().drive = 1000;
    t.pa().node_value = 7;
    EXPECT_EQ(analog_node_update(t.pa()), 250);
    EXPECT_EQ(t.pa().node_value, 7);
  }
  {  // a halfway target rounds to even
    Tpair t;
    t.pa().connection = &t.pb();
    t.pa().resistance = t.pb().resistance = 10;
    t.pa().drive = 0;
    t.pb().drive = 5;
    EXPECT_EQ(analog_node_update(t.pa()), 2);
  }
}

TEST(DimColor, Table) {
  struct {
    int32_t in, out;
  } cases[] = {{0x0000FF, 102},
               {0xFF0000, 204 << 16},
               {0xFFFFFF, 102 | 102 << 8 | 102 << 16},
               {0x00FF00, 204 << 8},
               {0x00FFFF, 102 | 102 << 8},
               {0x80FF00, 204 << 8 | 51 << 16},
               {0, 0}};
  for (auto& c : cases) EXPECT_EQ(dim_color(c.in), c.out) << std::hex << c.in;
}

TEST(StoredPaths, ExpandAgainstTheProgramFolder) {
  app_directory = "/opt/Bench/";
  EXPECT_EQ(relative_path("/opt/Bench/Examples/Blink.jss"), "Examples/Blink.jss");
  EXPECT_EQ(absolute_path("Examples\\Blink.jss"), "/opt/Bench/Examples/Blink.jss");
  EXPECT_EQ(absolute_path("ab"), "ab");
  EXPECT_EQ(absolute_path("/x/y.jss"), "/x/y.jss");
}
