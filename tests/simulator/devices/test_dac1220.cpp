#include "dev_dac1220.h"
#include "probe_bench.h"
#include "serial_script.h"

#include <vector>

namespace {

class Dac1220 : public Tdevice_bench {
protected:
  // The master (device 1: CS, SCLK, SDIO), the converter (device 2) and a
  // watcher (device 3) of the three outputs.
  Tdevice_DAC1220& build(bool with_data = true) {
    Tprobe& m = add_probe(3);
    m.drive = [this, &m](uint64_t t) {
      const Tserial_levels& l = script.at(t);
      m.pins[0].state = l.cs;
      m.pins[1].state = l.clock;
      m.pins[2].state = l.data == 4 ? 0 : l.data;
    };
    auto& d = add<Tdevice_DAC1220>(10);
    connect(2, Tdevice_DAC1220::pin_cs, 1, 0);
    connect(2, Tdevice_DAC1220::pin_sclk, 1, 1);
    if (with_data) connect(2, Tdevice_DAC1220::pin_sdio, 1, 2);
    Tprobe& w = add_probe(3, pin_analog_in);
    for (int i = 0; i < 3; ++i) connect(3, i, 2, Tdevice_DAC1220::pin_vout_full + i);
    w.watch = [this, &w](uint64_t) {
      outputs = {w.pins[0].connection->state, w.pins[1].connection->state, w.pins[2].connection->state};
    };
    return d;
  }
  void send(std::initializer_list<int32_t> bytes) {
    script.deselect().select();
    for (int32_t b : bytes) script.byte(b);
    script.deselect();
    run_ticks(script.ticks.size() - done);
    done = script.ticks.size();
  }
  Tserial_script script;
  size_t done = 0;
  std::vector<int32_t> outputs;
};

TEST_F(Dac1220, CreationOutputsAndMarkers) {
  auto& d = add<Tdevice_DAC1220>(10);
  EXPECT_EQ(d.name, "DAC1220");
  EXPECT_EQ(d.caption, "DAC1220 [1]");
  EXPECT_EQ(d.param_count, 3);
  EXPECT_EQ(d.pins[4].name, "SDIO");
  EXPECT_EQ(d.pins[7].name, "Vout-low");
  EXPECT_EQ(d.pins[5].state, 32768);
  EXPECT_EQ(d.pins[6].state, 512);
  EXPECT_EQ(d.pins[7].state, 0);
  EXPECT_NEAR(d.voltage, 2.50008, 0.000005);
  EXPECT_TRUE(d.resolution_16);
  EXPECT_TRUE(d.twos_complement);
  EXPECT_FALSE(d.lsb_first);
  EXPECT_EQ(d.markers[0].brush, colour_olive);
  EXPECT_EQ(d.markers[2].brush, colour_dark_green);
  EXPECT_EQ(d.markers[5].brush, colour_blue);
  EXPECT_EQ(d.settings().resolution, "16 Bit");
  EXPECT_EQ(d.settings().data_format, "Offset 2's");
}

TEST_F(Dac1220, SixteenBitWritesDriveTheThreeOutputs) {
  auto& d = build();
  ms_count = 100000;
  send({0x20, 0x7F, 0xFF});
  EXPECT_EQ(outputs, (std::vector<int32_t>{65535, 1023, 1023}));
  EXPECT_NEAR(d.voltage, 5.00008, 0.000005);
  EXPECT_EQ(d.gauge, 500);
  send({0x20, 0x80, 0x00});
  EXPECT_EQ(outputs, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(d.memo.lines, (std::vector<std::string>{"CS", "  20  7F  FF", "--CS", "CS", "  20  80  00", "--CS"}));
}

TEST_F(Dac1220, TwentyBitTakesEffectAtTheNextDataWrite) {
  auto& d = build();
  send({0x20, 0x12, 0x34});
  const std::vector<int32_t> before = outputs;
  send({0x24, 0x08, 0x80});  // command: 20-bit
  EXPECT_FALSE(d.resolution_16);
  EXPECT_EQ(outputs, before);
  send({0x40, 0x00, 0x00, 0x01});
  EXPECT_EQ(outputs, (std::vector<int32_t>{524289, 512, 1}));
  EXPECT_EQ(d.settings().resolution, "20 Bit");
}

TEST_F(Dac1220, LeastSignificantBitFirstReversesDataBytes) {
  auto& d = build();
  send({0x24, 0x08, 0x04});
  EXPECT_TRUE(d.lsb_first);
  send({0x20, 0x01, 0x00});
  EXPECT_EQ(d.registers[0], 0x80);
  EXPECT_EQ(d.registers[5], 0x04);  // command bytes are stored as sent
}

TEST_F(Dac1220, DroppedInstructionAndLongClock) {
  auto& d = build();
  send({0x60, 0x20, 0x7F, 0xFF});  // 0x60 dropped; the next byte is the instruction
  EXPECT_EQ(outputs[0], 65535);
  d.clearClick();
  script.select().hold(0, 1, 1, 40).hold(0, 0, 0, 1).deselect();
  run_ticks(script.ticks.size() - done);
  done = script.ticks.size();
  // 40 ticks of 10 us: four bytes 0xFF, each dropped as an instruction, then
  // the clock counts on without shifting.
  EXPECT_EQ(d.memo.lines, (std::vector<std::string>{"CS", "CH = 400 usec", "--CS"}));
  d.clearClick();
  script.select().hold(0, 1, 0, 40).hold(0, 0, 0, 1).deselect();
  run_ticks(script.ticks.size() - done);
  EXPECT_EQ(d.memo.lines, (std::vector<std::string>{"CS", "  00  00", "  00  00", "CH = 400 usec", "--CS"}));
}

TEST_F(Dac1220, WithoutDataInputNothingHappens) {
  auto& d = build(false);
  EXPECT_FALSE(d.inputs_connected);
  send({0x20, 0x7F, 0xFF});
  EXPECT_TRUE(d.memo.lines.empty());
  EXPECT_EQ(outputs, (std::vector<int32_t>{32768, 512, 0}));
}

TEST_F(Dac1220, DisplayUpdatesAtMostEveryTenMilliseconds) {
  auto& d = build();
  ms_count = 50000;
  send({0x20, 0x7F, 0xFF});
  EXPECT_EQ(d.gauge, 500);
  ms_count = 50005;
  send({0x20, 0x80, 0x00});
  EXPECT_EQ(outputs[0], 0);  // the pins change at once
  EXPECT_EQ(d.gauge, 500);   // the display waits
  ms_count = 50011;
  send({0x20, 0x80, 0x00});
  EXPECT_EQ(d.gauge, 0);
}

TEST_F(Dac1220, ParametersAndRenumbering) {
  add_probe(1);
  Tprobe& src = add_probe(1);
  src.pins[0].name = "P";
  auto& d = add<Tdevice_DAC1220>(10);
  d.presets_from_file({"3", "4", "2"});
  EXPECT_EQ(d.active_page, 2);
  std::vector<std::string> list;
  d.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"3", "4", "2"}));
  d.presets_from_file({"3", "4", "9"});
  EXPECT_EQ(d.active_page, 0);
  d.update_connection(2, 2, 0);
  EXPECT_EQ(d.markers[2].brush, colour_light_green);
  d.update_connection(5, -1, 0);
  EXPECT_EQ(d.markers[5].brush, colour_blue);
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(d.caption, "DAC1220 [2]");
  EXPECT_EQ(d.markers[2].hint, "Probe(1) - P");
}

}  // namespace
