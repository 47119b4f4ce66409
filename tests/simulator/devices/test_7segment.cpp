#include "dev_7segment.h"
#include "device_bench.h"

namespace {
constexpr uint8_t seg_A = 1, seg_B = 2, seg_C = 4, seg_DP = 0x80;

class Seven_segment : public Tbench {
protected:
  void SetUp() override {
    Tbench::SetUp();
    drv = &driver(18);
    disp = &add<Tdevice_7segment>();
  }
  // Segments 0..7 and the selects of the first `digits` digits wired 1:1.
  void wire_all(int32_t digits) {
    for (int32_t p = 0; p < 8 + digits; ++p) wire(*disp, p, *drv, p);
  }
  // Drives a segment pattern (bit s = segment s lit) for common cathode.
  void show(uint8_t pattern, int32_t digit_selected) {
    for (int32_t s = 0; s < 8; ++s) drv->set(s, (pattern >> s) & 1);
    for (int32_t d = 0; d < 10; ++d) drv->set(8 + d, d == digit_selected ? 0 : 1);
  }
  // n display passes, each on a tick with the 0.1 ms flag up.
  void passes(int n) {
    flag_100us = true;
    for (int k = 0; k < n; ++k) disp->execute1();
    flag_100us = false;
  }
  Tdriver* drv = nullptr;
  Tdevice_7segment* disp = nullptr;
};

TEST_F(Seven_segment, NewDeviceHasItsPinsAndDefaults) {
  EXPECT_EQ(disp->name, "LCD Display");
  EXPECT_EQ(disp->param_count, 7);
  EXPECT_EQ(disp->pins[7].name, "DP");
  EXPECT_EQ(disp->pins[17].name, "Digit 10");
  EXPECT_EQ(disp->digit_count, 4);
  EXPECT_EQ(disp->size, 4);
  EXPECT_EQ(disp->common, 0);
  EXPECT_EQ(disp->caption(), "7 segment [2]");
}

TEST_F(Seven_segment, CommonCathodeShowsTheFigureOne) {
  wire_all(4);
  show(seg_B | seg_C, 0);
  ticks(20);
  EXPECT_EQ(disp->lit[0], seg_B | seg_C);
  EXPECT_EQ(disp->lit[1], 0);
}

TEST_F(Seven_segment, CommonAnodeInvertsBothLevels) {
  wire_all(2);
  disp->toggle_common();
  // Digit 2 active at 1, segment A lit at 0.
  for (int32_t s = 0; s < 8; ++s) drv->set(s, s == 0 ? 0 : 1);
  drv->set(8, 0);
  drv->set(9, 1);
  ticks(20);
  EXPECT_EQ(disp->lit[1], seg_A);
  EXPECT_EQ(disp->lit[0], 0);
}

TEST_F(Seven_segment, MultiplexedDigitsStayLit) {
  wire_all(4);
  const uint8_t patterns[4] = {seg_A, seg_B | seg_DP, seg_C, seg_A | seg_C};
  for (int round = 0; round < 5; ++round) {
    for (int32_t d = 0; d < 4; ++d) {
      show(patterns[d], d);
      ms(1);
      if (round == 0) continue;  // digits not shown yet are dark
      for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(disp->lit[size_t(k)], patterns[k]) << "round " << round << " digit " << k;
    }
  }
}

TEST_F(Seven_segment, GlowLastsFortyNineMorePasses) {
  wire_all(1);
  show(seg_A, 0);
  passes(1);
  show(0, -1);
  passes(49);
  EXPECT_EQ(disp->lit[0], seg_A);
  passes(1);
  EXPECT_EQ(disp->lit[0], 0);
}

TEST_F(Seven_segment, UnconnectedSelectOrSegmentNeverChanges) {
  for (uint8_t common : {0, 1}) {
    SCOPED_TRACE(int(common));
    SetUp();
    disp->common = common;
    // Segments A and B wired, C not; digit 1 wired, digit 2 not.
    wire(*disp, 0, *drv, 0);
    wire(*disp, 1, *drv, 1);
    wire(*disp, 8, *drv, 8);
    for (int32_t s = 0; s < 8; ++s) drv->set(s, common ? 0 : 1);
    drv->set(8, common);
    ticks(20);
    EXPECT_EQ(disp->lit[0], seg_A | seg_B);
    EXPECT_EQ(disp->lit[1], 0);
  }
}

TEST_F(Seven_segment, ParametersRoundTripAndDefaults) {
  disp->set_digit_count(3);
  disp->set_size(7);
  disp->next_scheme();
  disp->next_thickness();
  disp->toggle_common();
  std::vector<std::string> list;
  disp->presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "3", "7", "1", "1", "1"}));

  Tdevice_7segment& other = add<Tdevice_7segment>();
  other.presets_from_file(list);
  EXPECT_EQ(other.digit_count, 3);
  EXPECT_EQ(other.size, 7);
  EXPECT_EQ(other.scheme, 1);
  EXPECT_EQ(other.thickness, 1);
  EXPECT_EQ(other.common, 1);

  // Blanks: 16 digits limited to 10, size 2 raised to 4, common cathode.
  other.presets_from_file({"1", "2", " ", " ", " ", " ", " "});
  EXPECT_EQ(other.digit_count, 10);
  EXPECT_EQ(other.size, 4);
  EXPECT_EQ(other.scheme, 0);
  EXPECT_EQ(other.common, 0);
}

TEST_F(Seven_segment, ResetClearsSegmentsButKeepsThePoint) {
  wire_all(1);
  show(seg_A | seg_DP, 0);
  passes(1);
  show(0, -1);
  disp->stopped();
  EXPECT_EQ(disp->glow[0][0], 0);
  EXPECT_GT(disp->glow[0][7], 0);
}

TEST_F(Seven_segment, DeletingAnEarlierDeviceRenumbersCaptionAndSources) {
  Trecording_window w;
  disp->window = &w;
  Tdriver& second = driver(1);
  wire(*disp, 0, second, 0);
  circuit().delete_device(1);
  EXPECT_EQ(w.caption, "7 segment [1]");
  ASSERT_NE(disp->pins[0].connection, nullptr);
  EXPECT_EQ(disp->pins[0].connection->owner->index, 2);
  EXPECT_EQ(disp->pins[8].connection, nullptr);
  disp->window = &no_window;
}
}  // namespace
