#include "logic/text_file.h"
#include "support/full_disk.h"
#include "temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct Tround_trip {
  const char* name;
  QByteArray bytes;
  TTextEncoding encoding;
  TLineEnd line_end;
  bool bom;
};

TEST(text_file, unchanged_text_writes_back_the_same_bytes) {
  const Tround_trip cases[] = {
      {"utf8_crlf",
       "proc\xc3\xa9"
       "dure\r\n-- \xe2\x82\xac\r\n",
       TTextEncoding::Utf8, TLineEnd::CRLF, false},
      {"latin1_lf", "var byte caf\xe9 = 1\nend\n", TTextEncoding::Latin1, TLineEnd::LF, false},
      {"latin1_crlf_no_final_end", "a\xff\r\nb", TTextEncoding::Latin1, TLineEnd::CRLF, false},
      {"cr_only", "a\rb\r", TTextEncoding::Utf8, TLineEnd::CR, false},
      {"bom", "\xef\xbb\xbfx\r\n", TTextEncoding::Utf8, TLineEnd::CRLF, true},
      {"bad_utf8_after_bom", "\xef\xbb\xbfx\xc3(\n", TTextEncoding::Latin1, TLineEnd::LF, true},
      {"empty", "", TTextEncoding::Utf8, TLineEnd::LF, false},
      {"nul_byte", QByteArray("a\0b\n", 4), TTextEncoding::Utf8, TLineEnd::LF, false},
  };
  Ttemp_folder t;
  for (const auto& c : cases) {
    const QString path = t.write(c.name, c.bytes);
    const TTextFile f = read_text_file(path);
    EXPECT_EQ(f.format.encoding, c.encoding) << c.name;
    EXPECT_EQ(f.format.line_end, c.line_end) << c.name;
    EXPECT_EQ(f.format.bom, c.bom) << c.name;
    EXPECT_FALSE(f.text.contains(QLatin1Char('\r'))) << c.name;
    write_text_file(path, f.text, f.format);
    EXPECT_EQ(t.read(c.name), c.bytes) << c.name;
  }
}

TEST(text_file, decoded_text_and_edited_lines_keep_the_style) {
  Ttemp_folder t;
  const QString path = t.write("l.jal", "caf\xe9\r\n");
  TTextFile f = read_text_file(path);
  EXPECT_EQ(f.text, QString::fromUtf8("caf\xc3\xa9\n"));
  f.text += "new\nline";
  write_text_file(path, f.text, f.format);
  EXPECT_EQ(t.read("l.jal"), "caf\xe9\r\nnew\r\nline");
}

TEST(text_file, latin1_that_cannot_hold_the_text_is_written_as_utf8) {
  Ttemp_folder t;
  const QString path = t.write("l.jal", "\xe9\n");
  TTextFile f = read_text_file(path);
  ASSERT_EQ(f.format.encoding, TTextEncoding::Latin1);
  const TTextFormat used = write_text_file(path, f.text + QString::fromUtf8("\xe2\x82\xac"), f.format);
  EXPECT_EQ(used.encoding, TTextEncoding::Utf8);
  EXPECT_EQ(t.read("l.jal"), "\xc3\xa9\n\xe2\x82\xac");
}

TEST(text_file, failures_are_reported_and_leave_the_old_file) {
  Ttemp_folder t;
  EXPECT_THROW(read_text_file(t.path("missing.jal")), Ttext_file_error);
  EXPECT_THROW(read_text_file(t.dir.path()), Ttext_file_error);
  EXPECT_THROW(write_text_file(t.path("no/folder/x.jal"), "x", {}), Ttext_file_error);
  ASSERT_TRUE(QDir(t.dir.path()).mkdir("taken"));
  EXPECT_THROW(write_text_file(t.path("taken"), "x", {}), Ttext_file_error);
  EXPECT_TRUE(QFileInfo(t.path("taken")).isDir());
  // No temporary file is left behind.
  EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files), QStringList());
}

// A small file on a full disk: the write fails with the reason in words and the old bytes stay,
// where a buffered writer reports success and leaves an empty file.
TEST(text_file, a_full_disk_keeps_the_old_file_and_says_why) {
  test_support::Tfull_disk disk;
  SKIP_UNLESS_MOUNTED(disk);
  const QString path = QString::fromStdString((disk.dir() / "small.jal").string());
  const QByteArray old = "include 16f628\r\nvar byte a\r\n";
  write_file_bytes(path, old);
  disk.fill();
  for (const qsizetype size : {qsizetype(40), qsizetype(16 * 1024), qsizetype(100 * 1024)}) {
    try {
      write_file_bytes(path, QByteArray(size, 'x'));
      ADD_FAILURE() << "a write of " << size << " bytes on a full disk succeeded";
    } catch (const Ttext_file_error& e) {
      EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
  }
  EXPECT_EQ(QDir(path.section('/', 0, -2)).entryList(QDir::Files), QStringList{"small.jal"});
  disk.free();
  write_file_bytes(path, "after\n");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "after\n");
}

// The check before an open hands back the bytes it read only for a file that can be opened, and
// gives the same answer as without them.
TEST(text_file, document_check_hands_back_the_bytes_of_a_file_it_passes) {
  Ttemp_folder t;
  const QByteArray long_lines = QByteArray(1500000, 'a') + "\n" + QByteArray(1500000, 'b');
  // Beyond the limit of all long lines together, in short lines.
  const QByteArray big = QByteArray("var byte x\n").repeated(300000);
  const struct {
    QString path;
    bool problem;
    std::optional<QByteArray> bytes;
  } cases[] = {
      {t.write("ok.jal", "\xef\xbb\xbfvar byte x\r\n"), false, QByteArray("\xef\xbb\xbfvar byte x\r\n")},
      {t.write("empty.jal", ""), false, QByteArray()},
      {t.write("big.jal", big), false, big},
      {t.path("missing.jal"), false, std::nullopt},
      {t.write("long.jal", long_lines), true, std::nullopt},
      {t.dir.path(), true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    std::optional<QByteArray> bytes = QByteArray("left from before");
    const QString problem = document_problem(c.path, bytes);
    EXPECT_EQ(problem, document_problem(c.path));
    EXPECT_EQ(!problem.isEmpty(), c.problem);
    ASSERT_EQ(bytes.has_value(), c.bytes.has_value());
    if (bytes) {
      EXPECT_EQ(*bytes, *c.bytes);
    }
  }
}

TEST(text_file, new_files_default_to_utf8_with_lf) {
  Ttemp_folder t;
  write_text_file(t.path("n.jal"), QString::fromUtf8("a\r\n\xc3\xa9"), {});
  EXPECT_EQ(t.read("n.jal"), "a\n\xc3\xa9");
}

}  // namespace
