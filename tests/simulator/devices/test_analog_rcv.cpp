#include "circuit.h"
#include "dev_analog_rcv.h"
#include "device_factory.h"
#include "host.h"

#include <gtest/gtest.h>

namespace {

class AnalogRcvTest : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    set_host(&recorder);
    simulation_dt = 1.0 / 100000;
    ASSERT_TRUE(create_device(circuit(), 18));
    ASSERT_TRUE(create_device(circuit(), 18));
    a = dynamic_cast<Tdevice_analog_RCV*>(circuit().device(1));
    b = dynamic_cast<Tdevice_analog_RCV*>(circuit().device(2));
    ASSERT_TRUE(a && b);
  }
  void TearDown() override {
    circuit().free_devices();
    set_host(nullptr);
  }
  void tick() {
    for (int i = 1; i <= circuit().device_count; ++i) circuit().devices[i]->execute1();
    for (int i = 1; i <= circuit().device_count; ++i) circuit().devices[i]->execute2();
  }
  Trecording_host recorder;
  Tdevice_analog_RCV* a = nullptr;
  Tdevice_analog_RCV* b = nullptr;
};

TEST_F(AnalogRcvTest, EnterTakesTheGrid) {
  a->cells[0] = {"1000", "100", "2.5"};
  a->grid_edited();
  EXPECT_TRUE(a->changes_pending);
  a->apply_grid();
  EXPECT_FALSE(a->changes_pending);
  EXPECT_EQ(a->pins[0].resistance, 1000);
  EXPECT_DOUBLE_EQ(a->pins[0].conductance, 0.001);
  EXPECT_DOUBLE_EQ(a->pins[0].capacitance, 100);
  EXPECT_EQ(a->pins[0].drive, 512);
}

TEST_F(AnalogRcvTest, ZeroOrTextEmptiesTheCell) {
  struct Tcase {
    std::array<std::string, 3> typed;
    std::array<std::string, 3> kept;
  };
  const Tcase cases[] = {
      {{"0", "0", "0"}, {"", "", ""}},
      {{"abc", "x", "1,5"}, {"", "", ""}},
      {{"470", "0.5", "5"}, {"470", "0.5", "5"}},
  };
  for (const Tcase& c : cases) {
    a->cells[0] = c.typed;
    a->apply_grid();
    EXPECT_EQ(a->cells[0], c.kept);
  }
  a->cells[0] = {"0", "", ""};
  a->apply_grid();
  EXPECT_EQ(a->pins[0].conductance, 0);
}

TEST_F(AnalogRcvTest, RcNodeWithAPartnerUpdatesOncePerTick) {
  // 1024 through 1000 ohm with 100 nF against 0 through 1000 ohm: target 512,
  // Rp 500 ohm, k = 1e-5 / (500 * 1e-7) = 0.2.
  a->cells[0] = {"1000", "100", "5"};
  a->apply_grid();
  b->cells[0] = {"1000", "", ""};
  b->apply_grid();
  ASSERT_EQ(circuit().connect_input(a->pins[0], 2, 0), Tcircuit::Tconnect::done);
  ASSERT_EQ(b->pins[0].connection, &a->pins[0]);
  const int expected[] = {102, 184, 250, 302};  // 102.4, 184.32, 249.86, 302.28
  for (int v : expected) {
    tick();
    EXPECT_EQ(a->pins[0].state, v);
    EXPECT_EQ(b->pins[0].state, v);
  }
}

TEST_F(AnalogRcvTest, OnlyShownRowsAreUpdated) {
  a->cells[1] = {"1000", "", "5"};
  a->pins[1].connection = &b->pins[0];
  a->pins[1].drive = 1024;
  a->pins[1].resistance = 1000;
  a->execute2();
  EXPECT_EQ(a->pins[1].state, 0);
  a->pins[1].connection = nullptr;
}

TEST_F(AnalogRcvTest, ConnectingBeyondTheRowsExtendsThem) {
  a->lay_out_rows(2);
  a->update_connection(3, 2, 0);
  EXPECT_EQ(a->rows_shown, 4);
  EXPECT_EQ(a->markers[3].brush, colour_blue);
  EXPECT_EQ(a->markers[3].hint, "Analog R-C-V(2) - RCV 1");
  a->update_connection(3, -1, 0);
  a->lay_out_rows(2);
  EXPECT_EQ(a->rows_shown, 2);
  a->update_connection(2, 2, 1);
  EXPECT_EQ(a->rows_shown, 3);
  EXPECT_FALSE(a->remove_row());
  // The reader passes -1 for every unwired pin: the rows stay.
  for (int p = 0; p < 8; ++p)
    if (p != 2) a->update_connection(p, -1, 0);
  EXPECT_EQ(a->rows_shown, 3);
  EXPECT_EQ(a->window_height, 25 + 17 * 3 + 3 + 24);
}

TEST_F(AnalogRcvTest, ParametersRoundTrip) {
  a->lay_out_rows(2);
  a->window_width = 240;
  a->cells[0] = {"1000", "100", "5"};
  a->cells[1] = {"220", "", "2.5"};
  a->apply_grid();
  std::vector<std::string> list;
  a->presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", std::to_string(a->window_height), "240", "2", "1000", "100",
                                            "5", "220", "", "2.5"}));
  list.resize(29, " ");
  Tdevice_analog_RCV copy(4, 18);
  copy.presets_from_file(list);
  EXPECT_EQ(copy.rows_shown, 2);
  EXPECT_EQ(copy.window_width, 240);
  EXPECT_EQ(copy.pins[1].resistance, 220);
  EXPECT_EQ(copy.pins[1].drive, 512);
  EXPECT_EQ(copy.cells[1][1], "");
  // A missing rows item leaves the rows; missing sizes keep the current ones.
  copy.presets_from_file({"1", "2"});
  EXPECT_EQ(copy.rows_shown, 2);
  EXPECT_EQ(copy.window_width, 240);
}

}  // namespace
