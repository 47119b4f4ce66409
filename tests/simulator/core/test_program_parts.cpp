// Engine parts of the program around the circuit: preferences, the circuit
// overview report, the calculator and the datasheet list.
#include "calculator.h"
#include "circuit_overview.h"
#include "circuit_test_devices.h"
#include "datasheets.h"
#include "preferences.h"

#include "base/ini.h"
#include "support/test_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t s = 0;
  while (s < text.size()) {
    size_t e = text.find('\n', s);
    out.push_back(text.substr(s, e - s));
    if (e == std::string::npos) break;
    s = e + 1;
  }
  return out;
}

// --- preferences ---

TEST(Preferences, DefaultsShowRelativeAndTheDocumentationFolderIsInsideTheProgramFolder) {
  app_directory = "/opt/bench/";
  const Tpreferences p = read_preferences(base::Tini_document{});
  EXPECT_EQ(p.Edit_prog_doc, "Benchora_help/Benchora.htm");
  EXPECT_EQ(p.Edit_datasheets, "datasheets/");
  EXPECT_EQ(p.edit_bricxCC_pars, "/V");
  EXPECT_FALSE(p.cb_wait_until_runned);
  EXPECT_EQ(documentation_folder(p), "/opt/bench/Benchora_help/");
}

TEST(Preferences, PathsAreStoredRelativeWithUpStepsAndSectionsAreRewrittenWhole) {
  app_directory = "/opt/bench/";
  base::Tini_document doc;
  doc.parse(
      "[DirPaths]\nEdit_prog_doc=\\opt\\docs\\start.htm\nold=1\n[Programmer]\nEdit_Corvix=/opt/bench/tools/corvix\n"
      "cb_wait_until_runned=1\n[Other]\nk=v\n");
  Tpreferences p = read_preferences(doc);
  EXPECT_EQ(p.Edit_prog_doc, "../docs/start.htm");
  EXPECT_EQ(p.Edit_Corvix, "tools/corvix");
  EXPECT_TRUE(p.cb_wait_until_runned);
  p.Edit_progrun = "/usr/bin/prog";
  p.Edit_datasheets = "/opt/bench/sheets/";
  write_preferences(doc, p);
  EXPECT_FALSE(doc.value_exists("DirPaths", "old"));
  EXPECT_EQ(doc.read_string("DirPaths", "Edit_prog_doc", ""), "../docs/start.htm");
  EXPECT_EQ(doc.read_string("DirPaths", "Edit_datasheets", ""), "sheets/");
  EXPECT_EQ(doc.read_string("Programmer", "Edit_progrun", ""), "../../usr/bin/prog");
  EXPECT_EQ(doc.read_string("Programmer", "cb_wait_until_runned", ""), "1");
  EXPECT_EQ(doc.read_string("Other", "k", ""), "v");
}

TEST(Preferences, ABareProgramNameIsLeftForThePathLookup) {
  const auto dir = test_support::unique_test_dir("prefs");
  app_directory = dir.string() + "/";
  std::ofstream(dir / "Corvix") << "";
  EXPECT_EQ(program_to_start("Corvix"), app_directory + "Corvix");
  EXPECT_EQ(program_to_start("BricxCC"), "BricxCC");
  EXPECT_EQ(program_to_start("tools/x"), app_directory + "tools/x");
  EXPECT_EQ(program_to_start(""), "");
}

TEST(Preferences, TheProblemReportRecipientIsASettingWithTheBuiltInAddressAsDefault) {
  const std::string builtin = "benchora-support@example.org";
  const struct {
    const char* file;
    std::string expected;
  } cases[] = {
      {"", builtin},
      {"[Problem Report]\nrecipient=lab-help@school.example\n", "lab-help@school.example"},
      {"[Problem Report]\nrecipient=\n", builtin},
      // Would reach the mail program as one of its options.
      {"[Problem Report]\nrecipient=--utf8\n", builtin},
      {"[Problem Report]\nrecipient=a@b.example --attach=/etc/passwd\n", builtin},
  };
  for (const auto& c : cases) {
    base::Tini_document doc;
    doc.parse(c.file);
    EXPECT_EQ(support_address(doc), c.expected) << c.file;
  }
}

// --- circuit overview ---

class Overview : public ::testing::Test {
protected:
  void SetUp() override { circuit().free_devices(); }
  void TearDown() override { circuit().free_devices(); }
};

TEST_F(Overview, EmptyCircuitGivesTheHeadingsOnly) {
  const std::vector<std::string> expected = {"Simulator Settings",
                                             "==================",
                                             "",
                                             "Devices",
                                             "=======",
                                             "",
                                             "Input Connections",
                                             "=================",
                                             "Unconnected Inputs (or IOs)",
                                             "=================",
                                             "Available outputs",
                                             "=================",
                                             "Settings",
                                             "========",
                                             ""};
  EXPECT_EQ(circuit_overview(circuit()), expected);
}

TEST_F(Overview, ConnectedFreeLinkedAndTristatePinsAreListedWhereTheyBelong) {
  ASSERT_TRUE(create_test_device(circuit(), test_type_device));
  ASSERT_TRUE(create_test_device(circuit(), test_type_device));
  Ttest_device& a = test_device(1);
  Ttest_device& b = test_device(2);
  a.name = "src";
  b.name = "dst";
  b.speed = speed_static;
  const char* names[5] = {"in", "out", "tri", "ain", "abi"};
  for (int i = 0; i < 5; ++i) a.pins[i].name = b.pins[i].name = names[i];
  b.pins[0].connection = &a.pins[1];
  b.pins[3].connection = &a.pins[4];
  b.link_by_name(2, 1, "counter");  // linked by name: not a connection
  b.pins[2].name = "counter";
  const std::vector<std::string> r = circuit_overview(circuit());
  auto at = [&](const std::string& heading) { return size_t(std::find(r.begin(), r.end(), heading) - r.begin()); };
  EXPECT_EQ(r[5], "1 = src  FAST");
  EXPECT_EQ(r[6], "2 = dst  STATIC");
  const size_t in = at("Input Connections"), free = at("Unconnected Inputs (or IOs)"), outs = at("Available outputs"),
               settings = at("Settings");
  const std::vector<std::string> connections(r.begin() + long(in) + 2, r.begin() + long(free));
  EXPECT_EQ(connections, (std::vector<std::string>{"src (1)", "", "dst (2)", "    > in = src (1) - out",
                                                   "    > ain = src (1) - abi", ""}));
  const std::vector<std::string> unconnected(r.begin() + long(free) + 2, r.begin() + long(outs));
  EXPECT_EQ(unconnected, (std::vector<std::string>{"src (1)", "    > in", "    > tri", "    > ain", "    > abi", "",
                                                   "dst (2)", "    > counter", "    > abi", ""}));
  EXPECT_EQ(r[outs + 2], "src (1)");
  EXPECT_EQ(r[outs + 3], "    < out");
  EXPECT_EQ(r[outs + 4], "    < tri");
  EXPECT_EQ(r[outs + 5], "    < abi");
  EXPECT_EQ(r[settings + 3], "parameters = 100, 100, x, 7, ");
  EXPECT_EQ(r.back(), "");
}

// --- calculator ---

TEST(Calculator, LinesGetTheirValueAndLoopLinesATable) {
  Tcalculator c;
  c.edits[Tcalculator::edit_a] = "1";
  c.edits[Tcalculator::edit_b] = "2";
  c.lines = {"a+b =", "no equals here", "  loop (i*2) = ", "_9   old", "x/4 - y =", "sqr(3) + 7 mod 4 + power(2, 3) ="};
  c.recalc();
  EXPECT_EQ(c.lines,
            (std::vector<std::string>{"A+B=3", "no equals here", "  loop (i*2) = ", "_1   0", "_2   2", "_3   4",
                                      "_4   6", "_5   8", "X/4 - Y=0", "SQR(3) + 7 MOD 4 + POWER(2, 3)=20"}));
}

TEST(Calculator, LoopEdgesIncrementZeroAndAtMostAHundredLines) {
  Tcalculator c;
  c.lines = {"LOOP(I)=", "_1   0", "_2   1", "plain"};
  c.edits[Tcalculator::loop_increment] = "0";
  c.evaluate_line(0);
  EXPECT_EQ(c.lines, (std::vector<std::string>{"LOOP(I)=", "plain"}));
  c.edits[Tcalculator::loop_increment] = "1";
  c.edits[Tcalculator::loop_finish] = "1000";
  c.evaluate_line(0);
  EXPECT_EQ(c.lines.size(), 102u);
  EXPECT_EQ(c.lines[100], "_100   99");
  // Texts that are no number: start 1, finish start + 10, increment 1.
  c.edits[Tcalculator::loop_start] = "x";
  c.edits[Tcalculator::loop_finish] = "";
  c.edits[Tcalculator::loop_increment] = "?";
  c.evaluate_line(0);
  EXPECT_EQ(c.lines.size(), 12u);
  EXPECT_EQ(c.lines[1], "_1   1");
  EXPECT_EQ(c.lines[10], "_10   10");
}

TEST(Calculator, ValuesAndErrors) {
  const struct {
    double v;
    const char* text;
  } values[] = {{3, "3"},
                {0.1, "0.1"},
                {1e20, "1E20"},
                {-2.5e-7, "-2.5E-7"},
                {1.0 / 3, "0.333333333333333"},
                {5000000, "5000000"}};
  for (const auto& v : values) EXPECT_EQ(format_value(v.v), v.text);
  Tcalculator c;
  EXPECT_EQ(c.x4(), "5000000");
  c.edits[Tcalculator::edit_x] = "4 MHz";
  EXPECT_EQ(c.x4(), "0");
  c.lines = {"1 + * 2 ="};
  EXPECT_THROW(c.evaluate_line(0), std::runtime_error);
  EXPECT_EQ(c.lines[0], "1 + * 2 =");
  c.lines = {"unknownname ="};
  EXPECT_THROW(c.recalc(), std::runtime_error);
}

// A locale with a decimal comma, built for the test; false when this
// machine cannot build one.
bool use_comma_locale(const std::filesystem::path& dir) {
  const std::string out = (dir / "de_DE.UTF-8").string();
  const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", out.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  setenv("LOCPATH", dir.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(Calculator, NumbersUseAPointWhateverTheLocale) {
  const auto dir = test_support::unique_test_dir("calc_locale");
  if (!use_comma_locale(dir)) GTEST_SKIP() << "no locale with a decimal comma";
  Tcalculator c;
  c.edits[Tcalculator::edit_a] = "0.5";
  c.lines = {"A*3=", "1/4="};
  c.recalc();
  const std::vector<std::string> got = c.lines;
  const std::string value = format_value(2.25);
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  EXPECT_EQ(got, (std::vector<std::string>{"A*3=1.5", "1/4=0.25"}));
  EXPECT_EQ(value, "2.25");
}

TEST(Calculator, FileKeepsEditsAndLinesButNoResultsAndShortFilesKeepDefaults) {
  const auto dir = test_support::unique_test_dir("calc");
  const std::string path = (dir / "calculator.txt").string();
  Tcalculator c;
  c.edits[Tcalculator::edit_c] = "7";
  c.lines = {"C*2=", "LOOP(I)="};
  c.recalc();
  c.save(path);
  EXPECT_EQ(lines_of(*base::read_file(path)),
            (std::vector<std::string>{"0", "0", "7", "0", "0", "0", "20000000", "0", "5", "1", "C*2=14", "LOOP(I)="}));
  Tcalculator back;
  EXPECT_EQ(back.load(path), "");
  EXPECT_EQ(back.edits[Tcalculator::edit_c], "7");
  EXPECT_EQ(back.lines.size(), 7u);  // recalculated: five results again
  std::ofstream(path) << "1\r\n2\r\n";
  Tcalculator shortfile;
  shortfile.load(path);
  EXPECT_EQ(shortfile.edits[Tcalculator::edit_a], "1");
  EXPECT_EQ(shortfile.edits[Tcalculator::edit_b], "2");
  EXPECT_EQ(shortfile.edits[Tcalculator::edit_x], "20000000");
  EXPECT_TRUE(shortfile.lines.empty());
  Tcalculator none;
  none.lines = {"x"};
  none.load((dir / "missing.txt").string());
  EXPECT_TRUE(none.lines.empty());
}

// --- datasheets ---

TEST(Datasheets, FolderListsHtmlAndPdfWithTheirDescriptionsSorted) {
  const auto dir = test_support::unique_test_dir("sheets");
  for (const char* n : {"a.PDF", "b.htm", "c.txt", "d.html"}) std::ofstream(dir / n) << "x";
  base::Tini_document settings;
  settings.parse("[Datasheet Descriptions]\nb.htm=Beta\ndisplay width=120\ngone.pdf=Old\n");
  const auto items = datasheet_items(dir.string(), settings);
  EXPECT_EQ(items, (std::vector<std::string>{"\ta.PDF", "\td.html", "Beta\tb.htm"}));
  EXPECT_EQ(datasheet_display_width(settings), 120);
  EXPECT_TRUE(datasheet_items((dir / "missing").string(), settings).empty());
  write_datasheet_descriptions(settings, 130, {"\ta.PDF", "Delta\td.html", "Beta\tb.htm"});
  EXPECT_EQ(settings.keys(datasheet_section), (std::vector<std::string>{"display width", "d.html", "b.htm"}));
  EXPECT_EQ(settings.read_string(datasheet_section, "display width", ""), "130");
}

TEST(Datasheets, TabStopsAndColumns) {
  std::vector<int32_t> stops;
  parse_tab_stops("2;122;300", stops);
  EXPECT_EQ(stops, (std::vector<int32_t>{2, 122, 300}));
  EXPECT_EQ(format_tab_stops(stops), "2;122;300");
  try {
    parse_tab_stops("2;x", stops);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "x is an invalid tab stop");
  }
  EXPECT_EQ(stops, std::vector<int32_t>{2});
  parse_tab_stops("", stops);
  EXPECT_TRUE(stops.empty());

  const std::vector<int32_t> three = {2, 122, 300};
  auto cols = item_columns("Beta\tb.htm", three);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[0].text, "Beta");
  EXPECT_EQ(cols[0].left, 2);
  EXPECT_EQ(cols[0].right, 122);
  EXPECT_EQ(cols[1].text, "b.htm");
  EXPECT_EQ(cols[1].left, 122);
  EXPECT_EQ(cols[1].right, -1);
  cols = item_columns(std::string("Be\x01ta\tb.htm"), three);
  ASSERT_EQ(cols.size(), 1u);
  EXPECT_EQ(cols[0].text, "Be");
  cols = item_columns("a\tb\tc", three);  // the last column takes the rest
  EXPECT_EQ(cols[1].text, "b\tc");
  cols = item_columns("a\tb", {5});
  ASSERT_EQ(cols.size(), 1u);
  EXPECT_EQ(cols[0].text, "a\tb");
}

}  // namespace
