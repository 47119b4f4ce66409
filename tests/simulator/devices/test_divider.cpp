#include "dev_divider.h"
#include "probe_bench.h"

#include <vector>

namespace {

class Divider : public Tdevice_bench {
protected:
  // A square-wave source (device 1, its pin 0 toggling every `half` ticks),
  // the divider (device 2) and a watcher (device 3) of the output.
  Tdevice_divider& build(const std::vector<std::string>& params, int half = 1) {
    Tprobe& clock = add_probe(1, pin_digital_out);
    clock.drive = [&clock, half](uint64_t t) { clock.pins[0].state = int32_t((t / half) % 2); };
    auto& d = add<Tdevice_divider>(1);
    d.presets_from_file(params);
    connect(2, 0, 1, 0);
    Tprobe& w = add_probe(1, pin_digital_in);
    connect(3, 0, 2, 1);
    w.watch = [this, &w, &d](uint64_t t) {
      const int32_t out = digital_input_level(w.pins[0]);
      if (out != last_out) changes.push_back(t);
      last_out = out;
      labels.push_back(d.label_empty ? -999 : d.label_count);
    };
    return d;
  }
  std::vector<uint64_t> changes;
  std::vector<int32_t> labels;
  int32_t last_out = 0;
};

TEST_F(Divider, CreationFieldsAndPins) {
  auto& d = add<Tdevice_divider>(1);
  EXPECT_EQ(d.name, "Digital Divider");
  EXPECT_EQ(d.caption, "Div-N [1]");
  EXPECT_EQ(d.param_count, 4);
  EXPECT_EQ(d.param_description, "preset, fast+edge");
  EXPECT_EQ(d.pins[0].name, "In Clock");
  EXPECT_EQ(d.pins[1].name, "Out Divider");
  EXPECT_EQ(d.pins[1].kind, pin_digital_out);
  EXPECT_EQ(d.preset, 0);
  EXPECT_EQ(d.markers[0].brush, colour_dark_green);
  EXPECT_EQ(d.markers[1].brush, colour_red);
}

TEST_F(Divider, PresetThreeTogglesAtEveryThirdRisingEdge) {
  // The clock rises at ticks 1, 3, 5, ...: the 3rd, 6th, 9th rising edges
  // are at ticks 5, 11, 17.
  build({"100", "100", "3", "SR"});
  run_ticks(20);
  EXPECT_EQ(changes, (std::vector<uint64_t>{5, 11, 17}));
  // The label counts 2, 1, 0 and then 2 again after the output changed.
  EXPECT_EQ(labels[1], 2);
  EXPECT_EQ(labels[3], 1);
  EXPECT_EQ(labels[5], 0);
  EXPECT_EQ(labels[7], 2);
}

TEST_F(Divider, FallingEdgesAndFastMode) {
  auto& d = build({"100", "100", "3", "FF"});
  run_ticks(20);
  // Falling edges at ticks 2, 4, 6, ...: the 3rd at tick 6.
  EXPECT_EQ(changes, (std::vector<uint64_t>{6, 12, 18}));
  for (int32_t l : labels) EXPECT_EQ(l, -999);
  EXPECT_TRUE(d.fast);
}

TEST_F(Divider, PresetZeroOrOneTogglesAtEveryEdge) {
  for (const char* preset : {"0", "1"}) {
    build({"100", "100", preset, "FR"});
    run_ticks(10);
    EXPECT_EQ(changes, (std::vector<uint64_t>{1, 3, 5, 7, 9})) << preset;
    circuit().free_devices();
    changes.clear();
    last_out = 0;
  }
}

TEST_F(Divider, SixHundredHertzGivesOneHundred) {
  // 600 Hz at 100000 ticks per second is not a whole number of ticks; the
  // output changes about every 3 input periods.
  Tprobe& clock = add_probe(1, pin_digital_out);
  clock.drive = [&clock](uint64_t t) { clock.pins[0].state = (t * 1200 / 100000) % 2 ? 1 : 0; };
  auto& d = add<Tdevice_divider>(1);
  d.presets_from_file({"1", "1", "3", "FR"});
  connect(2, 0, 1, 0);
  int toggles = 0, last = 0;
  Tprobe& w = add_probe(1);
  w.watch = [&](uint64_t) {
    if (d.pins[1].state != last) ++toggles;
    last = d.pins[1].state;
  };
  run_ticks(100000);
  EXPECT_EQ(toggles, 200);  // 100 periods of the output in one second
}

TEST_F(Divider, UnconnectedClockFailsAndKeepsTheOutput) {
  auto& d = add<Tdevice_divider>(1);
  d.next_outputs[1] = 1;
  EXPECT_FALSE(d.execute1());
  EXPECT_EQ(d.error_text, "Input not connected");
  d.execute2();
  EXPECT_EQ(d.pins[1].state, 1);
}

TEST_F(Divider, ParametersAndTheirDefaults) {
  auto& d = add<Tdevice_divider>(1);
  struct Tcase {
    std::vector<std::string> items;
    int32_t preset;
    bool fast, falling;
  };
  const Tcase cases[] = {
      {{"1", "2", "7", "SR"}, 7, false, false},
      {{"1", "2", "7", "FR"}, 7, true, false},
      {{"1", "2", "7", "SF"}, 7, false, true},
      {{"1", "2", "x", " "}, 20000, true, true},  // missing items read as blanks
      {{"1", "2"}, 20000, true, true},
      {{"1", "2", "5", "SRX"}, 5, true, true},  // not exactly two letters
      {{"1", "2", "5", "sr"}, 5, true, true},
  };
  for (const Tcase& c : cases) {
    d.presets_from_file(c.items);
    EXPECT_EQ(d.preset, c.preset);
    EXPECT_EQ(d.count, c.preset);
    EXPECT_EQ(d.fast, c.fast);
    EXPECT_EQ(d.falling, c.falling);
  }
  d.presets_from_file({"1", "2", "12", "SF"});
  std::vector<std::string> list;
  d.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"1", "2", "12", "SF"}));
}

TEST_F(Divider, NewPresetWaitsForTheCountUnlessReset) {
  auto& d = add<Tdevice_divider>(1);
  d.presets_from_file({"1", "1", "5", "SR"});
  d.Edit_presetEnter("2");
  EXPECT_EQ(d.preset, 2);
  EXPECT_EQ(d.count, 5);
  d.Edit_presetEnter("two");
  EXPECT_EQ(d.preset, 10000);
  d.knop_resetClick("nope");  // keeps the current preset
  EXPECT_EQ(d.preset, 10000);
  EXPECT_EQ(d.count, 10000);
  d.knop_resetClick("4");
  EXPECT_EQ(d.count, 4);
  EXPECT_EQ(d.preset_text, "4");
  d.knop_fastClick(false);
  d.go_fast();
  EXPECT_TRUE(d.fast);
  EXPECT_TRUE(d.label_empty);
}

TEST_F(Divider, RenumberingReannouncesTheClock) {
  add_probe(1);
  Tprobe& src = add_probe(1);
  src.pins[0].name = "Q";
  auto& d = add<Tdevice_divider>(1);
  d.update_connection(0, 2, 0);
  EXPECT_EQ(d.markers[0].brush, colour_light_green);
  EXPECT_EQ(d.markers[0].hint, "Probe(2) - Q");
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(d.caption, "Div-N [2]");
  EXPECT_EQ(d.markers[0].hint, "Probe(1) - Q");
}

}  // namespace
