#include "dev_dipswitch.h"
#include "dev_ledbar.h"
#include "device_common.h"
#include "device_fixture.h"

#include <memory>

namespace {

// A processor that knows "count" (bank 1, register 0x20) and "flags" (bank 0, 0x21).
class Tvar_mcu : public tMCU_device {
public:
  Tvar_mcu(int32_t index, int32_t type) : tMCU_device(index, type, 1) {}
  void find_variable(const std::string& n, int32_t& bank, int32_t& address) override {
    bank = -1;
    if (n == "count") bank = 1, address = 0x20;
    if (n == "flags") bank = 0, address = 0x21;
  }
  int32_t signal_value(int32_t bank, int32_t address) override { return bank * 1000 + address; }
};

// A byte device with pin 0 bindable, as the byte devices do it.
class Tbyte_device : public Tdevice {
public:
  Tbyte_device(int32_t index, int32_t type) : Tdevice(index, type, 2) {
    for (tio_pin& p : pins) p.resistance = -1;
  }
  void link_by_name(int32_t pin, int32_t m, const std::string& name) override { bind_pin(pins[size_t(pin)], m, name); }
  void timing_changed() override { resolve_bindings(*this, {0}); }
  void device_deleted(int32_t deleted) override { renumber_bindings(*this, {0}, deleted); }
};

using DeviceCommon = Device_circuit;

TEST_F(DeviceCommon, ParameterItemsReadDefaultsAndTextsLoseCommas) {
  const std::vector<std::string> list{"10", "", "x7", "$1F", "-3"};
  struct Tcase {
    size_t item;
    int32_t expected;
  } cases[] = {{0, 10}, {1, 55}, {2, 55}, {3, 31}, {4, -3}, {9, 55}};
  for (const Tcase& c : cases) EXPECT_EQ(param_int(list, c.item, 55), c.expected) << c.item;
  EXPECT_EQ(param_text(list, 7, "dflt"), "dflt");
  EXPECT_EQ(without_commas("a,b,,c"), "abc");
  EXPECT_EQ(device_caption("Switches", 3), "Switches [3]");
}

TEST_F(DeviceCommon, HintsNameTheSourceAndFollowRenumbering) {
  add<Tdevice_DIPswitch>(9);
  add<Tdevice_DIPswitch>(9);
  auto& bar = add<Tdevice_LEDbar>(6);
  connect(3, 0, 2, 2);
  EXPECT_EQ(connection_hint(bar.pins[0]), "DIP Switches(2) - Switch 1");
  EXPECT_EQ(connection_colour(bar.pins[0]), marker_connected);
  EXPECT_EQ(connection_hint(bar.pins[1]), "NOT connected");
  EXPECT_EQ(connection_colour(bar.pins[1]), marker_not_connected);
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(connection_hint(bar.pins[0]), "DIP Switches(1) - Switch 1");
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(connection_hint(bar.pins[0]), "NOT connected");
}

TEST_F(DeviceCommon, ConnectionToAPinThatDoesNotExistIsCleared) {
  auto& bar = add<Tdevice_LEDbar>(6);
  bar.update_connection(0, 0, 1);
  ASSERT_NE(bar.pins[0].connection, nullptr);
  // A stale index (a file naming a device that is not there) leaves no
  // dangling source behind.
  bar.update_connection(0, 7, 3);
  EXPECT_EQ(bar.pins[0].connection, nullptr);
  bar.update_connection(0, -2, 0);
  EXPECT_EQ(bar.pins[0].connection, nullptr);
}

TEST_F(DeviceCommon, NamedBindingFollowsTheProcessorAcrossDeletes) {
  Tcircuit& c = circuit();
  ASSERT_TRUE(c.append(std::make_unique<Tvar_mcu>(1, 2)));
  ASSERT_TRUE(c.append(std::make_unique<Tbyte_device>(2, 99)));
  ASSERT_TRUE(c.append(std::make_unique<Tvar_mcu>(3, 2)));
  ASSERT_TRUE(c.append(std::make_unique<Tbyte_device>(4, 99)));
  auto& near = *c.devices[2];
  auto& far = *c.devices[4];
  c.link_input_by_name(near, 0, 3, "count");
  c.link_input_by_name(far, 0, 3, "count");
  near.timing_changed();
  EXPECT_TRUE(pin_bound(near.pins[0]));
  EXPECT_EQ(bound_processor(near.pins[0]), 3);
  EXPECT_EQ(near.pins[0].resistance, 1);
  EXPECT_EQ(near.pins[0].drive, 0x20);
  EXPECT_EQ(bound_value(near.pins[0]), 1032);
  EXPECT_EQ(binding_hint(near.pins[0]), "count");

  // Deleting device 1 moves processor 3 to 2; the name stays.
  ASSERT_TRUE(c.delete_device(1));
  EXPECT_EQ(bound_processor(near.pins[0]), 2);
  EXPECT_EQ(near.pins[0].name, "count");
  EXPECT_EQ(bound_value(near.pins[0]), 1032);
  // Deleting the processor unbinds the pin.
  ASSERT_TRUE(c.delete_device(2));
  EXPECT_FALSE(pin_bound(near.pins[0]));
  EXPECT_EQ(binding_hint(near.pins[0]), "NOT connected");
  EXPECT_EQ(bound_value(near.pins[0]), 0);
  EXPECT_FALSE(pin_bound(far.pins[0]));
}

TEST_F(DeviceCommon, UnknownNameOrNegativeProcessorUnbinds) {
  Tcircuit& c = circuit();
  ASSERT_TRUE(c.append(std::make_unique<Tvar_mcu>(1, 2)));
  ASSERT_TRUE(c.append(std::make_unique<Tbyte_device>(2, 99)));
  auto& dev = *c.devices[2];
  c.link_input_by_name(dev, 0, 1, "flags");
  dev.timing_changed();
  EXPECT_EQ(dev.pins[0].resistance, 0);
  EXPECT_EQ(dev.pins[0].drive, 0x21);
  c.link_input_by_name(dev, 0, 1, "nosuch");
  EXPECT_FALSE(pin_bound(dev.pins[0]));
  c.link_input_by_name(dev, 0, 1, "flags");
  c.link_input_by_name(dev, 0, -1, "flags");
  EXPECT_FALSE(pin_bound(dev.pins[0]));
}

}  // namespace
