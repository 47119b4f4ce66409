#include "dev_data2file.h"
#include "dev_file2data.h"
#include "probe_bench.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

class Player : public Tfolder_bench {
protected:
  Player() : Tfolder_bench("player") {}
  Tdevice_file2data& open(const std::string& header_and_lines) {
    std::ofstream(dir / "in.dat", std::ios::binary) << header_and_lines;
    auto& p = add<Tdevice_file2data>(16);
    p.choose_file = [this](const std::string&) { return (dir / "in.dat").string(); };
    p.knop_newClick();
    return p;
  }
};

TEST_F(Player, CreationFieldsAndPins) {
  auto& p = add<Tdevice_file2data>(16);
  EXPECT_EQ(p.name, "Data from File");
  EXPECT_EQ(p.caption, "Data from File [1]");
  EXPECT_EQ(p.param_count, 15);
  EXPECT_EQ(p.pins[0].name, "Out 1");
  EXPECT_EQ(p.pins[0].kind, pin_analog_out);
  EXPECT_EQ(p.pins[8].name, "Clock In");
  EXPECT_EQ(p.pins[9].name, "Clock Out");
  EXPECT_EQ(p.markers[0].brush, colour_blue);
  EXPECT_EQ(p.markers[8].brush, colour_dark_green);
  EXPECT_EQ(p.markers[9].brush, colour_red);
}

TEST_F(Player, TimeHeaderWithThreeNames) {
  auto& p = open("Time(s)\tx\ty\tz\t\r\n0.1\t1\t2\t3\t\r\n");
  EXPECT_TRUE(p.file_open);
  EXPECT_TRUE(p.timelock_enabled);
  EXPECT_EQ(p.names[0], "x");
  EXPECT_EQ(p.names[1], "y");
  EXPECT_EQ(p.names[2], "z");
  for (int i = 3; i < 8; ++i) EXPECT_EQ(p.names[i], "");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.markers[i].brush, colour_blue);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(p.markers[i].brush, colour_navy);
  EXPECT_EQ(p.reccount_text, "0");
  EXPECT_EQ(p.filename, "in.dat");
}

TEST_F(Player, HeaderEndsAtAnyLineBreakAndNamesLoseControlCharacters) {
  for (const char* text : {"Time(s)\ta\tb\n1\t2\t3\n", "Time(s)\ta\tb\r\n1\t2\t3\r\n", "Time(s)\ta\tb\r1\t2\t3\r",
                           "Time(s)\ta\t\x01"
                           "b\x1f\t\r\n"}) {
    auto& p = open(text);
    EXPECT_EQ(p.names[0], "a") << text;
    EXPECT_EQ(p.names[1], "b") << text;
    EXPECT_EQ(p.names[2], "") << text;
    circuit().free_devices();
  }
}

TEST_F(Player, HeaderWithoutTimeColumn) {
  struct Tcase {
    const char* header;
    std::vector<std::string> names;
  };
  const Tcase cases[] = {
      {"a\tb\r\n", {"a", "b"}},
      {"a\tb", {"a", "b"}},                 // no line end
      {"", {}},                             // empty file
      {" a \t b \tc", {" a ", "b ", "c"}},  // a name before a tab keeps its blanks
      {"1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n", {"1", "2", "3", "4", "5", "6", "7", "8"}},
  };
  for (const Tcase& c : cases) {
    auto& p = open(c.header);
    EXPECT_FALSE(p.timelock_enabled) << c.header;
    EXPECT_EQ(p.clock_source, Tdevice_file2data::clock_internal);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(p.names[i], i < c.names.size() ? c.names[i] : "") << c.header << i;
    circuit().free_devices();
  }
  // "time" in any case, and a lone time column.
  auto& p = open("TIME");
  EXPECT_TRUE(p.timelock_enabled);
  EXPECT_EQ(p.names[0], "");
}

TEST_F(Player, ReadsWhatTheRecorderWrote) {
  Tprobe& src = add_probe(2, pin_analog_out);
  src.pins[0].name = "left";
  src.pins[1].name = "right";
  auto& r = add<Tdevice_data2file>(15);
  connect(2, 0, 1, 0);
  connect(2, 3, 1, 1);
  r.names[0].clear();
  r.time_column = true;
  r.choose_file = [this](const std::string&) { return (dir / "rec.dat").string(); };
  r.set_clock_text("100000");
  r.knop_recordClick();
  run_ticks(5);
  r.knop_closeClick();
  auto& p = add<Tdevice_file2data>(16);
  p.choose_file = [this](const std::string&) { return (dir / "rec.dat").string(); };
  p.knop_newClick();
  EXPECT_EQ(p.names[0], "left");
  EXPECT_EQ(p.names[1], "right");
  EXPECT_EQ(p.names[2], "");
}

TEST_F(Player, MissingOrUnreadableFileIsReported) {
  auto& p = add<Tdevice_file2data>(16);
  for (const std::filesystem::path& bad : {dir / "none.dat", dir}) {
    p.choose_file = [&](const std::string&) { return bad.string(); };
    p.knop_newClick();
    EXPECT_FALSE(p.file_open);
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back(), "Cannot open file " + bad.string());
  }
  p.choose_file = [](const std::string&) { return std::string(); };
  p.knop_newClick();
  EXPECT_EQ(p.filename, "");
}

TEST_F(Player, PlaysNothing) {
  auto& p = open("Time\ta\r\n1\t500\r\n");
  Tprobe& w = add_probe(1, pin_analog_in);
  connect(2, 0, 1, 0);
  int32_t max_seen = 0;
  w.watch = [&](uint64_t) { max_seen = std::max(max_seen, p.pins[0].state + p.pins[9].state); };
  p.knop_startClick();
  run_ticks(100);
  EXPECT_FALSE(p.running);
  EXPECT_EQ(max_seen, 0);
}

TEST_F(Player, ParametersRestoreWithoutOpening) {
  auto& p = add<Tdevice_file2data>(16);
  p.presets_from_file({"1", "2", "1ED", "50", "10", "data/x.dat", "a", "b", "c", "", "", "", "", "h"});
  EXPECT_TRUE(p.time_column);
  EXPECT_EQ(p.clock_source, Tdevice_file2data::clock_external);
  EXPECT_TRUE(p.edge_falling);
  EXPECT_EQ(p.clock_text, "50");
  EXPECT_EQ(p.maxrec_text, "10");
  EXPECT_EQ(p.filename, "data/x.dat");
  EXPECT_EQ(p.names[2], "c");
  EXPECT_EQ(p.names[7], "h");
  EXPECT_FALSE(p.file_open);
  std::vector<std::string> list;
  p.presets_to_file(list);
  EXPECT_EQ(list,
            (std::vector<std::string>{"1", "2", "1ED", "50", "10", "data/x.dat", "a", "b", "c", "", "", "", "", "h"}));
  p.presets_from_file({"1", "2", " "});
  EXPECT_EQ(p.clock_source, Tdevice_file2data::clock_timelock);
  EXPECT_FALSE(p.time_column);
}

TEST_F(Player, ConnectionsPaintOliveAndYellow) {
  Tprobe& src = add_probe(1);
  src.pins[0].name = "C";
  auto& p = add<Tdevice_file2data>(16);
  connect(2, 8, 1, 0);
  EXPECT_EQ(p.markers[8].brush, colour_yellow);
  EXPECT_EQ(p.markers[8].hint, "Probe(1) - C");
  ASSERT_TRUE(circuit().delete_device(1));
  EXPECT_EQ(p.caption, "Data from File [1]");
  EXPECT_EQ(p.markers[8].brush, colour_olive);
  EXPECT_EQ(p.markers[0].brush, colour_olive);  // re-announced outputs too
}

}  // namespace
