#include "logic/disk_file.h"
#include "logic/text_file.h"
#include "temp_folder.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// What another program does to a file, and whether the stamp sees it.
void other_program(const QString& script, const QString& file) {
  QProcess p;
  p.start(QStringLiteral("sh"), {"-c", script, "sh", file});
  ASSERT_TRUE(p.waitForFinished(10000));
  ASSERT_EQ(p.exitCode(), 0);
}

}  // namespace

// A change of the file in any way a program makes one gives a new stamp, also one that keeps its
// size or its bytes; reading the file does not.
TEST(disk_file, every_kind_of_change_gives_a_new_stamp) {
  const struct {
    const char* name;
    const char* script;
    bool changes;
  } cases[] = {
      {"read", R"(cat "$1" > /dev/null)", false},
      {"append", R"(printf 'x' >> "$1")", true},
      {"same size in place", R"(printf 'abcd\n' > "$1")", true},
      {"same bytes by rename", R"(cp "$1" "$1.new" && mv "$1.new" "$1")", true},
      {"mode", R"(chmod 600 "$1")", true},
      {"delete", R"(rm "$1")", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ttemp_folder t;
    const QString file = t.write("a.jal", "abcd\n");
    const TFileStamp before = file_stamp(file);
    ASSERT_TRUE(before.exists);
    EXPECT_EQ(before.size, 5);
    // The file system's clock ticks every few milliseconds: a change of the same size within
    // one tick keeps the times.
    QThread::msleep(20);
    other_program(c.script, file);
    const TFileStamp after = file_stamp(file);
    EXPECT_EQ(after != before, c.changes);
    EXPECT_EQ(after.exists, std::string(c.name) != "delete");
  }
  EXPECT_FALSE(file_stamp({}).exists);
  EXPECT_NE(unknown_file_stamp(), file_stamp(Ttemp_folder().write("b.jal", {})));
}

// The stamp of the editor's own write is the file's as it then is.
TEST(disk_file, a_written_file_keeps_its_stamp_until_it_changes) {
  Ttemp_folder t;
  const QString file = t.path("a.jal");
  write_file_bytes(file, "abc\n");
  const TFileStamp written = file_stamp(file);
  EXPECT_EQ(written.size, 4);
  EXPECT_EQ(file_stamp(file), written);
  write_file_bytes(file, "abd\n");
  EXPECT_NE(file_stamp(file), written);
}

TEST(disk_file, bytes_are_compared_with_the_byte_order_mark_in_front) {
  EXPECT_TRUE(same_file_bytes("a\r\n", false, "a\r\n"));
  EXPECT_FALSE(same_file_bytes("a\r\n", false, "a\n"));
  EXPECT_TRUE(
      same_file_bytes("\xEF\xBB\xBF"
                      "a",
                      true, "a"));
  EXPECT_FALSE(same_file_bytes("a", true, "a"));
  EXPECT_FALSE(
      same_file_bytes("\xEF\xBB\xBF"
                      "a",
                      false, "a"));
  EXPECT_TRUE(same_file_bytes({}, false, {}));
}
