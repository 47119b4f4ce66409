#include "device_common.h"
#include "dev_byte4_conversion.h"
#include "dev_byte_ledbar.h"
#include "device_bench.h"
#include "device_factory.h"
#include "pic14_coreform.h"
#include "pin_levels.h"

#include <climits>
#include <cstring>

namespace {
class Byte_devices : public Tbench {
protected:
  void SetUp() override {
    Tbench::SetUp();
    cpu = &mcu();
    cpu->variables = {{"count_lo", 0x20}, {"count_hi", 0x21}, {"b2", 0x22}, {"b3", 0x23}, {"flags", 0xA0}};
  }
  void link(Tdevice& d, int32_t pin, const std::string& name) {
    circuit().link_input_by_name(d, pin, cpu->index, name);
  }
  Tbench_mcu* cpu = nullptr;
};

TEST_F(Byte_devices, ConverterCombinesTwoBoundBytes) {
  auto& conv = add<Tdevice_byte4_conversion>();
  link(conv, 0, "count_lo");
  link(conv, 1, "count_hi");
  conv.set_type(Tdevice_byte4_conversion::type_cardinal);
  conv.timing_changed();
  cpu->regs[0x20] = 1000 & 0xFF;
  cpu->regs[0x21] = 1000 >> 8;
  ticks(1);
  conv.stopped();
  EXPECT_EQ(conv.bound_count, 2);
  EXPECT_EQ(conv.byte_texts, (std::array<std::string, 4>{"$E8", "$03", "", ""}));
  EXPECT_EQ(conv.result_text, "1000");
  EXPECT_EQ(conv.pins[4].state, 1000);
  EXPECT_EQ(conv.pins[0].state, -cpu->index);
  EXPECT_EQ(conv.pins[0].name, "count_lo");
}

TEST_F(Byte_devices, OnlyLeadingBoundBytesCount) {
  auto& conv = add<Tdevice_byte4_conversion>();
  link(conv, 0, "count_lo");
  link(conv, 2, "b2");
  conv.timing_changed();
  EXPECT_EQ(conv.bound_count, 1);
  cpu->regs[0x20] = 7;
  cpu->regs[0x22] = 9;
  ticks(1);
  EXPECT_EQ(conv.pins[4].state, 7);
}

TEST_F(Byte_devices, ConverterTypes) {
  struct Tcase {
    int32_t type;
    std::array<int32_t, 4> bytes;
    int32_t bound;
    int32_t pin_state;
    const char* text;
  };
  float f = 1234.5f;
  uint32_t fbits;
  std::memcpy(&fbits, &f, 4);
  const Tcase cases[] = {
      {0, {0x34, 0x12, 0, 0}, 2, 0x1234, "4660"},
      // A set sign bit reads as two's complement; the pin never goes negative.
      {0, {0xFF, 0xFF, 0, 0}, 2, 0, "-1"},
      {0, {0x80, 0, 0, 0}, 1, 0, "-128"},
      {1, {0xFF, 0xFF, 0xFF, 0xFF}, 4, INT32_MAX, "4294967295"},
      {1, {0, 0, 0, 0}, 0, 0, "0"},
      {2,
       {int32_t(fbits & 0xFF), int32_t(fbits >> 8 & 0xFF), int32_t(fbits >> 16 & 0xFF), int32_t(fbits >> 24)},
       4,
       1234,
       "1234.5"},
      {2, {0, 0, 0x80, 0xFF}, 4, 0, "-inf"},
  };
  auto& conv = add<Tdevice_byte4_conversion>();
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.text);
    conv.type = c.type;
    conv.bytes = c.bytes;
    conv.bound_count = c.bound;
    EXPECT_EQ(conv.combined_value(), c.pin_state);
    EXPECT_EQ(conv.value_text(), c.text);
  }
}

TEST_F(Byte_devices, DeletingTheProcessorUnbindsAndEarlierDeletionsRenumber) {
  Tdriver& first = driver(1);  // device 2, before nothing bound
  (void)first;
  auto& conv = add<Tdevice_byte4_conversion>();
  auto& bar = add<Tdevice_byte_LEDbar>();
  link(conv, 0, "count_lo");
  link(bar, 0, "flags");
  conv.timing_changed();
  // Deleting a device after the processor changes nothing.
  circuit().delete_device(2);
  EXPECT_EQ(conv.pins[0].state, -1);
  EXPECT_EQ(bar.binding_text(), "flags  [1]");
  // Deleting the processor unbinds both.
  circuit().delete_device(1);
  EXPECT_FALSE(pin_bound(conv.pins[0]));
  EXPECT_EQ(conv.bound_count, 0);
  EXPECT_EQ(bar.binding_text(), "NOT connected");
}

TEST_F(Byte_devices, LaterProcessorFollowsAnEarlierDeletion) {
  circuit().free_devices();
  Tdriver& first = driver(1);
  (void)first;
  cpu = &mcu();
  cpu->variables = {{"flags", 0xA0}};
  auto& bar = add<Tdevice_byte_LEDbar>();
  link(bar, 0, "flags");
  circuit().delete_device(1);
  EXPECT_EQ(bar.binding_text(), "flags  [1]");
  cpu->regs[0xA0] = 3;
  bar.stopped();
  EXPECT_EQ(bar.value, 3);
}

TEST_F(Byte_devices, RegisterLedBarShowsBitsAndCarriesTheByte) {
  auto& bar = add<Tdevice_byte_LEDbar>();
  EXPECT_EQ(bar.binding_text(), "NOT connected");
  link(bar, 0, "flags");
  bar.set_colour(7, 0xFF0000);  // blue
  bar.timing_changed();
  cpu->regs[0xA0] = 0x81;  // bank 1: the bank survives the re-resolve
  ms(2);
  EXPECT_EQ(bar.pins[1].state, 129);
  EXPECT_EQ(bar.brushes[0], 255);
  EXPECT_EQ(bar.brushes[1], dim_color(255));
  EXPECT_EQ(bar.brushes[7], 0xFF0000);
  // Stopped: the picture stays until the next millisecond of a run.
  cpu->regs[0xA0] = 0;
  EXPECT_EQ(bar.brushes[0], 255);
}

TEST_F(Byte_devices, UnknownNameIsDroppedAtTheNextReResolve) {
  auto& bar = add<Tdevice_byte_LEDbar>();
  link(bar, 0, "flags");
  ASSERT_EQ(bar.binding_text(), "flags  [1]");
  cpu->variables.erase("flags");
  bar.timing_changed();
  EXPECT_EQ(bar.binding_text(), "NOT connected");
  EXPECT_GE(bar.pins[0].state, 0);  // no longer written as a named link
  // Linking by a name the processor does not know never binds.
  link(bar, 0, "nothing");
  EXPECT_FALSE(pin_bound(bar.pins[0]));
}

TEST_F(Byte_devices, ParametersRoundTrip) {
  auto& bar = add<Tdevice_byte_LEDbar>();
  bar.set_colour(3, 65280);
  std::vector<std::string> list;
  bar.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "255", "255", "255", "65280", "255", "255", "255", "255"}));
  auto& other = add<Tdevice_byte_LEDbar>();
  other.presets_from_file({"1", "2", "x", " ", " ", "65280", " ", " ", " ", " "});
  EXPECT_EQ(other.colours[0], 255);
  EXPECT_EQ(other.colours[3], 65280);
  EXPECT_EQ(other.brushes[3], 65280);

  auto& conv = add<Tdevice_byte4_conversion>();
  conv.set_type(2);
  conv.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "2"}));
  conv.presets_from_file({"1", "2", " "});
  EXPECT_EQ(conv.type, 0);
}

TEST_F(Byte_devices, RegisterLedBarOnARealPicRegister) {
  circuit().free_devices();
  ASSERT_TRUE(create_device(circuit(), 2));
  auto* pic = dynamic_cast<tPIC_14_coreform*>(circuit().devices[1]);
  ASSERT_NE(pic, nullptr);
  pic->rebuild_watch_menu();
  auto& bar = add<Tdevice_byte_LEDbar>();
  circuit().link_input_by_name(bar, 0, 1, "TRISB");
  bar.timing_changed();
  ASSERT_TRUE(pin_bound(bar.pins[0]));
  EXPECT_EQ(bar.pins[0].resistance, 1);
  pic->write_register(1, 6, 0x81);
  bar.stopped();
  EXPECT_EQ(bar.pins[1].state, 0x81);
}
}  // namespace
