#include "base/ini.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

  // A value keeps its carriage returns, inside and at its end, in a CR LF file and an LF one.
  const struct {
    const char* text;
    const char* value;
  } crs[] = {{"[S]\r\nV=a\rb\r\r\nW=1\r\n", "a\rb\r"},
             {"[S]\nV=a\rb\r\r\nW=1\n", "a\rb\r"},
             {"[S]\nV=c\r\r\r\nW=1\n", "c\r\r"},
             {"[S]\nV=\r\r\nW=1\n", "\r"}};
  for (const auto& c : crs) {
    Tini_document read;
    read.parse(c.text);
    Tini_document back;
    back.parse(read.text());
    EXPECT_EQ(read.read_string("S", "V", ""), c.value) << c.text;
    EXPECT_EQ(back.read_string("S", "V", ""), c.value) << c.text;
    EXPECT_EQ(back.read_string("S", "W", ""), "1") << c.text;
  }
}

TEST(Ini, DefaultsAndTypedReads) {
  Tini_document d;
  d.parse("[s]\nn=12\nbad=12a\nhex=$1F\nb1=1\nb0=0\n");
  struct {
    const char* key;
    int64_t def;
    int64_t want;
  } cases[] = {{"n", 7, 12}, {"bad", 7, 7}, {"hex", 7, 31}, {"missing", -3, -3}};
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
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("ini_test_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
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

// An update that changes nothing leaves the file as it is (the same file, not
// a copy put in its place); one that changes something, or a missing file,
// is written.
TEST_F(IniFile, AnUpdateThatChangesNothingWritesNothing) {
  namespace fs = std::filesystem;
  const std::string path = (dir / "AutoCorrect.ini").string();
  Tini_file(path).write_string("Settings", "Items", "a=b");
  const std::string text = *base::read_file(path);
  // Held open: a file put in its place leaves this one with no name.
  const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  const auto still_named = [&] {
    struct stat st {};
    return ::fstat(held, &st) == 0 && st.st_nlink > 0;
  };
  Tini_file(path).write_string("settings", "items", "a=b");
  Tini_file(path).update([](Tini_document&) {});
  EXPECT_TRUE(still_named());
  EXPECT_EQ(*base::read_file(path), text);
  Tini_file(path).write_string("Settings", "Items", "a=c");
  EXPECT_FALSE(still_named());
  EXPECT_EQ(Tini_file(path).load().read_string("Settings", "Items", ""), "a=c");
  ::close(held);
  const std::string missing = (dir / "new.ini").string();
  Tini_file(missing).update([](Tini_document&) {});
  EXPECT_TRUE(fs::exists(missing));
}

TEST_F(IniFile, SaveLeavesNoTemporaryAndFailsLoudly) {
  std::string path = (dir / "c.jss").string();
  base::write_file_atomic(path, "[DEVICES]\nCount=0\n");
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1u);
  EXPECT_EQ(*base::read_file(path), "[DEVICES]\nCount=0\n");
  EXPECT_THROW(base::write_file_atomic((dir / "no_such_dir" / "x.ini").string(), "x"), std::runtime_error);
  // The old file stays whole when the target cannot be replaced.
  std::filesystem::create_directories(dir / "blocked.ini");
  EXPECT_THROW(base::write_file_atomic((dir / "blocked.ini").string(), "x"), std::runtime_error);
}

TEST_F(IniFile, ReplacingKeepsTheModeWritesThroughLinksAndRemovesStaleTemporaries) {
  namespace fs = std::filesystem;
  const fs::path file = dir / "c.jss";
  base::write_file_atomic(file.string(), "old\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  base::write_file_atomic(file.string(), "new\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // Through a relative link the target changes and the link stays a link.
  fs::create_directories(dir / "links");
  fs::create_symlink("../c.jss", dir / "links" / "l.jss");
  base::write_file_atomic((dir / "links" / "l.jss").string(), "linked\n");
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "l.jss"));
  EXPECT_EQ(*base::read_file(file.string()), "linked\n");

  // A killed save's temporary goes at the next save; a running one's stays.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const fs::path stale = dir / ("c.jss.tmp" + std::to_string(child));
  const fs::path running = dir / ("c.jss.tmp" + std::to_string(::getppid()));
  for (const fs::path& p : {stale, running}) base::write_file_atomic(p.string(), "half");
  base::write_file_atomic(file.string(), "again\n");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_EQ(*base::read_file(file.string()), "again\n");
}

TEST_F(IniFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  namespace fs = std::filesystem;
  const std::string path = (dir / "note.txt").string();
  base::write_file_atomic(path, std::string(3000, 'a'));
  base::write_fault_after_bytes = 4096;
  EXPECT_THROW(base::write_file_atomic(path, std::string(8000, 'b')), std::runtime_error);
  base::write_fault_after_bytes = -1;
  EXPECT_EQ(*base::read_file(path), std::string(3000, 'a'));
  size_t files = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1u);
  // Nothing but a plain file is replaced.
  ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
  EXPECT_THROW(base::write_file_atomic((dir / "pipe.ini").string(), "x"), std::runtime_error);
  EXPECT_EQ(fs::status(dir / "pipe.ini").type(), fs::file_type::fifo);
}

TEST_F(IniFile, ReadsOnlyRegularFilesOfABoundedSize) {
  namespace fs = std::filesystem;
  ASSERT_EQ(::mkfifo((dir / "pipe.jss").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero.jss");
  fs::create_directories(dir / "folder.jss");
  { std::ofstream big(dir / "big.hex"); }
  fs::resize_file(dir / "big.hex", uint64_t(2) << 30);  // sparse: takes no room
  base::write_file_atomic((dir / "small.ini").string(), "[a]\nb=1\n");
  struct Tcase {
    const char* name;
    size_t limit;
    bool read;
    std::string error;
  };
  const Tcase cases[] = {
      {"pipe.jss", base::text_file_limit, false, "not a regular file"},
      {"zero.jss", base::text_file_limit, false, "not a regular file"},
      {"folder.jss", base::text_file_limit, false, "not a regular file"},
      {"big.hex", base::text_file_limit, false, "larger than 8 MiB"},
      {"missing.jss", base::text_file_limit, false, "No such file or directory"},
      {"small.ini", 8, true, ""},
      {"small.ini", 7, false, "larger than 7 bytes"},
  };
  for (const Tcase& c : cases) {
    std::string error = "unset";
    const auto text = base::read_file((dir / c.name).string(), &error, c.limit);
    EXPECT_EQ(text.has_value(), c.read) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}
