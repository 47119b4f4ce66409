#include "dev_dipswitch.h"
#include "dev_keymatrix.h"
#include "dev_ledbar.h"
#include "dev_push_switch.h"
#include "device_fixture.h"
#include "sim_file.h"

namespace {

using DeviceFiles = Device_circuit;

// The kinds' parameter lists and connections survive the simulation file;
// the bar length comes back from the connections alone.
TEST_F(DeviceFiles, CircuitRoundTrip) {
  auto& dip = add<Tdevice_DIPswitch>(9);
  auto& bar = add<Tdevice_LEDbar>(6);
  auto& push = add<Tdevice_PUSH_switch>(30);
  auto& keys = add<Tdevice_Keymatrix>(7);
  dip.set_switch_count(4);
  dip.set_down(3, true);
  dip.names[1] = "two";
  bar.colours[5] = 0x00FF00;
  connect(2, 5, 1, 5);
  push.set_button_count(3);
  push.duration = 75;
  push.bouncing = 8;
  keys.set_layout(4, 4);
  keys.pull_up = false;
  connect(4, 2, 3, 4);
  dip.window_left = 250;

  base::Tini_document doc;
  write_circuit(doc, circuit());
  circuit().free_devices();
  const Tcircuit_read read = read_circuit(doc, circuit(), [](int32_t type) { return create_device(circuit(), type); });
  EXPECT_TRUE(read.complete);
  ASSERT_EQ(circuit().device_count, 4);

  auto& dip2 = dynamic_cast<Tdevice_DIPswitch&>(*circuit().devices[1]);
  EXPECT_EQ(dip2.switch_count(), 4);
  EXPECT_TRUE(dip2.down(3));
  EXPECT_FALSE(dip2.down(0));
  EXPECT_EQ(dip2.names[1], "two");
  EXPECT_EQ(dip2.window_left, 250);
  EXPECT_EQ(dip2.pins[0].connection->name, "Vpos");
  auto& bar2 = dynamic_cast<Tdevice_LEDbar&>(*circuit().devices[2]);
  EXPECT_EQ(bar2.colours[5], 0x00FF00);
  EXPECT_EQ(bar2.bar_length(), 6);
  EXPECT_EQ(bar2.pins[5].connection, &dip2.pins[5]);
  auto& push2 = dynamic_cast<Tdevice_PUSH_switch&>(*circuit().devices[3]);
  EXPECT_EQ(push2.button_count(), 3);
  EXPECT_EQ(push2.duration, 75);
  EXPECT_EQ(push2.bouncing, 8);
  auto& keys2 = dynamic_cast<Tdevice_Keymatrix&>(*circuit().devices[4]);
  EXPECT_EQ(keys2.columns(), 4);
  EXPECT_EQ(keys2.rows(), 4);
  EXPECT_FALSE(keys2.pull_up);
  EXPECT_EQ(keys2.pins[2].connection, &push2.pins[4]);
}

}  // namespace
