#include "circuit_test_devices.h"
#include "device_factory.h"
#include "pic14_core.h"

#include <gtest/gtest.h>

namespace {

class Circuit_ops : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    set_host(&rec);
  }
  void TearDown() override {
    circuit().free_devices();
    set_host(nullptr);
  }
  void add(int32_t type, int n = 1) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(create_test_device(circuit(), type));
  }
  Trecording_host rec;
};

TEST_F(Circuit_ops, TristatePairsReferBothWaysAndOnePartnerOnly) {
  add(test_type_device, 3);
  Tcircuit& c = circuit();
  tio_pin& a = test_device(1).pins[2];
  tio_pin& b = test_device(2).pins[2];
  tio_pin& other = test_device(3).pins[2];
  EXPECT_EQ(c.connect_input(a, 2, 2), Tcircuit::Tconnect::done);
  EXPECT_EQ(a.connection, &b);
  EXPECT_EQ(b.connection, &a);

  // Device 3's tristate asks for b, which has a partner: refused with the
  // warning, and 3's own (absent) partner stays released.
  EXPECT_EQ(c.connect_input(other, 2, 2), Tcircuit::Tconnect::refused);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0], "Tristate connection point is already connected");
  EXPECT_EQ(other.connection, nullptr);
  EXPECT_EQ(b.connection, &a);

  // a moves to device 3: its old partner b lets go first.
  EXPECT_EQ(c.connect_input(a, 3, 2), Tcircuit::Tconnect::done);
  EXPECT_EQ(b.connection, nullptr);
  EXPECT_EQ(a.connection, &other);
  EXPECT_EQ(other.connection, &a);

  // Disconnecting releases both ends; -2 changes nothing.
  EXPECT_EQ(c.connect_input(a, -2, 0), Tcircuit::Tconnect::unchanged);
  EXPECT_EQ(a.connection, &other);
  EXPECT_EQ(c.connect_input(a, -1, 0), Tcircuit::Tconnect::done);
  EXPECT_EQ(a.connection, nullptr);
  EXPECT_EQ(other.connection, nullptr);
}

TEST_F(Circuit_ops, OneWayAndAnalogConnections) {
  add(test_type_device, 2);
  Tcircuit& c = circuit();
  Ttest_device& d1 = test_device(1);
  Ttest_device& d2 = test_device(2);
  // A digital input joined to a tristate: only the input refers.
  c.connect_input(d1.pins[0], 2, 2);
  EXPECT_EQ(d1.pins[0].connection, &d2.pins[2]);
  EXPECT_EQ(d2.pins[2].connection, nullptr);
  // An analog input may join a tristate that has a partner (no check).
  c.connect_input(d2.pins[2], 1, 2);
  EXPECT_EQ(c.connect_input(d2.pins[3], 1, 2), Tcircuit::Tconnect::done);
  EXPECT_TRUE(rec.messages.empty());
  // Analog bidirectional to an analog input: both refer.
  c.connect_input(d1.pins[4], 2, 3);
  EXPECT_EQ(d1.pins[4].connection, &d2.pins[3]);
  EXPECT_EQ(d2.pins[3].connection, &d1.pins[4]);
  // The power supply is a source like any other.
  c.connect_input(d1.pins[0], 0, 1);
  EXPECT_EQ(d1.pins[0].connection, &c.power_supply().pins[1]);
}

TEST_F(Circuit_ops, IndicesNamingNoPinAreRefused) {
  add(test_type_device);
  tio_pin& in = test_device(1).pins[0];
  for (auto [d, p] : {std::pair{5, 0}, {1, 9}, {1, -1}, {-3, 0}, {0, 6}}) {
    EXPECT_EQ(circuit().connect_input(in, d, p), Tcircuit::Tconnect::refused) << d << "," << p;
    EXPECT_EQ(in.connection, nullptr);
  }
}

TEST_F(Circuit_ops, LinkByNameAsksTheProcessor) {
  add(test_type_pic);
  add(test_type_device);
  Ttest_device& d = test_device(2);
  circuit().link_input_by_name(d, 0, 1, "counter");
  EXPECT_EQ(d.pins[0].state, -1);
  EXPECT_EQ(d.pins[0].name, "counter");
  circuit().link_input_by_name(d, 0, 1, "nothing");
  EXPECT_EQ(d.pins[0].state, 0);
  EXPECT_EQ(d.pins[0].name, "");
  // A device that is no processor links nothing.
  circuit().link_input_by_name(d, 1, 2, "counter");
  EXPECT_EQ(d.pins[1].state, 0);
}

TEST_F(Circuit_ops, DeleteRenumbersDevicesConnectionsAndProcessors) {
  add(test_type_pic);     // 1: PIC 1
  add(test_type_device);  // 2
  add(test_type_pic);     // 3: PIC 2
  add(test_type_device);  // 4
  add(test_type_pic);     // 5: PIC 3
  Tcircuit& c = circuit();
  Tdevice* pic2 = c.devices[3];
  Tdevice* pic3 = c.devices[5];
  Ttest_device& d4 = test_device(4);
  c.connect_input(d4.pins[0], 2, 1);  // from the device that goes
  c.connect_input(d4.pins[2], 0, 3);  // from the power supply
  d4.link_by_name(3, 5, "flags");     // to the last PIC
  ASSERT_TRUE(c.delete_device(2));
  EXPECT_EQ(c.device_count, 4);
  EXPECT_EQ(c.devices[2], pic2);
  EXPECT_EQ(c.devices[3], &d4);
  EXPECT_EQ(d4.index, 3);
  EXPECT_EQ(c.devices[4], pic3);
  EXPECT_EQ(c.devices[5], nullptr);
  EXPECT_EQ(d4.pins[0].connection, nullptr);
  EXPECT_EQ(d4.pins[2].connection, &c.power_supply().pins[3]);
  EXPECT_EQ(d4.pins[3].state, -4);
  EXPECT_EQ(d4.deleted, std::vector<int32_t>{2});
  EXPECT_EQ(c.pic_count, 3);

  // Deleting the first PIC moves the later ones up their list.
  ASSERT_TRUE(c.delete_device(1));
  EXPECT_EQ(c.pic_count, 2);
  EXPECT_EQ(c.pic_device(1), pic2);
  EXPECT_EQ(c.pic_device(2), pic3);
  EXPECT_EQ(dynamic_cast<tMCU_device*>(pic2)->mcu_number, 1);
  EXPECT_EQ(dynamic_cast<tMCU_device*>(pic3)->mcu_number, 2);
  EXPECT_EQ(c.pic_device(3), nullptr);
  EXPECT_EQ(d4.pins[3].state, -3);
  EXPECT_EQ(d4.deleted, (std::vector<int32_t>{2, 1}));

  // The linked processor itself goes: the pin is unlinked.
  ASSERT_TRUE(c.delete_device(3));
  EXPECT_EQ(d4.pins[3].state, 0);
  EXPECT_FALSE(c.delete_device(0));
  EXPECT_FALSE(c.delete_device(3));
}

TEST_F(Circuit_ops, ListsAndTableAreBounded) {
  for (int i = 0; i < 4; ++i) add(test_type_rcx);
  EXPECT_FALSE(create_test_device(circuit(), test_type_rcx));
  EXPECT_EQ(circuit().rcx_count, 4);
  EXPECT_EQ(circuit().device_count, 4);
  add(test_type_device, 16);
  EXPECT_FALSE(create_test_device(circuit(), test_type_device));
  EXPECT_FALSE(create_test_device(circuit(), test_type_pic));
  EXPECT_EQ(circuit().device_count, 20);
  EXPECT_EQ(circuit().pic_count, 0);
  // The factory says why a 21st device is not made.
  EXPECT_FALSE(create_device(circuit(), 2));
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].find("already holds 20 devices"), std::string::npos);
  EXPECT_EQ(circuit().device_count, 20);
}

TEST_F(Circuit_ops, FactoryRefusesUnknownAndUnbuiltTypes) {
  for (int32_t type : {0, 32, 1000, 3000, -1}) {
    rec.messages.clear();
    EXPECT_FALSE(create_device(circuit(), type));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Device number " + std::to_string(type) + " doesn't exists");
  }
  EXPECT_STREQ(device_kind_of(14)->class_name, "Tdevice_ADS1211");
  EXPECT_STREQ(device_kind_of(1500)->class_name, "TTest_DLL_device");
  EXPECT_STREQ(device_kind_of(2999)->class_name, "T_DLL_device_simple");
  for (int32_t type = 1; type <= 31; ++type) {
    if (device_kind_built(type)) continue;
    rec.messages.clear();
    EXPECT_FALSE(create_device(circuit(), type));
    ASSERT_EQ(rec.messages.size(), 1u) << type;
    EXPECT_NE(rec.messages[0].find("is not available"), std::string::npos);
  }
  EXPECT_EQ(circuit().device_count, 0);
}

TEST_F(Circuit_ops, FactoryMakesPicsAndEntersThemInTheirList) {
  add(test_type_device);
  ASSERT_TRUE(create_device(circuit(), 3));
  ASSERT_TRUE(create_device(circuit(), 2));
  Tcircuit& c = circuit();
  EXPECT_EQ(c.device_count, 3);
  ASSERT_EQ(c.pic_count, 2);
  EXPECT_EQ(static_cast<Tdevice*>(c.pic_list[0]), c.devices[2]);
  EXPECT_EQ(static_cast<Tdevice*>(c.pic_list[1]), c.devices[3]);
  EXPECT_EQ(c.devices[2]->type_number, 3);
  EXPECT_EQ(c.pic_list[1]->mcu_number, 2);
  EXPECT_TRUE(c.has_processor());
  ASSERT_TRUE(c.delete_device(2));
  ASSERT_EQ(c.pic_count, 1);
  EXPECT_EQ(static_cast<Tdevice*>(c.pic_list[0]), c.devices[2]);
  EXPECT_EQ(c.pic_list[0]->mcu_number, 1);
  EXPECT_EQ(c.pic_list[1], nullptr);
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(Circuit_ops, EveryPicTypeOfTheTableIsBuilt) {
  const std::pair<int32_t, const char*> types[] = {{2, "PIC16F628"},  {3, "PIC16F627"},  {24, "PIC16F873"},
                                                   {25, "PIC16F874"}, {26, "PIC16F876"}, {27, "PIC16F877"}};
  for (auto [type, name] : types) {
    ASSERT_TRUE(device_kind_built(type)) << type;
    ASSERT_TRUE(create_device(circuit(), type)) << type;
    EXPECT_EQ(circuit().devices[circuit().device_count]->name, name);
  }
  EXPECT_EQ(circuit().pic_count, 6);
  EXPECT_STREQ(device_kind_of(25)->class_name, "tPIC_16F877");
}

}  // namespace
