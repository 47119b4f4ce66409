#include "dev_generator.h"
#include "probe_bench.h"

#include <vector>

namespace {

class Generator : public Tdevice_bench {
protected:
  // The output value at every tick, stepped directly.
  static std::vector<int32_t> samples_of(Tdevice_generator& g, uint64_t ticks) {
    std::vector<int32_t> v;
    g.phase = 0;
    for (uint64_t i = 0; i < ticks; ++i) {
      g.execute2();
      v.push_back(g.pins[0].state);
    }
    return v;
  }
};

TEST_F(Generator, CreationFieldsAndPin) {
  auto& g = add<Tdevice_generator>(4);
  EXPECT_EQ(g.name, "Analog Oscillator");
  EXPECT_EQ(g.caption, "Oscil [1]");
  EXPECT_EQ(g.param_count, 4);
  EXPECT_EQ(g.param_description, "frequency, Shape+Duty+Inv");
  EXPECT_EQ(g.pins[0].name, "Out Signal");
  EXPECT_EQ(g.pins[0].kind, pin_analog_bidir);
  EXPECT_EQ(g.pins[0].resistance, 50);
  EXPECT_DOUBLE_EQ(g.frequency, 0);
  EXPECT_DOUBLE_EQ(g.duty, 0.5);
  EXPECT_EQ(g.marker.brush, colour_blue);
}

TEST_F(Generator, BlockOneToTenThroughTheTickLoop) {
  auto& g = add<Tdevice_generator>(4);
  g.presets_from_file({"100", "100", "1000", "B2U"});
  Tprobe& probe = add_probe(1, pin_analog_in);
  connect(2, 0, 1, 0);
  ASSERT_EQ(probe.pins[0].connection, &g.pins[0]);
  // One period of 100 ticks, after the first: about 9 high, the rest low.
  int high = 0, low = 0, other = 0;
  probe.watch = [&](uint64_t t) {
    if (t < 100 || t >= 200) return;
    const int32_t v = probe.pins[0].connection->state;
    (v == 1023 ? high : v == 0 ? low : other)++;
  };
  run_ticks(300);
  EXPECT_GE(high, 9);
  EXPECT_LE(high, 10);
  EXPECT_EQ(high + low, 100);
  EXPECT_EQ(other, 0);
}

TEST_F(Generator, WaveValuesAtKnownPhases) {
  struct Tcase {
    const char* flags;
    int tick;  // the tick whose phase is (tick + 1) / 100
    int32_t value;
  };
  const Tcase cases[] = {
      {"S1U", 24, 1020}, {"S1U", 74, 0},   {"S1U", 49, 510},  {"S1U", 99, 510}, {"T1U", 49, 1024}, {"T1I", 49, 0},
      {"T1U", 24, 512},  {"T1U", 74, 512}, {"B1U", 48, 1023}, {"B1U", 50, 0},   {"B1I", 48, 1},    {"B1I", 50, 1024},
      {"S1I", 24, 4},    {"T3U", 0, 1024}, {"X9U", 0, 1024},  // unknown letters: triangle, ":100"
  };
  for (const Tcase& c : cases) {
    auto& g = add<Tdevice_generator>(4);
    g.presets_from_file({"100", "100", "1000", c.flags});
    const auto v = samples_of(g, 100);
    EXPECT_EQ(v[c.tick], c.value) << c.flags << " tick " << c.tick;
    circuit().free_devices();
  }
}

TEST_F(Generator, ParametersRoundTripAndDefaults) {
  auto& g = add<Tdevice_generator>(4);
  g.presets_from_file({"10", "20", "2.5", "T2I"});
  EXPECT_EQ(g.shape, Tdevice_generator::shape_triangle);
  EXPECT_DOUBLE_EQ(g.duty, 1.0 / 11);
  EXPECT_TRUE(g.inverted);
  std::vector<std::string> list;
  g.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"10", "20", "2.5", "T2I"}));

  g.presets_from_file({"10", "20", "abc", " "});
  EXPECT_DOUBLE_EQ(g.frequency, 1000);
  EXPECT_EQ(g.frequency_text, "1000");
  EXPECT_EQ(g.shape, Tdevice_generator::shape_triangle);
  EXPECT_DOUBLE_EQ(g.duty, 1.0 / 101);
  EXPECT_FALSE(g.inverted);
  g.presets_from_file({"10", "20"});
  EXPECT_DOUBLE_EQ(g.frequency, 1000);

  g.Edit_frequencyEnter("fast");
  EXPECT_DOUBLE_EQ(g.frequency, 1000);
  g.Edit_frequencyEnter(" 50.5 ");
  EXPECT_DOUBLE_EQ(g.frequency, 50.5);
}

TEST_F(Generator, NewGeneratorHoldsItsStartValue) {
  auto& g = add<Tdevice_generator>(4);
  const auto v = samples_of(g, 50);
  for (int32_t x : v) EXPECT_EQ(x, 510);
}

TEST_F(Generator, ExtremeFrequenciesKeepThePhaseInsideThePeriod) {
  auto& g = add<Tdevice_generator>(4);
  g.Edit_frequencyEnter("1e300");
  g.execute2();  // must not spin
  EXPECT_GE(g.phase, 0);
  EXPECT_LE(g.phase, 1);
  g.Edit_frequencyEnter("-1000");
  g.phase = 0;
  for (int i = 0; i < 250; ++i) {
    g.execute2();
    ASSERT_GE(g.phase, 0);
    ASSERT_LE(g.phase, 1);
    ASSERT_GE(g.pins[0].state, 0);
  }
}

TEST_F(Generator, MarkerFollowsConnectionAndRenumbering) {
  add_probe(1, pin_analog_in);                 // device 1, deleted below
  Tprobe& sink = add_probe(1, pin_analog_in);  // device 2
  sink.pins[0].name = "In";
  auto& g = add<Tdevice_generator>(4);  // device 3
  g.update_connection(0, 2, 0);
  EXPECT_EQ(g.marker.brush, colour_blue);
  EXPECT_EQ(g.marker.hint, "Probe(2) - In");
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(g.caption, "Oscil [2]");
  EXPECT_EQ(g.marker.hint, "Probe(1) - In");
  g.update_connection(0, -1, 0);
  EXPECT_EQ(g.marker.brush, colour_navy);
  EXPECT_EQ(g.marker.pen, colour_navy);
  EXPECT_EQ(g.marker.hint, "NOT connected");
  g.update_connection(0, 7, 0);  // names no device
  EXPECT_EQ(g.pins[0].connection, nullptr);
}

}  // namespace
