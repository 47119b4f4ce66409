// Intel HEX reading and write-back, and the listing's variable map.
#include "pic_bench.h"
#include "pic_crystal.h"
#include "pic_text.h"

#include "base/ini.h"
#include "sim_file.h"

#include <gtest/gtest.h>

#include "support/test_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
  void SetUp() override { dir = test_support::unique_test_dir("pic_files"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Loads `hex` (and the listing beside it, when given) through a reset.
  void load(Tpic_bench& b, const std::string& hex, const std::string& asm_text = {}) {
    b.chip.hex_file = write("prog.hex", hex);
    if (!asm_text.empty()) write("prog.asm", asm_text);
    b.chip.reset();
  }
  fs::path dir;
};

// A file that holds no program would run an erased chip without a word.
TEST_F(Files, AFileWithoutDataRecordsSaysSoNamingTheFile) {
  const struct {
    const char *hex, *says;
  } cases[] = {
      {"", "it has no data records"},
      {":00000001FF\n", "it has no data records"},
      {":020000040000FA\n:0000000000\n:00000001FF\n", "it has no data records"},
      {":0400000734123F3040\n:00000001FF\n", "it has no data records (records of unknown types: 07)"},
      {":020000FF0A00F5\n:020000070A00ED\n", "it has no data records (records of unknown types: 07, FF)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    Tpic_bench b;
    b.chip.program[3] = 0x1234;
    load(b, c.hex);
    EXPECT_EQ(b.chip.program[3], 0x3FFF);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0], "Hex file " + (dir / "prog.hex").string() + " holds no program: " + c.says);
    EXPECT_EQ(b.chip.load_error, b.host.messages[0]);
  }
}

TEST_F(Files, RecordsReachProgramConfigurationAndEeprom) {
  Tpic_bench b;
  load(b,
       ":0400000034123F3044\n"  // words 0x1234, 0x303F
       ":04420000120034002C\n"  // EEPROM 0 and 1
       ":02400E003A3F37\n"      // configuration word
       ":020000040000FA\n"      // another record type: skipped
       ":00000001FF\n"
       ":020010000A00E4\n");  // reading goes on past the end line
  EXPECT_EQ(b.chip.program[0], 0x1234);
  EXPECT_EQ(b.chip.program[1], 0x303F);
  EXPECT_EQ(b.chip.program[2], 0x3FFF);
  EXPECT_EQ(b.chip.program[8], 0x000A);
  EXPECT_EQ(b.chip.highest_loaded, 8);
  EXPECT_EQ(b.chip.eeprom[0], 0x12);
  EXPECT_EQ(b.chip.eeprom[1], 0x34);
  EXPECT_EQ(b.chip.eeprom[2], 0xFF);
  EXPECT_EQ(b.chip.configuration_word(), 0x3F3A);
  EXPECT_EQ(b.chip.decoded[0].cls, 0x1234 >> 7);
  EXPECT_TRUE(b.host.messages.empty());
}

// The chip's memories do not grow: the words of a record that the chip has
// no memory for are refused and the record named by the first of them, in
// one message for the whole file.
TEST_F(Files, RecordsBeyondTheChipsMemoriesAreNamed) {
  const struct {
    const char* what;
    int32_t type;
    const char* hex;
    const char* says;
  } cases[] = {
      // 2048 words: the line starts at word 2045 and holds 8 words.
      {"past program memory", 2, ":100FFA000100020003000400050006000700080005\n",
       "Address [$0800] too large for this PIC"},
      {"past the 627's 1024 words", 3, ":0407FE0001000200F4\n", "Address [$0400] too large for this PIC"},
      {"past the EEPROM", 2, ":1042FC00010002000300040005000600070008009C\n", "Address [$2180] too large for this PIC"},
      {"past the configuration words", 2, ":10400C0001000200030004000500060007000800D2\n",
       "Address [$2008] too large for this PIC"},
      {"outside all memories", 2, ":02401000FFFFB0\n", "Address [$2008] too large for this PIC"},
      {"above 64K through an extended linear address", 2, ":020000040001F9\n:020000000A00F4\n",
       "Address [$8000] too large for this PIC"},
      {"an extended segment address", 2, ":020000021000EC\n:020000000A00F4\n",
       "Address [$8000] too large for this PIC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tpic_bench b(c.type);
    const int32_t size = b.chip.program_size;
    load(b, std::string(c.hex) + ":020000040000FA\n:020002000B00F3\n");
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0], c.says);
    EXPECT_EQ(b.chip.program_size, size);
    EXPECT_EQ(b.chip.program[1], 0x000B) << "the records after it are read";
    EXPECT_TRUE(b.chip.load_error.empty());
  }
  // What fits of a record that runs past an end is loaded.
  Tpic_bench b;
  load(b,
       ":100FFA000100020003000400050006000700080005\n"
       ":1042FC00010002000300040005000600070008009C\n"
       ":10400C0001000200030004000500060007000800D2\n");
  EXPECT_EQ(b.chip.program[2047], 3);
  EXPECT_EQ(b.chip.highest_loaded, 2047);
  EXPECT_EQ(b.chip.program[2048], 0x3FFF);
  EXPECT_EQ(b.chip.eeprom[126], 1);
  EXPECT_EQ(b.chip.eeprom[127], 2);
  EXPECT_EQ(b.chip.eeprom.size(), 128u);
  EXPECT_EQ(b.chip.config_words[6], 1);
  EXPECT_EQ(b.chip.config_words[7], 2);
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0],
            "Address [$0800] too large for this PIC\nAddress [$2180] too large for this PIC\n"
            "Address [$2008] too large for this PIC");
}

// A program for a larger chip: a line per record up to eight, then their number.
TEST_F(Files, ManyRecordsBeyondMemoryShareOneMessage) {
  std::string hex;
  for (int32_t r = 0; r < 20; ++r) {
    const uint32_t address = 0x0800 + uint32_t(r) * 4;  // byte address of word 0x400 + 2r
    const uint32_t sum = 2 + (address >> 8) + (address & 0xFF) + 0xFF + 0x3F;
    hex += ":02" + hex_digits(address, 4) + "00FF3F" + hex_digits((0x100 - (sum & 0xFF)) & 0xFF, 2) + "\n";
  }
  Tpic_bench b(3);
  load(b, hex);
  ASSERT_EQ(b.host.messages.size(), 1u);
  const std::string& m = b.host.messages[0];
  EXPECT_EQ(m.substr(0, m.find('\n')), "Address [$0400] too large for this PIC");
  EXPECT_NE(m.find("Address [$040E] too large for this PIC\n... and 12 more records the chip has no memory for"),
            std::string::npos)
      << m;
}

TEST_F(Files, MalformedLineStopsReadingAndNamesFileAndLine) {
  for (const char* bad : {"", ":0G000000", ":04000000", ":0400000012"}) {
    Tpic_bench b;
    load(b, std::string(":020000000A00F4\n") + bad + "\n:020002000B00F3\n");
    ASSERT_EQ(b.host.messages.size(), 1u) << bad;
    const std::string& m = b.host.messages[0];
    EXPECT_NE(m.find((dir / "prog.hex").string()), std::string::npos) << m;
    EXPECT_NE(m.find("line 2"), std::string::npos) << m;
    EXPECT_EQ(b.chip.program[0], 0x000A) << bad;  // what came before stays
    EXPECT_EQ(b.chip.program[1], 0x3FFF) << bad;  // nothing after it is read
    EXPECT_FALSE(b.chip.load_error.empty());
  }
}

// Every line's bytes, checksum included, add up to 0 modulo 256.
bool checksums_valid(const std::string& text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find('\n', pos);
    const std::string line = text.substr(pos, end - pos);
    unsigned sum = 0;
    for (size_t i = 1; i + 1 < line.size(); i += 2) sum += std::stoul(line.substr(i, 2), nullptr, 16);
    if (line[0] != ':' || (sum & 0xFF) != 0) return false;
    pos = end + 1;
  }
  return true;
}

TEST_F(Files, WriteBackKeepsUsedLinesAndErasedConfiguration) {
  Tpic_bench b;
  load(b, ":0400000034123F3044\n:04420000120034002C\n:020010000F20CF\n:00000001FF\n");
  const std::string text = b.chip.hex_text();
  EXPECT_TRUE(checksums_valid(text));
  // Word 8 is 0x200F: only the two used program lines are written.
  EXPECT_EQ(text.find(":10000000"), 0u);
  EXPECT_NE(text.find(":100010000F20FF3F"), std::string::npos);
  EXPECT_EQ(text.find(":10002000"), std::string::npos);
  // No file set the configuration words: they go back erased, not 0000.
  EXPECT_NE(text.find(":10400000FF3FFF3FFF3FFF3FFF3FFF3FFF3FFF3F"), std::string::npos);
  EXPECT_NE(text.find(":1042000012003400FF00FF00FF00FF00FF00FF00"), std::string::npos);
  EXPECT_EQ(text.find(":10421000"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 12), ":00000001FF\n");
}

TEST_F(Files, WrittenFileReadsBackTheSameMemories) {
  Tpic_bench a;
  load(a, ":0400000034123F3044\n:02400E003A3F37\n:00000001FF\n");
  a.chip.eeprom[9] = 0x77;
  a.chip.program[0x7F8] = 0x0123;
  const std::string again = write("again.hex", a.chip.hex_text());
  Tpic_bench b;
  b.chip.hex_file = again;
  b.chip.reset();
  EXPECT_EQ(b.chip.program[0], 0x1234);
  EXPECT_EQ(b.chip.program[0x7F8], 0x0123);
  EXPECT_EQ(b.chip.configuration_word(), 0x3F3A);
  // The reset fills the EEPROM before it loads; byte 9 comes from the file.
  EXPECT_EQ(b.chip.eeprom[9], 0x77);
  EXPECT_EQ(b.chip.hex_text(), a.chip.hex_text());
}

TEST_F(Files, SaveHappensOnlyAfterAProgramWrite) {
  struct Tsave_window : Ipic_window {
    std::string answer;
    int asked = 0;
    std::string choose_save_file(const std::string&, const std::string&) override {
      ++asked;
      return answer;
    }
  } w;
  Tpic_bench b;
  load(b, ":020000000A00F4\n:00000001FF\n");
  b.chip.pic_window = &w;
  b.chip.save_hex();
  EXPECT_EQ(w.asked, 0);
  b.chip.program_changed = true;
  b.chip.save_hex();  // cancelled
  EXPECT_EQ(w.asked, 1);
  w.answer = (dir / "saved.hex").string();
  b.chip.save_hex();
  EXPECT_EQ(b.chip.hex_file, w.answer);
  EXPECT_EQ(*base::read_file(w.answer), b.chip.hex_text());
  b.chip.pic_window = &no_pic_window;
}

// The circuit file keeps the hex name in a comma-joined list: a name with a
// comma is refused where it is chosen, and the chip keeps its program.
TEST_F(Files, HexNameWithACommaIsRefusedWhereverItIsChosen) {
  struct Tsave_window : Ipic_window {
    std::string answer;
    std::string choose_save_file(const std::string&, const std::string&) override { return answer; }
  } w;
  Tpic_bench b;
  Trecording_host& rec = b.host;
  load(b, ":020000000A00F4\n:00000001FF\n");
  const std::string loaded = b.chip.hex_file;
  const std::string comma_hex = write("a,b.hex", ":020000000B00F3\n:00000001FF\n");
  b.chip.choose_hex_file(comma_hex);
  EXPECT_EQ(b.chip.hex_file, loaded);
  EXPECT_EQ(b.chip.program[0], 0x000A);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0], "The file name contains a comma, which a circuit file cannot keep:\n" + comma_hex);

  b.chip.pic_window = &w;
  b.chip.program_changed = true;
  w.answer = (dir / "saved,1.hex").string();
  b.chip.save_hex();
  EXPECT_EQ(b.chip.hex_file, loaded);
  EXPECT_FALSE(fs::exists(w.answer));
  EXPECT_EQ(rec.messages.size(), 2u);

  // An ordinary name is stored as before and the items after it stay put.
  const std::string plain = write("plain name.hex", ":020000000B00F3\n:00000001FF\n");
  b.chip.choose_hex_file(plain);
  EXPECT_EQ(b.chip.hex_file, plain);
  std::vector<std::string> list;
  b.chip.presets_to_file(list);
  ASSERT_GE(list.size(), 6u);
  EXPECT_EQ(split_parameters(join_parameters(list), int32_t(list.size()) + 1)[4], list[4]);
  EXPECT_EQ(rec.messages.size(), 2u);
  b.chip.pic_window = &no_pic_window;
}

TEST_F(Files, JalListingVariableMapping) {
  Tpic_bench b;
  load(b, ":00000001FF\n",
       "; compiled by jal 0.4\n"
       "; some code\n"
       "; ********** variable mapping\n"
       "; 20:0 ;\n"
       "; Counter junk\n"
       "; 0A0:0 ;\n"
       "; flags\n"
       "; 30 0\n"  // no semicolon: no address
       "; other\n"
       "; 7F:1 ;\n"
       "; Breakpoint_\n"
       "; 2345:0 ;\n"  // beyond the register file: no variable
       "; far\n");
  const auto& v = b.chip.program_variables;
  EXPECT_EQ(v.at("counter"), 0x20);
  EXPECT_EQ(v.at("flags"), 0xA0);
  EXPECT_EQ(v.count("other"), 0u);
  EXPECT_EQ(v.at("breakpoint_"), 0x7F);
  EXPECT_EQ(v.count("far"), 0u);
  EXPECT_TRUE(b.chip.breakpoint_armed);
  EXPECT_EQ(b.chip.breakpoint_address, 0x7F);
  int32_t bank = 0, address = 0;
  b.chip.find_variable("FLAGS", bank, address);
  EXPECT_EQ(bank, 1);
  EXPECT_EQ(address, 0x20);
  b.chip.find_variable("portb", bank, address);
  EXPECT_EQ(bank, 0);
  EXPECT_EQ(address, 6);
}

TEST_F(Files, DataBlockListingVariables) {
  Tpic_bench b;
  load(b, ":00000001FF\n",
       "; listing\n"
       "prog_data x\n"
       "  20 Alpha\n"
       "  1A2 beta  \n"
       "  zz gamma\n"
       "  900 delta\n"
       "\n"
       "  40 ignored\n"
       "prog_data y\n"
       "  41 alpha\n");
  const auto& v = b.chip.program_variables;
  EXPECT_EQ(v.at("alpha"), 0x20);  // the first entry of a name wins
  EXPECT_EQ(v.at("beta"), 0x1A2);
  EXPECT_EQ(v.at("gamma"), -1);
  EXPECT_EQ(v.count("delta"), 0u);
  EXPECT_EQ(v.count("ignored"), 0u);
  EXPECT_FALSE(b.chip.breakpoint_armed);
  int32_t bank = 0, address = 0;
  b.chip.find_variable("gamma", bank, address);
  EXPECT_EQ(bank, -1);
}

TEST_F(Files, ListingAddressesWithLeadingZeros) {
  struct Tcase {
    const char* listing;
    const char* name;
    int32_t number;  // -1: no entry
  };
  const Tcase cases[] = {
      {"; jal\n; ********** variable mapping\n; 00000021:0 ;\n; first\n", "first", 0x21},
      {"; jal\n; ********** variable mapping\n; 0:0 ;\n; zero\n", "zero", 0},
      {"; jal\n; ********** variable mapping\n; 10000020:0 ;\n; big\n", "big", -1},
      {"; listing\nprog_data x\n  000000000A2 second\n", "second", 0xA2},
  };
  for (const Tcase& t : cases) {
    Tpic_bench b;
    load(b, ":00000001FF\n", t.listing);
    const auto& v = b.chip.program_variables;
    if (t.number < 0) EXPECT_EQ(v.count(t.name), 0u) << t.name;
    else EXPECT_EQ(v.count(t.name) ? v.at(t.name) : -2, t.number) << t.name;
  }
}

TEST_F(Files, OnlyAPowerOnResetReloadsTheFile) {
  Tpic_bench b;
  load(b, ":020000000A00F4\n:00000001FF\n");
  b.chip.program[0] = 0x3007;  // as a flash write leaves it
  b.chip.predecode_word(0);
  b.chip.eeprom[1] = 0x42;
  b.chip.program_changed = true;
  b.chip.reset(Treset::watchdog);
  EXPECT_EQ(b.chip.program[0], 0x3007);
  EXPECT_EQ(b.chip.eeprom[1], 0x42);
  EXPECT_TRUE(b.chip.program_changed);  // still offered for saving
  EXPECT_EQ(b.chip.read_register(0, 3) & 0x10, 0);
  b.chip.reset();
  EXPECT_EQ(b.chip.program[0], 0x000A);
  EXPECT_EQ(b.chip.eeprom[1], 0xFF);
  EXPECT_FALSE(b.chip.program_changed);
  EXPECT_EQ(b.chip.read_register(0, 3) & 0x10, 0x10);
}

TEST_F(Files, ParameterItemsRoundTrip) {
  const std::string saved_app = app_directory;
  app_directory = dir.string() + "/";
  Tpic_bench a;
  a.chip.hex_file = write("prog.hex", ":020000000A00F4\n:00000001FF\n");
  a.chip.set_crystal("4000000");
  a.chip.watch_names[0] = "-portb";
  a.chip.watch_names[7] = "$20";
  a.chip.watch_name_width = 77;
  std::vector<std::string> items;
  a.chip.presets_to_file(items);
  ASSERT_EQ(int32_t(items.size()), a.chip.param_count);
  EXPECT_EQ(items[4], "prog.hex");
  EXPECT_EQ(items[5], "4000000");
  EXPECT_EQ(items[6], "-portb");
  EXPECT_EQ(items[14], "77");
  Tpic_bench b;
  b.chip.presets_from_file(items);
  EXPECT_EQ(b.chip.hex_file, a.chip.hex_file);
  EXPECT_EQ(b.chip.clock_frequency, 1000000u);
  EXPECT_EQ(b.chip.watch_names[7], "$20");
  EXPECT_EQ(b.chip.watch_name_width, 77);
  EXPECT_EQ(b.chip.program[0], 0x000A);  // reading the items resets the chip
  app_directory = saved_app;
}

TEST(Crystal, OnlyAWholeNumberOfHertzCanBeUsed) {
  const struct {
    const char* text;
    uint32_t hz;
    const char* problem;
  } cases[] = {
      {"20000000", 20000000, ""},
      {" 4000000 ", 4000000, ""},
      {"$4C4B40", 5000000, ""},
      {"3", 3, ""},
      {"4294967295", 4294967295u, ""},
      {"0", 4, "is not above 0 Hz"},
      {"-5", 4, "is not above 0 Hz"},
      {"-inf", 4, "is not above 0 Hz"},
      {"NaN", 20000000, "is not a number"},
      {"abc", 20000000, "is not a number"},
      {"4000000Hz", 20000000, "is not a number"},
      {"inf", 20000000, "is above 4294967295 Hz"},
      {"1e30", 20000000, "is above 4294967295 Hz"},
      {"4294967296", 20000000, "is above 4294967295 Hz"},
      {"4e6", 20000000, "is not a whole number of Hz"},
      {"", 20000000, "is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Tcrystal crystal = read_crystal(c.text);
    EXPECT_EQ(crystal.hz, c.hz);
    EXPECT_EQ(crystal.problem, c.problem);
    // What a save keeps: the frequency the chip runs at, or the text as it was.
    EXPECT_EQ(crystal_item(c.text, 1000000), *c.problem ? std::string(c.text) : "4000000");
  }
  EXPECT_EQ(crystal_item("4,5", 5000000), "45");  // a circuit file's items hold no comma
  EXPECT_EQ(crystal_message("PIC16F628 [1]", "/home/u/c.jss", "abc", read_crystal("abc")),
            "The crystal \"abc\" of PIC16F628 [1] in \"/home/u/c.jss\" is not a number; the chip runs at 20000000 Hz "
            "until the crystal box holds a frequency from 1 to 4294967295 Hz.");
}

TEST(Crystal, AChipTellsOfACrystalItCannotUseAndKeepsTheText) {
  for (const char* text : {"0", "-5", "NaN", "inf", "abc", "1e30"}) {
    SCOPED_TRACE(text);
    Tpic_bench b;
    std::vector<std::string> items;
    b.chip.presets_to_file(items);
    items[5] = text;
    b.chip.presets_from_file(items);
    const Tcrystal crystal = read_crystal(text);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0], crystal_message(b.chip.caption(), circuit_file, text, crystal));
    EXPECT_EQ(b.chip.instruction_frequency, std::max<uint32_t>(1, crystal.hz / 4));
    std::vector<std::string> saved;
    b.chip.presets_to_file(saved);
    EXPECT_EQ(saved[5], text);
  }
}

TEST_F(Files, MissingFilesLeaveProgramAndVariables) {
  Tpic_bench b;
  b.chip.program[0] = 0x3005;
  b.chip.hex_file = (dir / "none.hex").string();
  b.chip.reset();
  EXPECT_EQ(b.chip.program[0], 0x3005);
  EXPECT_TRUE(b.chip.program_variables.empty());
  EXPECT_FALSE(b.chip.breakpoint_armed);
}

}  // namespace
