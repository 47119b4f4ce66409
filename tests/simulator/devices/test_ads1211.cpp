#include "dev_ads1211.h"
#include "probe_bench.h"
#include "serial_script.h"

#include <vector>

namespace {

class Ads1211 : public Tdevice_bench {
protected:
  // The master (device 1: CS, clock, data, an analog source), the converter
  // (device 2) and a watcher (device 3) that notes DIO and RDY at every tick.
  Tdevice_ADS1211& build(int32_t vin = 1000) {
    Tprobe& m = add_probe(4);
    m.pins[2].kind = pin_tristate;
    m.pins[3].kind = pin_analog_out;
    m.pins[3].state = vin;
    m.drive = [this, &m](uint64_t t) {
      const Tserial_levels& l = script.at(t);
      m.pins[0].state = l.cs;
      m.pins[1].state = l.clock;
      m.pins[2].state = l.data;
    };
    auto& a = add<Tdevice_ADS1211>(13);
    connect(2, Tdevice_ADS1211::pin_cs, 1, 0);
    connect(2, Tdevice_ADS1211::pin_clock, 1, 1);
    connect(2, Tdevice_ADS1211::pin_dio, 1, 2);
    connect(2, Tdevice_ADS1211::pin_vin1, 1, 3);
    Tprobe& w = add_probe(1);
    w.watch = [this, &a, &m](uint64_t t) {
      dio.push_back(digital_input_level(m.pins[2]));
      rdy.push_back(a.pins[Tdevice_ADS1211::pin_rdy].state);
      clock.push_back(script.at(t).clock);
    };
    return a;
  }
  // The byte read on DIO at the high-clock ticks from `from` on.
  std::vector<int32_t> bytes_read(size_t from, int count) {
    std::vector<int32_t> out;
    int32_t b = 0, bits = 0;
    for (size_t t = from; t < dio.size() && int(out.size()) < count; ++t) {
      if (!clock[t]) continue;
      b = (b << 1) | (dio[t] & 1);
      if (++bits == 8) out.push_back(b), b = 0, bits = 0;
    }
    return out;
  }
  Tserial_script script;
  std::vector<int32_t> dio, rdy, clock;
};

TEST_F(Ads1211, CreationPinsAndReset) {
  for (int32_t type : {13, 14}) {
    auto& a = add<Tdevice_ADS1211>(type);
    EXPECT_EQ(a.name, "ADS1211");
    EXPECT_EQ(a.caption, "ADS1211 [1]");
    EXPECT_EQ(a.param_count, 5);
    EXPECT_EQ(a.pins[8].name, "DIO");
    EXPECT_EQ(a.pins[8].kind, pin_tristate);
    EXPECT_EQ(a.pins[13].name, "Dout");
    EXPECT_EQ(a.markers[2].brush, colour_olive);
    EXPECT_EQ(a.markers[1].brush, colour_light_green);
    EXPECT_EQ(a.marker_dio_b.brush, colour_maroon);
    EXPECT_EQ(a.markers[2].hint, "Not connected");
    EXPECT_EQ(a.registers[0][4], 8);
    EXPECT_EQ(a.gain, 1);
    EXPECT_DOUBLE_EQ(a.data_rate, 19531.25);
    EXPECT_EQ(a.period, 5);  // 100000 / 19531.25, rounded
    EXPECT_EQ(a.rate_text, "19531 / 3255 / 2170 / 1628");
    EXPECT_EQ(a.pins[8].state, state_released);
    EXPECT_TRUE(a.memo.lines.empty());
    circuit().free_devices();
  }
}

TEST_F(Ads1211, DataReadyLowFromTheStartOfEachPeriod) {
  build();
  script.deselect();
  run_ticks(15);
  // Period 5, half 2: ready while the countdown is 5, 4, 3, 2.
  EXPECT_EQ(rdy, (std::vector<int32_t>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(Ads1211, ReadSendsTheDataRegisterHighByteFirst) {
  auto& a = build(1000);  // 0x0003E8
  script.deselect().select().byte(0xC0).pulses(25).deselect().select().byte(0xC0).pulses(25).deselect();
  run_ticks(script.ticks.size());
  // The first read after creation sends zeros; the second the sample that
  // the first stored at its end.
  const size_t first = 2 + 16, second = first + 50 + 2 + 16;
  EXPECT_EQ(bytes_read(first, 3), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(bytes_read(second, 3), (std::vector<int32_t>{0x00, 0x03, 0xE8}));
  // DIO is released at the 25th pulse.
  EXPECT_EQ(dio[first + 48], 1);
  ASSERT_GE(a.memo.lines.size(), 4u);
  EXPECT_EQ(a.memo.lines[0], "CS");
  EXPECT_EQ(a.memo.lines[1], "R DOR E80300");  // the registers from address 0 on
  EXPECT_EQ(a.memo.lines[2], "--CS");
}

TEST_F(Ads1211, DioReleasedOnTheTickAfterTheLastBitAndReadyEnds) {
  // Straight 24 ticks with the clock high after the instruction.
  auto& a = build();
  script.deselect().select().byte(0xC0).hold(0, 1, 4, 26);
  a.countdown = 1000000;  // keep the ready flag out of the way ...
  a.data_ready = true;    // ... except through the read
  a.half_period = 0;
  run_ticks(script.ticks.size());
  const size_t h = 2 + 16;    // first high tick after the instruction
  EXPECT_EQ(dio[h + 24], 1);  // released (reads high)
  EXPECT_FALSE(a.read_active);
  EXPECT_EQ(rdy[h + 24], 0);
  EXPECT_EQ(rdy[h + 25], 1);  // one tick later
}

TEST_F(Ads1211, CommandWriteSetsGainChannelAndRate) {
  auto& a = build();
  script.deselect().select().byte(0x24).byte(0x08).byte(0x0D).deselect();
  run_ticks(script.ticks.size());
  EXPECT_EQ(a.memo.lines, (std::vector<std::string>{"CS", "W CMD  24 08 0D", "--CS"}));
  EXPECT_EQ(a.gain, 8);
  EXPECT_EQ(a.channel, 1);
  EXPECT_EQ(a.settings().gain, "8");
  EXPECT_EQ(a.settings().channel, "chan 1");
  EXPECT_EQ(a.settings().byte_order, "LSByte first");
}

TEST_F(Ads1211, GainCodesAndTurbo) {
  auto& a = add<Tdevice_ADS1211>(13);
  const int32_t gains[8] = {1, 2, 4, 8, 16, 1, 1, 1};
  for (int32_t g = 0; g < 8; ++g) {
    a.transfer[0] = 0x05;  // one byte to address 5
    a.transfer[1] = g << 2;
    a.apply_transfer();
    EXPECT_EQ(a.gain, gains[g]) << g;
  }
  a.transfer[0] = 0x26;  // two bytes from address 6
  a.transfer[1] = 5 << 5;
  a.transfer[2] = 0;
  EXPECT_EQ(a.apply_transfer(), "W CMD  26 A0 00");
  EXPECT_EQ(a.settings().turbo, "error");
  EXPECT_DOUBLE_EQ(a.data_rate, 10000000.0 * 32 / 512);
  EXPECT_EQ(a.period, 1);
  a.transfer[0] = 0x48;  // three bytes from address 8
  EXPECT_EQ(a.apply_transfer(), "W OFF ");
  a.transfer[0] = 0x6B;  // four bytes from address 11
  EXPECT_EQ(a.apply_transfer(), "W FULL ");
  a.transfer[0] = 0x60 | 1;  // four bytes from 1: data and command
  a.transfer[1] = 0xAA;
  EXPECT_EQ(a.apply_transfer().substr(0, 6), "W DOR ");
  EXPECT_EQ(a.registers[0][1], 0);  // writes leave the data register alone
  EXPECT_EQ(a.registers[0][3], 0);
}

TEST_F(Ads1211, LongClockHighIsLoggedAndForgetsTheTransfer) {
  auto& a = build();
  // 45 bits: five zero bytes (ignored) and five bits that are forgotten
  // when the clock falls, so the next byte is an instruction again.
  script.deselect().select().hold(0, 1, 0, 45).hold(0, 0, 4, 1).byte(0x24).byte(0x08).byte(0x02);
  run_ticks(script.ticks.size() + 1);
  EXPECT_EQ(a.memo.lines, (std::vector<std::string>{"CS", "CH = 4500 clockcycli", "W CMD  24 08 02"}));
  EXPECT_EQ(a.channel, 2);
}

TEST_F(Ads1211, RaisingChipSelectStartsAFreshInstruction) {
  auto& a = build();
  script.deselect().select().byte(0x24).byte(0x08).deselect().select().byte(0x24).byte(0x08).byte(0x03);
  run_ticks(script.ticks.size() + 1);
  EXPECT_EQ(a.memo.lines, (std::vector<std::string>{"CS", "--CS", "CS", "W CMD  24 08 03"}));
  EXPECT_EQ(a.channel, 3);
}

TEST_F(Ads1211, AddressFifteenAndZeroBytesAreIgnored) {
  auto& a = build();
  script.deselect().select().byte(0x8F).byte(0x00).byte(0x24).byte(0x08).byte(0x01);
  run_ticks(script.ticks.size() + 1);
  EXPECT_EQ(a.memo.lines, (std::vector<std::string>{"CS", "W CMD  24 08 01"}));
  EXPECT_EQ(a.channel, 1);
  EXPECT_FALSE(a.read_pending);  // the ignored read started nothing
}

TEST_F(Ads1211, LogStopsAtTwoHundredLinesUntilClearedOrContinued) {
  auto& a = build();
  for (int i = 0; i < 150; ++i) script.select().deselect();
  run_ticks(script.ticks.size());
  EXPECT_EQ(a.memo.lines.size(), 200u);
  a.plus200Click();
  EXPECT_EQ(a.memo.lines.size(), 201u);
  EXPECT_EQ(a.memo.lines.back(), "==========");
  a.clearClick();
  EXPECT_TRUE(a.memo.lines.empty());
  EXPECT_EQ(a.memo.count, 0);
}

TEST_F(Ads1211, ParametersAndCrystal) {
  auto& a = add<Tdevice_ADS1211>(14);
  a.presets_from_file({"1", "2", "2", "1", "4000000"});
  EXPECT_EQ(a.active_page, 2);
  EXPECT_EQ(a.freq_index, 1);
  EXPECT_EQ(a.crystal, 4000000u);
  EXPECT_EQ(a.xtal_text, "4000000");
  EXPECT_DOUBLE_EQ(a.data_rate, 19531.25);  // follows at the next command write
  std::vector<std::string> list;
  a.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"1", "2", "2", "1", "4000000"}));
  a.presets_from_file({"1", "2", " ", "x", "-3"});
  EXPECT_EQ(a.active_page, 0);
  EXPECT_EQ(a.freq_index, 0);
  EXPECT_EQ(a.crystal, 10000000u);
  a.Edit_XtalEnter("0");  // never converts, and nothing overflows
  EXPECT_EQ(a.period, 2147483647);
  a.Edit_XtalEnter("4000000");
  for (const char* not_a_frequency : {"Fixed 10 MHz", "", "-1", "99999999999"}) {
    a.Edit_XtalEnter(not_a_frequency);
    EXPECT_EQ(a.crystal, 10000000u) << not_a_frequency;
    EXPECT_EQ(a.xtal_text, "10000000");
  }
  a.rg_freqClick(2);
  EXPECT_EQ(a.period, 1);  // 100000 / (100 * 19531.25), at least 1
}

}  // namespace
