#include "base/ini.h"
#include "circuit.h"
#include "dev_analog_net.h"
#include "dev_analog_rcv.h"
#include "dev_photospectrometer.h"
#include "dev_stepper_motor.h"
#include "device_factory.h"
#include "host.h"
#include "sim_file.h"

#include <gtest/gtest.h>

namespace {

class DevicesCFiles : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    set_host(&recorder);
  }
  void TearDown() override {
    circuit().free_devices();
    set_host(nullptr);
  }
  template <class T>
  T& add(int32_t type) {
    EXPECT_TRUE(create_device(circuit(), type));
    return dynamic_cast<T&>(*circuit().devices[circuit().device_count]);
  }
  void reload() {
    base::Tini_document doc;
    write_circuit(doc, circuit());
    circuit().free_devices();
    const Tcircuit_read read = read_circuit(doc, circuit(),
                                            [](int32_t type) { return create_device(circuit(), type); });
    EXPECT_TRUE(read.complete);
  }
  template <class T>
  T& at(int32_t i) {
    return dynamic_cast<T&>(*circuit().devices[i]);
  }
  Trecording_host recorder;
};

TEST_F(DevicesCFiles, CircuitRoundTrip) {
  auto& net = add<Tdevice_analog_NET>(19);
  auto& rcv = add<Tdevice_analog_RCV>(18);
  auto& motor = add<Tdevice_stepper_motor>(11);
  auto& photo = add<Tdevice_photospectrometer>(17);
  rcv.lay_out_rows(3);
  rcv.cells[0] = {"1000", "100", "5"};
  rcv.cells[2] = {"470", "", "2.5"};
  rcv.apply_grid();
  ASSERT_EQ(circuit().connect_input(net.pins[1], 2, 0), Tcircuit::Tconnect::done);
  net.lay_out_rows(3);
  net.label_text = "bus";
  motor.reduction_text = "27";
  motor.switch_texts = {"10", "20", "30", "40", "50", "60"};
  motor.apply_settings();
  ASSERT_EQ(circuit().connect_input(motor.pins[0], 0, 5), Tcircuit::Tconnect::done);
  photo.sequence = {"1,5,1", "0,50"};
  photo.linear = true;
  photo.grid[1][3] = "620 nm";
  ASSERT_EQ(circuit().connect_input(photo.pins[3], 3, 7), Tcircuit::Tconnect::done);

  reload();
  ASSERT_EQ(circuit().device_count, 4);
  auto& net2 = at<Tdevice_analog_NET>(1);
  auto& rcv2 = at<Tdevice_analog_RCV>(2);
  EXPECT_EQ(net2.rows_shown, 3);  // the unwired pins read from the file do not open all rows
  EXPECT_EQ(net2.label_text, "bus");
  EXPECT_EQ(net2.pins[1].connection, &rcv2.pins[0]);
  EXPECT_EQ(rcv2.pins[0].connection, &net2.pins[1]);
  EXPECT_EQ(rcv2.rows_shown, 3);
  EXPECT_EQ(rcv2.pins[0].resistance, 1000);
  EXPECT_DOUBLE_EQ(rcv2.pins[0].capacitance, 100);
  EXPECT_EQ(rcv2.pins[2].drive, 512);
  EXPECT_EQ(rcv2.markers[0].brush, colour_blue);
  auto& motor2 = at<Tdevice_stepper_motor>(3);
  EXPECT_EQ(motor2.reduction, 27);
  EXPECT_EQ(motor2.limits[5], 60);
  EXPECT_EQ(motor2.pins[0].connection->name, "Vpos Analog");
  EXPECT_EQ(motor2.markers[0].brush, colour_yellow);
  auto& photo2 = at<Tdevice_photospectrometer>(4);
  EXPECT_EQ(photo2.sequence, (std::vector<std::string>{"1,5,1", "0,50,"}));
  EXPECT_TRUE(photo2.linear);
  EXPECT_EQ(photo2.grid[1][3], "620 nm");
  EXPECT_EQ(photo2.pins[3].connection, &motor2.pins[7]);
  EXPECT_EQ(photo2.markers[3].hint, "Stepper Motor(3) - Pos Max");
}

}  // namespace
