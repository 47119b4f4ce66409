#include "dev_data2file.h"
#include "probe_bench.h"
#include "device_text.h"


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Recorder : public Tfolder_bench {
protected:
  Recorder() : Tfolder_bench("recorder") {}
  // Sources (device 1: four analog outputs), the recorder (device 2).
  Tdevice_data2file& build() {
    src = &add_probe(4, pin_analog_out);
    for (int i = 0; i < 4; ++i) src->pins[i].name = "A" + std::to_string(i);
    auto& r = add<Tdevice_data2file>(15);
    r.choose_file = [this](const std::string&) { return (dir / "out.dat").string(); };
    return r;
  }
  Tprobe* src = nullptr;
};

TEST_F(Recorder, CreationFieldsAndPins) {
  auto& r = build();
  EXPECT_EQ(r.name, "Data to File");
  EXPECT_EQ(r.caption, "Data2File [2]");
  EXPECT_EQ(r.param_count, 17);
  EXPECT_EQ(r.pins[0].name, "In 1");
  EXPECT_EQ(r.pins[7].kind, pin_analog_in);
  EXPECT_EQ(r.pins[8].name, "Clock In");
  EXPECT_EQ(r.pins[9].name, "Clock Out");
  EXPECT_EQ(r.names[0], "signal 1");
  EXPECT_EQ(r.markers[0].brush, colour_olive);
  EXPECT_EQ(r.markers[8].brush, colour_dark_green);
  EXPECT_EQ(r.markers[9].brush, colour_red);
}

TEST_F(Recorder, InternalClockWritesALineEveryPeriodUpToTheMaximum) {
  auto& r = build();
  r.time_column = true;
  r.names[0].clear();
  connect(2, 0, 1, 1);  // input 1 from A1
  connect(2, 2, 1, 3);  // input 3 from A3
  Tprobe& watch = add_probe(1);
  std::vector<uint64_t> pulses;
  watch.watch = [&](uint64_t t) {
    if (r.pins[9].state == 1) pulses.push_back(t);
  };
  src->drive = [this](uint64_t t) {
    src->pins[1].state = int32_t(t % 1025);
    src->pins[3].state = 7;
  };
  r.maxrec_text = "3";
  r.set_clock_text("1000");
  const uint64_t t0 = tick_count;
  r.knop_recordClick();
  ASSERT_TRUE(r.recording);
  EXPECT_TRUE(r.controls_locked);
  run_ticks(400);
  EXPECT_FALSE(r.recording);
  EXPECT_TRUE(r.record_down);  // the buttons keep their state
  EXPECT_EQ(r.record_count, 3);
  // Lines at the first tick, then every 100 ticks; "Clock Out" stays high
  // after the last one.
  ASSERT_GE(pulses.size(), 3u);
  EXPECT_EQ(pulses[0], 0u);
  EXPECT_EQ(pulses[1], 100u);
  EXPECT_EQ(pulses[2], 200u);
  EXPECT_EQ(pulses.back(), 399u);
  EXPECT_EQ(pulses.size(), 3 + 199u);
  auto time_of = [&](uint64_t k) { return format_real(double(t0 + k) / 100000); };
  EXPECT_EQ(contents(dir / "out.dat"), "Time(s)\tA1\tA3\t\r\n" + time_of(0) + "\t0\t7\t\r\n" + time_of(100) +
                                           "\t100\t7\t\r\n" + time_of(200) + "\t200\t7\t\r\n");
  EXPECT_EQ(r.filename, "out.dat");
}

TEST_F(Recorder, ExternalClockRecordsTheChosenEdgesOnly) {
  for (bool falling : {false, true}) {
    auto& r = build();
    src->drive = [this](uint64_t t) {
      src->pins[0].state = (t / 3) % 2 ? 1 : 0;  // rises at 3, 9, 15; falls at 6, 12, 18
      src->pins[2].state = int32_t(t);
    };
    connect(2, 8, 1, 0);
    connect(2, 1, 1, 2);
    r.names[1] = "mine";
    r.external_clock = true;
    r.edge_falling = falling;
    r.knop_recordClick();
    run_ticks(20);
    r.knop_closeClick();
    EXPECT_FALSE(r.file_open);
    EXPECT_FALSE(r.controls_locked);
    EXPECT_EQ(contents(dir / "out.dat"),
              falling ? "mine\t\r\n6\t\r\n12\t\r\n18\t\r\n" : "mine\t\r\n3\t\r\n9\t\r\n15\t\r\n");
    circuit().free_devices();
  }
}

TEST_F(Recorder, ExternalClockUnconnectedRecordsNothing) {
  auto& r = build();
  connect(2, 0, 1, 0);
  r.external_clock = true;
  r.knop_recordClick();
  run_ticks(50);
  EXPECT_EQ(r.record_count, 0);
  EXPECT_EQ(contents(dir / "out.dat"), "signal 1\t\r\n");
}

TEST_F(Recorder, CountContinuesAcrossStopAndRecord) {
  auto& r = build();
  connect(2, 0, 1, 0);
  r.maxrec_text = "5";
  r.set_clock_text("100000");  // a line every tick
  r.knop_recordClick();
  run_ticks(2);
  r.knop_stopClick();
  run_ticks(3);
  EXPECT_EQ(r.record_count, 2);
  r.knop_recordClick();
  run_ticks(10);
  EXPECT_EQ(r.record_count, 5);
  std::string text = contents(dir / "out.dat");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
}

TEST_F(Recorder, LinesReachTheFileAsTheyAreWritten) {
  auto& r = build();
  connect(2, 0, 1, 0);
  r.set_clock_text("100000");
  r.knop_recordClick();
  run_ticks(3);
  // Still recording and open: what was recorded is already on disk.
  ASSERT_TRUE(r.file_open);
  EXPECT_EQ(contents(dir / "out.dat"), "signal 1\t\r\n0\t\r\n0\t\r\n0\t\r\n");
}

TEST_F(Recorder, CancelledDialogLeavesNoFileAndRecordDoesNothing) {
  auto& r = build();
  r.choose_file = [](const std::string&) { return std::string(); };
  r.knop_recordClick();
  EXPECT_FALSE(r.file_open);
  EXPECT_FALSE(r.recording);
  EXPECT_TRUE(r.record_down);
  EXPECT_EQ(r.filename, "");
}

TEST_F(Recorder, UncreatableFileIsReported) {
  auto& r = build();
  r.choose_file = [this](const std::string&) { return (dir / "missing" / "x.dat").string(); };
  r.knop_newClick();
  EXPECT_FALSE(r.file_open);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0], "Cannot create file " + (dir / "missing" / "x.dat").string());
}

TEST_F(Recorder, ClockTextsThatAreNoRateReadAsAThousandHertz) {
  auto& r = build();
  connect(2, 0, 1, 0);
  r.knop_recordClick();
  for (const char* text : {"abc", "0", "-5", ""}) {
    r.set_clock_text(text);
    r.clock_countdown = 1;
    r.execute1();
    EXPECT_EQ(r.clock_countdown, 100) << text;
  }
  r.set_clock_text("1e-9");  // a period longer than the counter: the longest
  r.clock_countdown = 1;
  r.execute1();
  EXPECT_EQ(r.clock_countdown, 2147483647);
}

TEST_F(Recorder, ConnectionsFillAndEmptyTheNames) {
  auto& r = build();
  connect(2, 1, 1, 2);
  EXPECT_EQ(r.names[1], "A2");
  EXPECT_EQ(r.markers[1].brush, colour_yellow);
  EXPECT_EQ(r.markers[1].hint, "Probe(1) - A2");
  r.names[1] = "kept";
  connect(2, 1, 1, 3);
  EXPECT_EQ(r.names[1], "kept");
  connect(2, 1, -1, 0);
  EXPECT_EQ(r.names[1], "");
  EXPECT_EQ(r.markers[1].brush, colour_olive);
  connect(2, 8, 1, 0);
  EXPECT_EQ(r.markers[8].brush, colour_light_green);
  r.update_connection(9, -1, 0);
  EXPECT_EQ(r.markers[9].brush, colour_red);
}

TEST_F(Recorder, ParametersRoundTrip) {
  auto& r = build();
  r.presets_from_file({"5", "6", "320", "170", "1ED", "250", "99", "sub/rec.dat", "a", "b", "", "d", "", "", "", "h"});
  EXPECT_EQ(r.window_width, 320);
  EXPECT_EQ(r.window_height, 170);
  EXPECT_TRUE(r.time_column);
  EXPECT_TRUE(r.external_clock);
  EXPECT_TRUE(r.edge_falling);
  EXPECT_EQ(r.clock_text, "250");
  EXPECT_EQ(r.maxrec_text, "99");
  EXPECT_EQ(r.filename, "sub/rec.dat");
  EXPECT_EQ(r.names[7], "h");
  r.names[2] = "with,comma";
  std::vector<std::string> list;
  r.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"5", "6", "320", "170", "1ED", "250", "99", "sub/rec.dat", "a", "b",
                                            "withcomma", "d", "", "", "", "h"}));
  r.presets_from_file({"5", "6", "x", " ", " "});
  EXPECT_EQ(r.window_width, 320);
  EXPECT_FALSE(r.time_column);
  EXPECT_FALSE(r.external_clock);
}

}  // namespace

namespace {

TEST_F(Recorder, TimeColumnKeepsCountingPastThirtyTwoBits) {
  auto& r = build();
  connect(2, 0, 1, 0);
  r.time_column = true;
  r.set_clock_text("100000");
  const uint64_t saved = tick_count;
  tick_count = 5000000000ull;  // 50000 s at 100000 ticks per second
  r.knop_recordClick();
  r.execute1();
  r.knop_closeClick();
  tick_count = saved;
  EXPECT_EQ(contents(dir / "out.dat"), "Time(s)\tsignal 1\t\r\n50000\t0\t\r\n");
}

}  // namespace

namespace {

TEST_F(Recorder, AFileThatTakesNothingIsReportedAndLeftClosed) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  auto& r = build();
  r.choose_file = [](const std::string&) { return std::string("/dev/full"); };
  r.knop_recordClick();
  EXPECT_FALSE(r.file_open);
  EXPECT_FALSE(r.recording);
  ASSERT_FALSE(rec.messages.empty());
  EXPECT_EQ(rec.messages[0], "Error writing file /dev/full");
}

}  // namespace
