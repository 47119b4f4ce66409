#include "circuit.h"
#include "dev_analog_net.h"
#include "dev_analog_rcv.h"
#include "device_factory.h"
#include "host.h"

#include <gtest/gtest.h>

namespace {

// An analog net (device 1) and an R-C-V device (device 2) whose rows are
// the sources of the net.
class AnalogNetTest : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    set_host(&recorder);
    simulation_dt = 1.0 / 100000;
    ASSERT_TRUE(create_device(circuit(), 19));
    ASSERT_TRUE(create_device(circuit(), 18));
    net = dynamic_cast<Tdevice_analog_NET*>(circuit().device(1));
    rcv = dynamic_cast<Tdevice_analog_RCV*>(circuit().device(2));
    ASSERT_TRUE(net && rcv);
  }
  void TearDown() override {
    circuit().free_devices();
    set_host(nullptr);
  }
  // Row r of the R-C-V device as a source on net pin `net_pin`.
  void source(int r, const std::string& R, const std::string& C, const std::string& V, int net_pin) {
    rcv->lay_out_rows(std::max(rcv->rows_shown, r + 1));
    rcv->cells[r] = {R, C, V};
    rcv->apply_grid();
    ASSERT_EQ(circuit().connect_input(net->pins[net_pin], 2, r), Tcircuit::Tconnect::done);
  }
  void tick() {
    for (int i = 1; i <= circuit().device_count; ++i) circuit().devices[i]->execute1();
    for (int i = 1; i <= circuit().device_count; ++i) circuit().devices[i]->execute2();
  }
  Trecording_host recorder;
  Tdevice_analog_NET* net = nullptr;
  Tdevice_analog_RCV* rcv = nullptr;
};

TEST_F(AnalogNetTest, MillmanNodeWithoutCapacitance) {
  struct Tcase {
    const char* v1;
    const char* r1;
    const char* v2;
    const char* r2;
    int node, load1, load2;
  };
  // 5 V is the supply, 1024 on the pin scale.
  const Tcase cases[] = {
      {"5", "1000", "0", "1000", 512, 1000, 1000},
      {"3.90625", "100", "0", "300", 600, 300, 100},  // 800 through 100 ohm, 0 through 300 ohm
  };
  for (const Tcase& c : cases) {
    source(0, c.r1, "", c.v1, 0);
    source(1, c.r2, "", c.v2, 1);
    tick();
    EXPECT_EQ(net->pins[0].state, c.node);
    EXPECT_EQ(net->pins[1].state, c.node);
    EXPECT_EQ(rcv->pins[0].state, c.node);
    EXPECT_EQ(rcv->pins[1].state, c.node);
    EXPECT_EQ(net->pins[0].resistance, c.load1);
    EXPECT_EQ(net->pins[1].resistance, c.load2);
  }
}

TEST_F(AnalogNetTest, TwoEqualSourcesMeetHalfWay) {
  source(0, "1000", "", "5", 0);
  source(1, "1000", "", "0", 1);
  rcv->pins[0].drive = 1000;
  tick();
  EXPECT_EQ(net->pins[0].state, 500);
  EXPECT_EQ(net->pins[1].state, 500);
}

TEST_F(AnalogNetTest, CapacitanceFiltersTheNodeByTheFactorPerTick) {
  // One source of 1024 through 1000 ohm with 100 nF: k = 1e-5 * 0.001 / 1e-7 = 0.1.
  source(0, "1000", "100", "5", 0);
  const int expected[] = {102, 195, 278};  // 102.4, 194.56, 277.5
  for (int v : expected) {
    tick();
    EXPECT_EQ(net->pins[0].state, v);
  }
  // A tick as long as the time constant moves straight to the target.
  simulation_dt = 1e-3;
  tick();
  EXPECT_EQ(net->pins[0].state, 1024);
  EXPECT_EQ(net->pins[0].resistance, 0);  // a single source: no rest of the net
  EXPECT_DOUBLE_EQ(net->pins[0].capacitance, 0);
}

TEST_F(AnalogNetTest, SourcesTheNetComputedAreNotUpdatedAgain) {
  source(0, "1000", "", "5", 0);
  source(1, "1000", "", "0", 1);
  net->execute1();
  EXPECT_TRUE(rcv->pins[0].analog_valid);
  rcv->execute2();
  EXPECT_FALSE(rcv->pins[0].analog_valid);
  EXPECT_EQ(rcv->pins[0].state, 512);
}

TEST_F(AnalogNetTest, PinsOfHiddenRowsTakeNoPart) {
  source(0, "1000", "", "5", 0);
  // Wired behind the net's back, outside the shown row.
  net->pins[2].connection = &rcv->pins[1];
  rcv->cells[1] = {"1000", "", "0"};
  rcv->lay_out_rows(2);
  rcv->apply_grid();
  net->rows_shown = 1;
  net->execute1();
  EXPECT_EQ(net->pins[0].state, 1024);
  net->pins[2].connection = nullptr;
}

TEST_F(AnalogNetTest, NothingWiredDoesNothing) {
  net->pins[0].state = 7;
  EXPECT_TRUE(net->execute1());
  EXPECT_EQ(net->pins[0].state, 7);
}

TEST_F(AnalogNetTest, ConnectingBeyondTheRowsExtendsThem) {
  for (int pin : {2, 3}) {
    net->lay_out_rows(1);
    net->update_connection(pin, -1, 0);
    net->lay_out_rows(1);
    net->update_connection(pin, 2, 0);
    EXPECT_EQ(net->rows_shown, 2) << pin;
    EXPECT_EQ(net->markers[pin].brush, colour_blue);
    EXPECT_EQ(net->markers[pin].hint, "Analog R-C-V(2) - RCV 1");
    net->update_connection(pin, -1, 0);
    EXPECT_EQ(net->markers[pin].brush, colour_navy);
    EXPECT_EQ(net->markers[pin].hint, "NOT connected");
  }
}

TEST_F(AnalogNetTest, UnwiredPinsFromTheFileLeaveTheRows) {
  net->lay_out_rows(2);
  for (int pin = 0; pin < 16; ++pin) net->update_connection(pin, -1, 0);
  EXPECT_EQ(net->rows_shown, 2);
}

TEST_F(AnalogNetTest, RowsShrinkOnlyOntoAnUnwiredRow) {
  net->update_connection(3, 2, 0);
  ASSERT_EQ(net->rows_shown, 2);
  EXPECT_FALSE(net->remove_row());
  EXPECT_EQ(net->rows_shown, 2);
  EXPECT_TRUE(net->add_row());
  EXPECT_TRUE(net->remove_row());
  EXPECT_EQ(net->rows_shown, 2);
  for (int r = 2; r < 9; ++r) net->add_row();
  EXPECT_EQ(net->rows_shown, 8);
  EXPECT_FALSE(net->add_row());
}

TEST_F(AnalogNetTest, ParametersKeepRowsAndLabel) {
  net->lay_out_rows(3);
  net->label_text = "node, A";
  std::vector<std::string> list;
  net->presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "3", "node A"}));
  Tdevice_analog_NET copy(5, 19);
  copy.presets_from_file(list);
  EXPECT_EQ(copy.rows_shown, 3);
  EXPECT_EQ(copy.label_text, "node A");
  for (const char* bad : {" ", "abc", "0", "9"}) {
    copy.presets_from_file({"100", "100", bad, ""});
    EXPECT_EQ(copy.rows_shown, 3) << bad;
  }
}

TEST_F(AnalogNetTest, DeleteRetitlesAndRenumbersHints) {
  Trecording_window win;
  rcv->window = &win;
  net->update_connection(0, 2, 0);
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(win.caption, "R-C-V [1]");
  EXPECT_EQ(rcv->markers[0].hint, "NOT connected");
  rcv->window = &no_window;
}

}  // namespace
