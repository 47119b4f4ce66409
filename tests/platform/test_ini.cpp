#include "base/ini.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using base::Tini_document;
using base::Tini_file;

TEST(Ini, NamesIgnoreCaseAndOrderIsKept) {
  Tini_document d;
  d.parse("[Main Form]\r\nTop=10\r\nLeft=20\r\n[DEVICES]\nCount=3\n");
  EXPECT_EQ(d.read_string("main form", "TOP", "x"), "10");
  EXPECT_EQ(d.read_integer("devices", "count", -1), 3);
  d.write_string("MAIN FORM", "width", "5");
  d.write_string("Zeta", "a", "1");
  d.write_string("alpha", "b", "2");
  EXPECT_EQ(d.sections(), (std::vector<std::string>{"Main Form", "DEVICES", "Zeta", "alpha"}));
  EXPECT_EQ(d.keys("main form"), (std::vector<std::string>{"Top", "Left", "width"}));
  EXPECT_EQ(d.text(), "[Main Form]\nTop=10\nLeft=20\nwidth=5\n\n[DEVICES]\nCount=3\n\n[Zeta]\na=1\n\n[alpha]\nb=2\n\n");
}

TEST(Ini, ValuesStayRaw) {
  Tini_document d;
  d.parse("[DEVICES]\nDevice1=2,0,100,100, a b ,\"q\"\nEq=a=b\n");
  EXPECT_EQ(d.read_string("DEVICES", "Device1", ""), "2,0,100,100, a b ,\"q\"");
  EXPECT_EQ(d.read_string("DEVICES", "Eq", ""), "a=b");
  d.write_string("DEVICES", "Device2", "x,,y");
  Tini_document e;
  e.parse(d.text());
  EXPECT_EQ(e.read_string("devices", "device2", ""), "x,,y");
}

TEST(Ini, DefaultsAndTypedReads) {
  Tini_document d;
  d.parse("[s]\nn=12\nbad=12a\nhex=$1F\nb1=1\nb0=0\n");
  struct { const char* key; int64_t def; int64_t want; } cases[] = {
      {"n", 7, 12}, {"bad", 7, 7}, {"hex", 7, 31}, {"missing", -3, -3}};
  for (auto& c : cases) EXPECT_EQ(d.read_integer("s", c.key, c.def), c.want) << c.key;
  EXPECT_TRUE(d.read_bool("s", "b1", false));
  EXPECT_FALSE(d.read_bool("s", "b0", true));
  EXPECT_TRUE(d.read_bool("s", "none", true));
  EXPECT_EQ(d.read_string("nosection", "k", "def"), "def");
  d.write_bool("s", "w", true);
  d.write_bool("s", "v", false);
  EXPECT_EQ(d.read_string("s", "w", ""), "1");
  EXPECT_EQ(d.read_string("s", "v", ""), "0");
}

TEST(Ini, EraseSectionAndDeleteKey) {
  Tini_document d;
  d.parse("[a]\nx=1\n[b]\ny=2\nz=3\n");
  d.erase_section("A");
  d.delete_key("B", "Y");
  EXPECT_FALSE(d.section_exists("a"));
  EXPECT_EQ(d.text(), "[b]\nz=3\n\n");
}

class IniFile : public ::testing::Test {
protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ini_test_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(IniFile, TwoWritersKeepEachOthersSections) {
  std::string path = (dir / "prog.ini").string();
  Tini_file a(path), b(path);
  a.write_string("Main form", "Top", "5");
  b.write_string("Toolbars", "Visible", "1");
  a.write_string("Main form", "Left", "6");
  Tini_document d = Tini_file(path).load();
  EXPECT_EQ(d.read_string("toolbars", "visible", ""), "1");
  EXPECT_EQ(d.read_string("main form", "top", ""), "5");
  EXPECT_EQ(d.read_string("main form", "left", ""), "6");
}

TEST_F(IniFile, SaveLeavesNoTemporaryAndFailsLoudly) {
  std::string path = (dir / "c.jss").string();
  base::write_file_atomic(path, "[DEVICES]\nCount=0\n");
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) { (void)e; ++files; }
  EXPECT_EQ(files, 1u);
  EXPECT_EQ(*base::read_file(path), "[DEVICES]\nCount=0\n");
  EXPECT_THROW(base::write_file_atomic((dir / "no_such_dir" / "x.ini").string(), "x"), std::runtime_error);
  // The old file stays whole when the target cannot be replaced.
  std::filesystem::create_directories(dir / "blocked.ini");
  EXPECT_THROW(base::write_file_atomic((dir / "blocked.ini").string(), "x"), std::runtime_error);
}
