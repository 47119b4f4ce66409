// The device kinds in a simulation file: parameters, wires and named links
// survive a write and a read.
#include "device_common.h"
#include "dev_7segment.h"
#include "dev_byte_ledbar.h"
#include "dev_lcd.h"
#include "dev_rs232.h"
#include "device_bench.h"
#include "device_factory.h"
#include "pic14_coreform.h"
#include "sim_file.h"

namespace {
using Kinds_in_circuit_file = Tbench;

TEST_F(Kinds_in_circuit_file, DevicesRoundTrip) {
  ASSERT_TRUE(create_device(circuit(), 2));   // 1 PIC16F628
  ASSERT_TRUE(create_device(circuit(), 8));   // 2 LCD
  ASSERT_TRUE(create_device(circuit(), 22));  // 3 register LED bar
  ASSERT_TRUE(create_device(circuit(), 28));  // 4 seven-segment display
  ASSERT_TRUE(create_device(circuit(), 5));   // 5 RS232 terminal
  dynamic_cast<tPIC_14_coreform&>(*circuit().devices[1]).rebuild_watch_menu();
  auto& lcd = dynamic_cast<Tdevice_LCD&>(*circuit().devices[2]);
  auto& bar = dynamic_cast<Tdevice_byte_LEDbar&>(*circuit().devices[3]);
  auto& seg = dynamic_cast<Tdevice_7segment&>(*circuit().devices[4]);
  lcd.set_lines(3);
  circuit().connect_input(lcd.pins[5], 1, 3);
  circuit().link_input_by_name(bar, 0, 1, "TRISB");
  bar.set_colour(2, 65280);
  seg.set_digit_count(6);
  circuit().connect_input(seg.pins[9], 5, 1);  // the terminal's TxD
  base::Tini_document doc;
  write_circuit(doc, circuit());
  EXPECT_EQ(doc.read_string("D2", "IO6", ""), "1,3");
  EXPECT_EQ(doc.read_string("D3", "IO1", ""), "-1,TRISB");
  EXPECT_EQ(doc.read_string("D3", "IO2", "none"), "none");

  circuit().free_devices();
  const Tcircuit_read r = read_circuit(doc, circuit(), [](int32_t type) { return create_device(circuit(), type); });
  EXPECT_TRUE(r.complete);
  ASSERT_EQ(circuit().device_count, 5);
  auto& lcd2 = dynamic_cast<Tdevice_LCD&>(*circuit().devices[2]);
  auto& bar2 = dynamic_cast<Tdevice_byte_LEDbar&>(*circuit().devices[3]);
  auto& seg2 = dynamic_cast<Tdevice_7segment&>(*circuit().devices[4]);
  EXPECT_EQ(lcd2.lines, 3);
  ASSERT_NE(lcd2.pins[5].connection, nullptr);
  EXPECT_EQ(lcd2.pins[5].connection->owner->index, 1);
  EXPECT_EQ(lcd2.pins[5].connection->index, 3);
  EXPECT_EQ(bar2.pins[0].name, "TRISB");
  EXPECT_EQ(bound_processor(bar2.pins[0]), 1);
  EXPECT_EQ(bar2.colours[2], 65280);
  EXPECT_EQ(seg2.digit_count, 6);
  ASSERT_NE(seg2.pins[9].connection, nullptr);
  EXPECT_EQ(seg2.pins[9].connection->owner->index, 5);
}
}  // namespace
