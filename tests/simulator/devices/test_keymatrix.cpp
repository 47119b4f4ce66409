#include "dev_keymatrix.h"
#include "device_common.h"
#include "device_fixture.h"
#include "pin_levels.h"

#include <memory>

namespace {

// A processor port stand-in: one tristate pin whose state the test sets.
class Tport : public Tdevice {
public:
  Tport(int32_t index, int32_t type) : Tdevice(index, type, 1) {
    name = "Port";
    pins[0].kind = pin_tristate;
    pins[0].state = state_released;
  }
  void update_connection(int32_t pin, int32_t d, int32_t p) override { apply_connection(*this, pin, d, p); }
};

class KeyMatrix : public Device_circuit {
protected:
  Tport& add_port() {
    const int32_t i = circuit().device_count + 1;
    EXPECT_TRUE(circuit().append(std::make_unique<Tport>(i, 99)));
    return static_cast<Tport&>(*circuit().devices[size_t(i)]);
  }
};

TEST_F(KeyMatrix, NewDeviceAndLayouts) {
  auto& m = add<Tdevice_Keymatrix>(7);
  EXPECT_EQ(m.name, "Key Matrix");
  EXPECT_EQ(m.caption(), "Key Matrix [1]");
  EXPECT_EQ(m.param_count, 7);
  EXPECT_EQ(m.param_description, "cols, rows, duration, bouncing, pullup");
  EXPECT_EQ(m.key_count(), 1);
  EXPECT_EQ(m.duration, 200);
  EXPECT_EQ(m.bouncing, 0);
  EXPECT_TRUE(m.pull_up);
  EXPECT_EQ(m.pins[24].name, "Line 25");
  struct Tcase {
    int32_t c, r, want_r, keys;
  } cases[] = {{3, 3, 3, 9}, {8, 8, 3, 24}, {5, 5, 5, 25}, {1, 8, 8, 8}, {0, 0, 1, 1}};
  for (const Tcase& c : cases) {
    m.set_layout(c.c, c.r);
    EXPECT_EQ(m.rows(), c.want_r) << c.c << "x" << c.r;
    EXPECT_EQ(m.key_count(), c.keys) << c.c << "x" << c.r;
  }
  m.set_layout(3, 3);
  EXPECT_EQ(m.row_line(4), 1);
  EXPECT_EQ(m.column_line(4), 4);
  EXPECT_EQ(m.pins[5].kind, pin_tristate);
  EXPECT_EQ(m.pins[6].kind, pin_digital_in);
  EXPECT_EQ(m.pins[0].state, state_weak_high);
}

TEST_F(KeyMatrix, ParameterList) {
  auto& m = add<Tdevice_Keymatrix>(7);
  m.set_layout(4, 2);
  m.duration = 30;
  m.pull_up = false;
  std::vector<std::string> list;
  m.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "4", "2", "30", "0", "N"}));
  struct Tcase {
    std::vector<std::string> items;
    int32_t c, r, duration, bouncing;
    bool pull_up;
  } cases[] = {
      {{"1", "2", "4", "2", "30", "5", "P"}, 4, 2, 30, 5, true},
      {{"1", "2"}, 3, 3, 100, 0, false},
      {{"1", "2", "2", "2", "x", "", "pull"}, 2, 2, 100, 0, false},
  };
  for (const Tcase& c : cases) {
    m.presets_from_file(c.items);
    EXPECT_EQ(m.columns(), c.c);
    EXPECT_EQ(m.rows(), c.r);
    EXPECT_EQ(m.duration, c.duration);
    EXPECT_EQ(m.bouncing, c.bouncing);
    EXPECT_EQ(m.pull_up, c.pull_up);
  }
}

TEST_F(KeyMatrix, ClosedKeyJoinsRowAndColumn) {
  auto& m = add<Tdevice_Keymatrix>(7);
  m.set_layout(3, 3);
  m.duration = 20;
  connect(1, 1, 0, 0);  // line 2 (row 1) held low
  run_ms(2);
  EXPECT_EQ(m.pins[4].state, state_weak_high);  // idle, pulled up
  m.click(4);
  run_ms(2);
  EXPECT_EQ(m.pins[1].state, state_low);
  EXPECT_EQ(m.pins[4].state, state_low);  // the column follows the row
  EXPECT_EQ(m.pins[3].state, state_weak_high);
  EXPECT_EQ(m.pins[0].state, state_weak_high);
  run_ms(20);
  EXPECT_FALSE(m.key_down[4]);
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(m.pins[4].state, state_weak_high);
}

TEST_F(KeyMatrix, PullDownIdleLinesDriveStrongLow) {
  auto& m = add<Tdevice_Keymatrix>(7);
  m.pull_up = false;
  m.set_layout(2, 2);
  m.click(3);
  run_ms(2);
  EXPECT_EQ(m.pins[0].state, state_weak_low);
  EXPECT_EQ(m.pins[1].state, state_low);
  EXPECT_EQ(m.pins[3].state, state_low);
}

TEST_F(KeyMatrix, KeyLetsGoOfALineTheProcessorReleased) {
  auto& m = add<Tdevice_Keymatrix>(7);
  Tport& row = add_port();
  m.set_layout(2, 2);
  m.duration = 50;
  connect(1, 0, 2, 0);  // a bidirectional pair
  ASSERT_EQ(row.pins[0].connection, &m.pins[0]);
  row.pins[0].state = state_low;
  m.click(0);  // row 0, column line 2
  run_ms(2);
  EXPECT_EQ(m.pins[2].state, state_low);
  row.pins[0].state = state_released;
  run_ms(2);
  EXPECT_EQ(m.pins[2].state, state_high);
  EXPECT_EQ(digital_input_level(row.pins[0]), 1);
}

TEST_F(KeyMatrix, PendingKeysAndTheRing) {
  auto& m = add<Tdevice_Keymatrix>(7);
  m.set_layout(5, 5);
  m.duration = 5;
  run_ms(2);
  EXPECT_TRUE(m.click(1));
  EXPECT_TRUE(m.click(2));  // same millisecond
  run_ms(2);
  // A click on a pending key keeps its timing.
  const uint32_t release = m.ring[0].release;
  EXPECT_FALSE(m.click(1));
  EXPECT_EQ(m.ring[0].release, release);
  EXPECT_EQ(m.pending(), 2);
  run_until_ms(release);
  run_ticks(1);               // the release tick
  EXPECT_EQ(m.pending(), 1);  // the first dropped at the release tick
  EXPECT_FALSE(m.key_down[2]);
  run_ticks(100);
  EXPECT_EQ(m.pending(), 0);  // the second one millisecond later
  // At most 24 keys pending; the 25th click is refused, loses nothing and
  // leaves its key up, since it would never be released.
  for (int32_t k = 0; k < 24; ++k) EXPECT_TRUE(m.click(k));
  EXPECT_FALSE(m.click(24));
  EXPECT_EQ(m.pending(), 24);
  EXPECT_FALSE(m.key_down[24]);
  run_ms(40);  // one slot dropped per millisecond
  EXPECT_EQ(m.pending(), 0);
  EXPECT_FALSE(m.key_down[0]);
}

TEST_F(KeyMatrix, BounceOpensOnce) {
  auto& m = add<Tdevice_Keymatrix>(7);
  m.duration = 8;
  m.bouncing = 4;
  connect(1, 0, 0, 0);
  m.click(0);
  std::string trace;
  for (int i = 0; i < 9; ++i) {
    run_ticks(100);
    trace += m.pins[1].state == state_low ? '1' : '0';
  }
  EXPECT_EQ(trace, "110011110");
}

}  // namespace
