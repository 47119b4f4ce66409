// The example device in circuits: the factory makes it from its row, the
// tick loop drives it, the simulation file keeps it with its wire.
#include "base/ini.h"
#include "dev_ledbar.h"
#include "device_fixture.h"
#include "example_kind.h"
#include "pin_levels.h"
#include "sim_file.h"

namespace {

class Inverter : public Device_circuit {
protected:
  Tdevice_inverter& add_inverter() {
    EXPECT_TRUE(create_device(circuit(), type_inverter, example_kinds));
    return dynamic_cast<Tdevice_inverter&>(*circuit().devices[circuit().device_count]);
  }
  enum : int32_t { ground = 0, vpos = 1 };
};

TEST_F(Inverter, TheFactoryMakesItFromItsRowOnly) {
  Tdevice_inverter& inverter = add_inverter();
  EXPECT_EQ(inverter.type_number, type_inverter);
  EXPECT_EQ(inverter.caption(), "Inverter [1]");
  EXPECT_STREQ(device_kind_of(type_inverter, example_kinds)->description, "inverter");
  // The program's own table does not hold it.
  EXPECT_FALSE(create_device(circuit(), type_inverter));
  EXPECT_EQ(rec.messages.back(), "Device number 40 doesn't exists");
  EXPECT_EQ(circuit().device_count, 1);
}

TEST_F(Inverter, DrivesTheOppositeOfItsInputOneTickLater) {
  Tdevice_inverter& inverter = add_inverter();
  auto& bar = add<Tdevice_LEDbar>(6);
  connect(1, Tdevice_inverter::pin_in, 0, vpos);
  connect(2, 0, 1, Tdevice_inverter::pin_out);
  run_ticks(1);
  EXPECT_EQ(inverter.pins[Tdevice_inverter::pin_out].state, state_low);
  EXPECT_FALSE(inverter.output_high());
  EXPECT_EQ(digital_input_level(bar.pins[0]), 0);
  connect(1, Tdevice_inverter::pin_in, 0, ground);
  run_ticks(1);
  EXPECT_TRUE(inverter.output_high());
  EXPECT_EQ(digital_input_level(bar.pins[0]), 1);
}

TEST_F(Inverter, TheSimulationFileKeepsItAndItsWire) {
  add_inverter();
  connect(1, Tdevice_inverter::pin_in, 0, vpos);
  base::Tini_document doc;
  write_circuit(doc, circuit());
  circuit().free_devices();
  const Tcircuit_read read = read_circuit(doc, circuit(),
                                          [](int32_t type) { return create_device(circuit(), type, example_kinds); });
  EXPECT_TRUE(read.complete);
  ASSERT_EQ(circuit().device_count, 1);
  auto& inverter = dynamic_cast<Tdevice_inverter&>(*circuit().devices[1]);
  EXPECT_EQ(inverter.pins[Tdevice_inverter::pin_in].connection, &circuit().power_supply().pins[vpos]);
}

}  // namespace
