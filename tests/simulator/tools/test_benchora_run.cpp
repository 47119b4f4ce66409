// benchora-run: its command line and what a run prints.
#include "pic_crystal.h"
#include "run_chip.h"
#include "run_circuit.h"
#include "run_options.h"

#include <gtest/gtest.h>

#include "base/ini.h"
#include "support/hostile_fixtures.h"
#include "support/test_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const std::string fixtures = PIC_FIXTURES;

TEST(RunOptions, GoodCommandLines) {
  Trun_options o;
  std::string error;
  ASSERT_TRUE(parse_run_options({"--chip", "16F628", "--hex", "a.hex", "--crystal", "4000000", "--cycles", "100",
                                 "--dump", "regs,pins"},
                                o, error))
      << error;
  EXPECT_EQ(o.chip, "16F628");
  EXPECT_EQ(o.crystal, 4000000u);
  EXPECT_EQ(o.mode, Trun_mode::cycles);
  EXPECT_EQ(o.count, 100u);
  EXPECT_TRUE(o.dump_regs && o.dump_pins && !o.dump_eeprom);
  Trun_options u;
  ASSERT_TRUE(parse_run_options({"--until-stop", "--max-ticks", "50", "--hex", "a.hex", "--chip", "16F877"}, u, error));
  EXPECT_EQ(u.mode, Trun_mode::until_stop);
  EXPECT_EQ(u.max_ticks.value_or(0), 50u);
  EXPECT_EQ(u.crystal, 20000000u);
}

TEST(RunOptions, ValuesThatWouldBreakALineAreEscaped) {
  // An LCD cell may hold any byte: each still prints on its one line.
  std::ostringstream out;
  put_value(out, "dev2.line1", std::string("a\nb\r\\c\x01\x7f\xe9 ~\0", 12));
  EXPECT_EQ(out.str(), "dev2.line1=a\\nb\\r\\\\c\\x01\\x7F\\xE9 ~\\x00\n");
}

TEST(RunOptions, BadCommandLinesSayWhy) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--chip", "16F628", "--hex", "a.hex"},
      {"--chip", "16F628", "--hex", "a.hex", "--cycles"},
      {"--chip", "16F628", "--hex", "a.hex", "--cycles", "ten"},
      {"--chip", "16F628", "--hex", "a.hex", "--cycles", "-1"},
      {"--chip", "16F628", "--hex", "a.hex", "--cycles", "5", "--ticks", "5"},
      {"--chip", "16F628", "--hex", "a.hex", "--ticks", "5", "--max-ticks", "9"},
      {"--chip", "16F628", "--hex", "a.hex", "--ticks", "5", "--dump", "regs,stack"},
      {"--chip", "16F628", "--hex", "a.hex", "--ticks", "5", "--crystal", "0"},
      {"--chip", "16F628", "--ticks", "5"},
      {"--hex", "a.hex", "--ticks", "5"},
      {"--chip", "16F628", "--hex", "a.hex", "--ticks", "5", "--verbose"},
  };
  for (const auto& args : bad) {
    Trun_options o;
    std::string error;
    EXPECT_FALSE(parse_run_options(args, o, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(RunOptions, ACrystalThatCannotBeUsedSaysWhy) {
  for (const char* crystal : {"0", "-5", "NaN", "inf", "abc", "1e30"}) {
    Trun_options o;
    std::string error;
    EXPECT_FALSE(
        parse_run_options({"--chip", "16F628", "--hex", "a.hex", "--ticks", "5", "--crystal", crystal}, o, error));
    EXPECT_EQ(error, "--crystal \"" + std::string(crystal) + "\" " + read_crystal(crystal).problem +
                         "; it must lie from 1 to 4294967295 Hz");
  }
}

struct Trun_result {
  int status;
  std::string out, err;
  std::vector<std::string> lines;
  bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  std::string value(const std::string& name) const {
    for (const auto& l : lines)
      if (l.rfind(name + "=", 0) == 0) return l.substr(name.size() + 1);
    return "(none)";
  }
};

Trun_result run(const std::vector<std::string>& args) {
  Trun_options o;
  std::string error;
  if (!parse_run_options(args, o, error)) return {2, "", error, {}};
  std::ostringstream out, err;
  Trun_result r;
  r.status = run_chip(o, out, err);
  r.out = out.str();
  r.err = err.str();
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) r.lines.push_back(l);
  return r;
}

TEST(BenchoraRun, CyclesEndAtTheEndOfAnInstruction) {
  // Setup takes 4 cycles, then each loop 5 (INCF, MOVF, MOVWF, GOTO).
  const auto r = run({"--chip", "16F628", "--hex", fixtures + "/count.hex", "--cycles", "100", "--dump", "regs,pins"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines.at(0), "cycles=100");
  EXPECT_EQ(r.lines.at(1),
            "ticks=101");  // the first cycle comes in the second tick
  EXPECT_EQ(r.lines.at(2), "frequency=5000000");
  EXPECT_EQ(r.lines.at(3), "stop=cycles");
  EXPECT_TRUE(r.has("W=0x13"));
  EXPECT_TRUE(r.has("r[0x020]=0x14"));       // cycle 100 was the next INCF
  EXPECT_TRUE(r.has("r[0x086]=0x00"));       // TRISB
  EXPECT_TRUE(r.has("r[0x0F0]=0x00"));       // shared RAM shows in every bank
  EXPECT_EQ(r.value("r[0x013]"), "(none)");  // not on this chip
  EXPECT_EQ(r.value("r[0x1A0]"), "(none)");
  EXPECT_TRUE(r.has("PCLATH=0x00"));
  // RB0..RB4 show 0x13 on pins 9..13.
  EXPECT_TRUE(r.has("pin9=1"));
  EXPECT_TRUE(r.has("pin10=1"));
  EXPECT_TRUE(r.has("pin11=0"));
  EXPECT_TRUE(r.has("pin13=1"));
  EXPECT_TRUE(r.has("pin9.name=RB0-INT"));
  // Cycle 103 is the first of a GOTO: the run ends after its second.
  const auto g = run({"--chip", "16F628", "--hex", fixtures + "/count.hex", "--cycles", "103"});
  EXPECT_EQ(g.value("cycles"), "104");
}

TEST(BenchoraRun, EveryModelRuns) {
  struct Tcase {
    const char* chip;
    int pins, eeprom;
    const char* name;
  };
  const Tcase cases[] = {{"16F627", 16, 128, "PIC16F627"}, {"16F628", 16, 128, "PIC16F628"},
                         {"16F873", 24, 128, "PIC16F873"}, {"16F874", 35, 128, "PIC16F874"},
                         {"16F876", 24, 256, "PIC16F876"}, {"pic16f877", 35, 256, "PIC16F877"}};
  for (const Tcase& t : cases) {
    const auto r = run(
        {"--chip", t.chip, "--hex", fixtures + "/count.hex", "--cycles", "100", "--dump", "regs,eeprom,pins"});
    ASSERT_EQ(r.status, 0) << t.chip << r.err;
    EXPECT_TRUE(r.has("W=0x13")) << t.chip;
    int pins = 0, ee = 0;
    for (const auto& l : r.lines) {
      pins += l.rfind("pin", 0) == 0 && l.find(".name=") != std::string::npos;
      ee += l.rfind("ee[", 0) == 0;
    }
    EXPECT_EQ(pins, t.pins) << t.chip;
    EXPECT_EQ(ee, t.eeprom) << t.chip;
    std::string error;
    EXPECT_EQ(make_chip(t.chip, error)->name, t.name);
  }
}

TEST(BenchoraRun, CrystalSetsTheFrequencyAndTicksCount) {
  const auto r = run({"--chip", "16F627", "--hex", fixtures + "/count.hex", "--crystal", "4000000", "--ticks", "1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.value("ticks"), "1000");
  EXPECT_EQ(r.value("frequency"), "1000000");
  EXPECT_EQ(r.value("cycles"), "999");
  EXPECT_EQ(r.value("stop"), "ticks");
}

TEST(BenchoraRun, BreakpointVariableStopsAndEepromShows) {
  const auto r = run({"--chip", "16F628", "--hex", fixtures + "/eeprom_bp.hex", "--until-stop", "--max-ticks",
                      "2000000", "--dump", "eeprom"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.value("stop"), "breakpoint");
  EXPECT_TRUE(r.has("ee[0x03]=0x5A"));
  EXPECT_TRUE(r.has("ee[0x7F]=0xFF"));
  EXPECT_EQ(r.value("ee[0x80]"), "(none)");
  const auto limited = run(
      {"--chip", "16F628", "--hex", fixtures + "/eeprom_bp.hex", "--until-stop", "--max-ticks", "1000"});
  EXPECT_EQ(limited.value("stop"), "max-ticks");
  EXPECT_EQ(limited.value("ticks"), "1000");
}

class BenchoraRunFiles : public ::testing::Test {
protected:
  void SetUp() override { dir = test_support::unique_test_dir("benchora_run"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream((dir / name).string(), std::ios::binary) << text;
    return (dir / name).string();
  }
  fs::path dir;
};

TEST_F(BenchoraRunFiles, MessagesOfTheChipAreListedInOrder) {
  // 0: CALL 0 forever; the ninth call overflows the stack.
  const std::string hex = write("calls.hex", ":02401000FFFFB0\n:020000000020DE\n:00000001FF\n");
  const auto r = run({"--chip", "16F628", "--hex", hex, "--until-stop", "--max-ticks", "1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.value("stop"), "program");
  std::vector<std::string> messages;
  for (const auto& l : r.lines)
    if (l.rfind("message=", 0) == 0) messages.push_back(l);
  // The file's on stderr, before the run; the run's in the output.
  EXPECT_EQ(r.err, "benchora-run: Address [$2008] too large for this PIC\n");
  EXPECT_EQ(messages, std::vector<std::string>{"message=Stack Overflow, simulation will be stopped"});
  EXPECT_EQ(r.value("cycles"), "17");
}

// A simulation file run as benchora-run CIRCUIT.jss ... would run it.
Trun_result run_circuit_file(const std::vector<std::string>& args, const fs::path& program_folder) {
  Tcircuit_run_options o;
  std::string error;
  if (!parse_circuit_options(args, o, error)) return {2, "", error, {}};
  std::ostringstream out, err;
  Trun_result r;
  r.status = run_circuit(o, program_folder.string() + "/", out, err);
  r.out = out.str();
  r.err = err.str();
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) r.lines.push_back(l);
  return r;
}

std::string one_pic_circuit(const std::string& hex, const std::string& rest = "") {
  return "[DEVICES]\na=1\nd1=2\ns1=0\np1=100,100,180,240," + hex + ",4000000,,,,,,,,,64,\n" + rest;
}

TEST_F(BenchoraRunFiles, CircuitWhosePicNamesAMissingHexFileExitsWithStatusTwo) {
  const std::string missing = (dir / "absent.hex").string();
  const std::string jss = write("c.jss", one_pic_circuit(missing));
  const auto r = run_circuit_file({jss, "--cycles", "100"}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("not found"), std::string::npos) << r.err;
}

// --save-jss writes the scope's sections as the window's save does: those
// of the circuit read come back unchanged.
TEST_F(BenchoraRunFiles, SaveJssKeepsTheScopeSections) {
  const std::string scope =
      "[Scope "
      "Form]\nleft=12\ntop=34\nwidth=500\nheight=400\nEdit_compression_"
      "sampling=7\n"
      "Edit_posttrigger=77\nspin_sample_reduction=2\n"
      "[Scope "
      "Colors]\nbackground=1\nhigh=2\nlow=3\nanalog=4\nana_baseline=5\nleft_"
      "marker=6\nright_marker=7\n"
      "[Scope_inputs]\naantal=1\nbreaks=1\nd1=1\np1=8\nbank1=0\nbitsize1=1\nk1="
      "0\nd2a1=0\nb1a1=1\nbr1=1\nbi1=0\n";
  const std::string jss = write("c.jss", one_pic_circuit(fixtures + "/count.hex", scope));
  const std::string saved = (dir / "saved.jss").string();
  const auto r = run_circuit_file({jss, "--cycles", "100", "--save-jss", saved}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  base::Tini_document in, out;
  in.parse(scope);
  out.parse(base::read_file(saved).value_or(""));
  for (const char* section : {"Scope Form", "Scope Colors", "Scope_inputs"}) {
    EXPECT_EQ(out.keys(section), in.keys(section)) << section;
    for (const std::string& key : in.keys(section))
      EXPECT_EQ(out.read_string(section, key, "(none)"), in.read_string(section, key, "")) << section << " " << key;
  }
  EXPECT_TRUE(out.section_exists("DEVICES"));
}

// The circuits of tests/fixtures/hostile/damaged_circuits.txt: not run,
// status 2 with the window's message, nothing written.
TEST_F(BenchoraRunFiles, ADamagedCircuitIsNotRunAndExitsWithStatusTwo) {
  const std::string saved = (dir / "saved.jss").string();
  for (const test_support::Thostile_case& c : test_support::hostile_cases("damaged_circuits.txt")) {
    SCOPED_TRACE(c.file);
    const std::string original = test_support::hostile_fixture(c.file);
    const std::string jss = write(c.file, original);
    const auto r = run_circuit_file({jss, "--ticks", "100", "--save-jss", saved}, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err.rfind("benchora-run: The simulation file \"" + jss + "\"", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(base::read_file(jss).value_or(""), original);
    EXPECT_FALSE(fs::exists(saved));
  }
}

// The circuits of tests/fixtures/hostile/device_files.txt, saved with
// --save-jss beside themselves: the devices' files that are not theirs stay.
TEST_F(BenchoraRunFiles, SaveJssWritesNoFileTheCircuitsDevicesMayNotWrite) {
  for (const test_support::Thostile_case& c : test_support::hostile_cases("device_files.txt")) {
    SCOPED_TRACE(c.file);
    const test_support::Thostile_folders folders(dir / fs::path(c.file).stem());
    const auto before = test_support::files_below(folders.victims());
    const std::string jss = folders.place(c.file);
    const std::string saved = (folders.circuits() / "saved.jss").string();
    const auto r = run_circuit_file({jss, "--ticks", "100", "--save-jss", saved}, folders.program_folder());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(test_support::files_below(folders.victims()), before);
    // The refusal comes with the reading of the circuit, on stderr.
    std::istringstream err(r.err);
    int refusals = 0;
    for (std::string line; std::getline(err, line);)
      refusals += line.rfind("benchora-run: ", 0) == 0 && line.find(c.says) != std::string::npos;
    EXPECT_EQ(refusals, c.says.empty() ? 0 : 1) << r.err;
  }
}

// The circuits of tests/fixtures/hostile/bad_values.txt: not run, status 2
// with the window's message on stderr, nothing written.
TEST_F(BenchoraRunFiles, AValueTheProcessorCannotUseIsNotRunAndExitsWithStatusTwo) {
  for (const test_support::Thostile_case& c : test_support::hostile_cases("bad_values.txt")) {
    SCOPED_TRACE(c.file);
    const fs::path folder = dir / fs::path(c.file).stem();
    const std::string jss = test_support::place_bad_value_case(c, folder);
    const auto before = test_support::files_below(folder);
    const std::string saved = (dir / "saved.jss").string();
    const auto r = run_circuit_file({jss, "--ticks", "100", "--save-jss", saved}, folder);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err, "benchora-run: " + test_support::bad_value_message(c, folder) + "\n");
    EXPECT_EQ(test_support::files_below(folder), before);
    EXPECT_FALSE(fs::exists(saved));
  }
}

// A register LED bar bound to a name the listing does not hold is unbound at
// the run's start: the dump and stderr say so, where a value of 0 would look
// like a variable at 0.
TEST_F(BenchoraRunFiles, ABindingTheListingCannotMakeIsToldNotShownAsZero) {
  const std::string bars =
      "d2=22\ns2=0\np2=10,10,255,255,255,255,255,255,255,255,\n"
      "d3=22\ns3=0\np3=10,60,255,255,255,255,255,255,255,255,\n"
      "[D2]\nIO1=-1,no_such_name\n[D3]\nIO1=-1,counter\n";
  std::string circuit = one_pic_circuit(fixtures + "/jal_variables.hex", bars);
  circuit.replace(circuit.find("a=1"), 3, "a=3");
  const std::string jss = write("bars.jss", circuit);
  const auto r = run_circuit_file({jss, "--cycles", "20000", "--dump", "devices"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.value("dev2.value"), "unbound");
  EXPECT_EQ(r.value("dev2.lamps"), "--------");
  const std::string told =
      "Byte LED-bar [2]: \"no_such_name\" is not a variable in the listing of PIC16F628 [1], so the input is not "
      "bound and shows nothing";
  EXPECT_EQ(r.value("dev2.binding"), told);
  EXPECT_EQ(r.err, "benchora-run: " + told + "\n");
  // The bar bound to a variable of the listing shows it.
  EXPECT_EQ(r.value("dev3.binding"), "counter  [1]");
  EXPECT_NE(r.value("dev3.value"), "unbound");
}

// The JAL library's 24LC256 routines write "24LC256" at 0x0100 through
// control byte 0xA0 and read it back into the PIC's EEPROM. With A0..A2 on
// Ground the memory answers and holds the text; with them unwired they read
// as 1, and the dump says where it answers and that 0xA0 was not answered.
TEST_F(BenchoraRunFiles, AnI2cMemoryShowsTheAddressItAnswersToAndWhatItHolds) {
  const std::string hex = std::string(DEVICE_FIXTURES) + "/i2c_24lc256.hex";
  const std::string memory =
      "d2=29\ns2=0\np2=10,200,370,185,9,H,,1,\n"
      "[D1]\nIO16=2,0\n[D2]\nIO1=1,15\nIO2=1,14\n";
  const struct {
    const char* address_pins;
    const char* answers;
    const char* inputs;
    const char *unanswered, *stored, *read_back;
  } cases[] = {
      {"IO3=0,0\nIO4=0,0\nIO5=0,0\n", "0xA0", "A0=0 A1=0 A2=0", "(none)", "32 34 4C 43 32 35 36",
       "0x32 0x34 0x4C 0x43 0x32 0x35 0x36 "},
      {"", "0xAE", "A0=1(not wired) A1=1(not wired) A2=1(not wired)", "0xA0", "(none)",
       "0xFF 0xFF 0xFF 0xFF 0xFF 0xFF 0xFF "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    std::string circuit = one_pic_circuit(hex, memory + c.address_pins);
    circuit.replace(circuit.find("a=1"), 3, "a=2");
    circuit.replace(circuit.find(",4000000,"), 9, ",20000000,");
    const std::string jss = write("memory.jss", circuit);
    const auto r = run_circuit_file({jss, "--cycles", "2000000", "--dump", "devices,eeprom"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.value("dev2.answers"), c.answers);
    EXPECT_EQ(r.value("dev2.address_inputs"), c.inputs);
    EXPECT_EQ(r.value("dev2.unanswered"), c.unanswered);
    EXPECT_EQ(r.value("dev2.mem0100").substr(0, 20), c.stored);
    std::string read_back;
    for (int i = 0; i < 7; ++i) read_back += r.value("dev1.ee[0x0" + std::to_string(i) + "]") + " ";
    EXPECT_EQ(read_back, c.read_back);
    EXPECT_EQ(r.value("dev1.ee[0x10]"), "0x55");
  }
}

TEST_F(BenchoraRunFiles, BadFilesExitWithStatusTwo) {
  const std::string bad = write("bad.hex", ":020000000A00F4\n:zz\n");
  const auto r = run({"--chip", "16F628", "--hex", bad, "--cycles", "10"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
  const auto missing = run({"--chip", "16F628", "--hex", (dir / "none.hex").string(), "--cycles", "10"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.hex"), std::string::npos);
  const std::string empty = write("empty.hex", ":00000001FF\n");
  const auto no_program = run({"--chip", "16F628", "--hex", empty, "--cycles", "10"});
  EXPECT_EQ(no_program.status, 2);
  EXPECT_EQ(no_program.err, "benchora-run: Hex file " + empty + " holds no program: it has no data records\n");
  EXPECT_TRUE(no_program.out.empty());
  const auto chip = run({"--chip", "16F84", "--hex", bad, "--cycles", "10"});
  EXPECT_EQ(chip.status, 2);
  EXPECT_NE(chip.err.find("16F84"), std::string::npos);
}

}  // namespace
