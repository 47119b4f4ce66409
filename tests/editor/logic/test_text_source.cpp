#include "logic/text_file.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iterator>
#include <random>

namespace {

// A UTF-8 file with a line from a Latin-1 editor, a CR LF among LF line ends.
const QByteArray mixed =
    "-- Temp\xc3\xa9rature\n"
    "-- Temp\xe9rature latin\r\n"
    "var byte x\n"
    "-- \xe9t\xe9\n";

QStringList lines_of(const QString& text) { return text.split('\n'); }
QString joined(const QStringList& lines) { return lines.join('\n'); }

}  // namespace

TEST(text_source, every_line_shows_readably) {
  const TTextFile f = decode_text(mixed);
  EXPECT_EQ(f.text, QString::fromUtf8("-- Température\n-- Température latin\nvar byte x\n-- été\n"));
  EXPECT_EQ(f.format.encoding, TTextEncoding::Utf8);  // new lines: the file has UTF-8 text
  const TTextFile latin = decode_text("caf\xe9\r\nx\r\n");
  EXPECT_EQ(latin.text, QString::fromUtf8("café\nx\n"));
  EXPECT_EQ(latin.format.encoding, TTextEncoding::Latin1);
  // Line by line: a broken sequence makes its own line Latin-1 only.
  EXPECT_EQ(decode_text("a\xc3(b\n\xc3\xa9z").text, QString::fromLatin1("a\xc3(b\n\xe9z"));
}

TEST(text_source, lines_end_at_cr_lf_lf_or_cr) {
  const struct {
    QByteArray bytes;
    std::vector<std::array<qsizetype, 3>> lines;  // start, length, line end
  } cases[] = {
      {"", {{0, 0, 0}}},
      {"ab", {{0, 2, 0}}},
      {"a\n", {{0, 1, 1}, {2, 0, 0}}},
      {"\r\n", {{0, 0, 2}, {2, 0, 0}}},
      {"\n\r", {{0, 0, 1}, {1, 0, 1}, {2, 0, 0}}},
      {"a\r\r\nb", {{0, 1, 1}, {2, 0, 2}, {4, 1, 0}}},
      {"x\ry\nz\r", {{0, 1, 1}, {2, 1, 1}, {4, 1, 1}, {6, 0, 0}}},
  };
  for (const auto& c : cases) {
    std::vector<std::array<qsizetype, 3>> lines;
    for_each_byte_line(c.bytes, [&](qsizetype start, qsizetype length, qsizetype end) {
      lines.push_back({start, length, end});
    });
    EXPECT_EQ(lines, c.lines) << c.bytes.toHex().toStdString();
  }
}

// Each edit as a user makes it; the bytes written, and the lines that would change from Latin-1
// to UTF-8 (which the save asks about first).
TEST(text_source, a_save_keeps_the_bytes_of_every_line_not_edited) {
  const struct {
    const char* what;
    QByteArray file;
    std::function<void(QStringList&)> edit;
    QByteArray expected;
    QList<int> to_utf8;
  } cases[] = {
      {"unchanged", mixed, [](QStringList&) {}, mixed, {}},
      {"euro typed into a UTF-8 line",
       mixed,
       [](QStringList& l) { l[2] += QString::fromUtf8(" -- \xe2\x82\xac"); },
       "-- Temp\xc3\xa9rature\n-- Temp\xe9rature latin\r\nvar byte x -- \xe2\x82\xac\n-- \xe9t\xe9\n",
       {}},
      {"euro typed into the Latin-1 line",
       mixed,
       [](QStringList& l) { l[1] += QString::fromUtf8("\xe2\x82\xac"); },
       "-- Temp\xc3\xa9rature\n-- Temp\xc3\xa9rature latin\xe2\x82\xac\r\nvar byte x\n-- \xe9t\xe9\n",
       {2}},
      {"Latin-1 letter typed into the Latin-1 line",
       mixed,
       [](QStringList& l) { l[1] += QString::fromUtf8("\xc3\xbc"); },
       "-- Temp\xc3\xa9rature\n-- Temp\xe9rature latin\xfc\r\nvar byte x\n-- \xe9t\xe9\n",
       {}},
      {"new line in a file with UTF-8 text",
       mixed,
       [](QStringList& l) { l.insert(0, QString::fromUtf8("-- \xc3\xbc")); },
       "-- \xc3\xbc\n" + mixed,
       {}},
      {"lines swapped and one copied",
       mixed,
       [](QStringList& l) {
         l.swapItemsAt(0, 1);
         l.insert(3, l[0]);
       },
       "-- Temp\xe9rature latin\r\n-- Temp\xc3\xa9rature\nvar byte x\n-- Temp\xe9rature latin\r\n-- \xe9t\xe9\n",
       {}},
      {"a line deleted, the next Latin-1 one edited",
       mixed,
       [](QStringList& l) {
         l.removeAt(2);
         l[2] += QString::fromUtf8("\xe2\x80\x9c");
       },
       "-- Temp\xc3\xa9rature\n-- Temp\xe9rature latin\r\n-- \xc3\xa9t\xc3\xa9\xe2\x80\x9c\n",
       {3}},
      {"Latin-1 file, new lines",
       "caf\xe9\r\nx\r\n",
       [](QStringList& l) {
         l.insert(1, QString::fromUtf8("\xc3\xbc"));
         l.insert(2, QString::fromUtf8("\xe2\x82\xac"));
       },
       "caf\xe9\r\n\xfc\r\n\xe2\x82\xac\r\nx\r\n",
       {3}},
      {"ASCII line of a Latin-1 file edited",
       "caf\xe9\nx\n",
       [](QStringList& l) { l[1] += QString::fromUtf8("\xc3\xa9"); },
       "caf\xe9\nx\xe9\n",
       {}},
      {"mixed line ends, one line edited", "a\r\nb\nc\rd", [](QStringList& l) { l[1] = "bb"; }, "a\r\nbb\nc\rd", {}},
      {"a line added after a last line without a line end", "a\nb", [](QStringList& l) { l << "c"; }, "a\nb\nc", {}},
      {"a line emptied after one with a CR, as two line ends: CR LF would be one",
       "a\rb\nc",
       [](QStringList& l) { l[1].clear(); },
       "a\r\rc",
       {}},
      {"NUL bytes",
       QByteArray("a\0b\n\xe9\n", 6),
       [](QStringList& l) { l[1] += "x"; },
       QByteArray("a\0b\n\xe9x\n", 7),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TTextFile f = decode_text(c.file);
    QStringList lines = lines_of(f.text);
    c.edit(lines);
    const TSavePlan plan = plan_text_save(joined(lines), f.format, f.source.get());
    EXPECT_EQ(plan.bytes, c.expected);
    EXPECT_EQ(plan.to_utf8, c.to_utf8);
    // What the file holds after the save is what it reads as: a second save writes the same.
    EXPECT_EQ(plan_text_save(joined(lines), f.format, plan.source.get()).bytes, c.expected);
  }
}

TEST(text_source, new_files_and_byte_order_marks) {
  TTextFormat none;
  EXPECT_EQ(plan_text_save(QString::fromUtf8("a\r\n\xc3\xa9"), none, nullptr).bytes, "a\n\xc3\xa9");
  const TTextFile bom = decode_text("\xef\xbb\xbfx\xe9\ny\n");
  EXPECT_TRUE(bom.format.bom);
  EXPECT_EQ(bom.text, QString::fromUtf8("x\xc3\xa9\ny\n"));
  EXPECT_EQ(plan_text_save(bom.text + "z", bom.format, bom.source.get()).bytes, "\xef\xbb\xbfx\xe9\ny\nz");
}

TEST(text_source, the_question_names_the_lines) {
  EXPECT_EQ(encoding_change_question("m.jal", {2}),
            "Saving \"m.jal\" changes the encoding of line 2 from Latin-1 to UTF-8: Latin-1 cannot hold every "
            "character in it now. Every other line keeps its bytes.\n\nSave?");
  EXPECT_TRUE(encoding_change_question("m.jal", {2, 5, 9}).contains("of lines 2, 5 and 9 from"));
  QList<int> many;
  for (int i = 1; i <= 12; ++i) many << i;
  EXPECT_TRUE(encoding_change_question("m.jal", many).contains("lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 2 more from"));
}

namespace {

// Random file bytes, with many line ends, bytes beyond ASCII, broken and whole UTF-8 sequences.
QByteArray random_bytes(std::mt19937& random) {
  static const char* const pieces[] = {"\n",   "\r\n",         "\r",    "\xc3\xa9",
                                       "\xe9", "\xe2\x82\xac", "\xc3",  "\xef\xbb\xbf",
                                       "a",    "-- ",          "x = 1", QByteArray(1, '\0').constData(),
                                       "\xff", "\x80\x80"};
  QByteArray bytes;
  const int n = int(random() % 40);
  for (int i = 0; i < n; ++i) {
    const size_t k = random() % std::size(pieces);
    bytes += k == 11 ? QByteArray(1, '\0') : QByteArray(pieces[k]);
  }
  return bytes;
}

}  // namespace

// Any file: saved unchanged it gets back its bytes; with one line edited, every other line keeps
// its bytes and line end.
TEST(text_source, random_files_keep_their_bytes) {
  std::mt19937 random(2024);
  for (int round = 0; round < 3000; ++round) {
    const QByteArray bytes = random_bytes(random);
    SCOPED_TRACE(bytes.toHex().toStdString());
    const TTextFile f = decode_text(bytes);
    const TSavePlan same = plan_text_save(f.text, f.format, f.source.get());
    ASSERT_EQ(same.bytes, bytes);
    ASSERT_TRUE(same.to_utf8.isEmpty());

    QStringList lines = lines_of(f.text);
    const int edited = int(random() % lines.size());
    lines[edited] += QString::fromUtf8(round % 2 ? "\xe2\x82\xac" : "z");
    const TSavePlan plan = plan_text_save(joined(lines), f.format, f.source.get());
    const TTextSource& before = *f.source;
    const TTextSource& after = *plan.source;
    ASSERT_EQ(after.lines().size(), before.lines().size());
    for (size_t i = 0; i < before.lines().size(); ++i) {
      if (int(i) == edited) continue;
      EXPECT_EQ(after.line_bytes(i), before.line_bytes(i)) << i;
      // A last line that gained a line after it has the file's line end now.
      if (i + 1 < before.lines().size()) {
        EXPECT_EQ(after.line_end(i), before.line_end(i)) << i;
      }
    }
    EXPECT_EQ(decode_text(plan.bytes).text, joined(lines));
  }
}

// Where lines alike could be taken for one another: each keeps its own line end and encoding.
TEST(text_source, lines_alike_keep_their_own_bytes) {
  const QByteArray moved_block = "procedure a is\r\n  x = 1\r\nend if\r\nend procedure\r\n";
  const QByteArray staying_block = "procedure b is\n  y = 2\nend if\nend procedure\n";
  // The same text as UTF-8 and as Latin-1, and lines of one text with three line ends.
  const QByteArray alike = "-- \xc3\xa9t\xc3\xa9\n-- \xe9t\xe9\r\nend if\r\nend if\nend if\r";
  const struct {
    const char* what;
    QByteArray file;
    std::function<void(QStringList&)> edit;
    QByteArray expected;
  } cases[] = {
      {"repeated lines between the first and the last line edited", "first\n" + alike + "\nlast\n",
       [](QStringList& l) {
         l.first() = "FIRST";
         l[l.size() - 2] = "LAST";
       },
       "FIRST\n" + alike + "\nLAST\n"},
      {"a line inserted among identical ones", "first\n" + alike + "\nlast",
       [](QStringList& l) {
         l.first() = "FIRST";
         l.insert(5, "new");
         l.last() = "LAST";
       },
       "FIRST\n-- \xc3\xa9t\xc3\xa9\n-- \xe9t\xe9\r\nend if\r\nend if\nnew\nend if\r\nLAST"},
      {"one of two lines alike deleted, the other kept",
       "first\n-- \xc3\xa9t\xc3\xa9\nend if\r\n-- \xe9t\xe9\r\nend if\nlast",
       [](QStringList& l) {
         l.first() = "FIRST";
         l.removeAt(1);
         l.last() = "LAST";
       },
       "FIRST\nend if\r\n-- \xe9t\xe9\r\nend if\nLAST"},
      {"a block moved below another with the same closing lines", moved_block + staying_block + "last",
       [](QStringList& l) {
         for (int i = 0; i < 4; ++i) l.move(0, 7);
       },
       staying_block + moved_block + "last"},
      {"the block moved back above, its neighbours edited", "first\n" + staying_block + moved_block + "last",
       [](QStringList& l) {
         for (int i = 0; i < 4; ++i) l.move(5 + i, 1 + i);
         l.first() = "FIRST";
         l.last() = "LAST";
       },
       "FIRST\n" + moved_block + staying_block + "LAST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TTextFile f = decode_text(c.file);
    QStringList lines = lines_of(f.text);
    c.edit(lines);
    EXPECT_EQ(plan_text_save(joined(lines), f.format, f.source.get()).bytes, c.expected);
  }
}

// Replace all, as on a big file: every line that holds the word is edited in place, among
// thousands of lines of a few texts with their own line ends and encodings.
TEST(text_source, a_replace_all_keeps_every_other_line) {
  const QByteArray texts[] = {"var byte x",   "   x = x + 1",         "end if",       "",
                              "-- \xe9t\xe9", "-- \xc3\xa9t\xc3\xa9", "if x > 1 then"};
  const QByteArray ends[] = {"\n", "\r\n", "\r"};
  std::mt19937 random(7);
  QByteArray file;
  for (int i = 0; i < 20000; ++i) file += texts[random() % std::size(texts)] + ends[random() % std::size(ends)];
  const TTextFile f = decode_text(file);
  QString text = f.text;
  text.replace("byte", "word");
  QByteArray expected = file;
  expected.replace("byte", "word");
  EXPECT_EQ(plan_text_save(text, f.format, f.source.get()).bytes, expected);
}

namespace {

// A file of lines of a few texts, each with a line end of its own, some in Latin-1.
struct Ttracked_file {
  QByteArray bytes;
  QStringList lines;        // as the editor shows them
  std::vector<int> origin;  // per line: the line of the file it is unchanged from, or -1
};

Ttracked_file tracked_file(std::mt19937& random, int n) {
  static const char* const texts[] = {
      "end if", "", "   x = x + 1", "-- \xe9t\xe9", "-- \xc3\xa9t\xc3\xa9", "else", "end procedure"};
  static const char* const ends[] = {"\n", "\r\n", "\r"};
  Ttracked_file f;
  for (int i = 0; i < n; ++i) {
    // One line in eight unique, as a program's declarations are.
    const QByteArray t = random() % 8 == 0 ? "unique " + QByteArray::number(i) : QByteArray(texts[random() % 7]);
    QByteArray end = ends[random() % 3];
    // A CR before an empty line's LF would be one line end.
    if (f.bytes.endsWith('\r') && t.isEmpty() && end == "\n") end = "\r\n";
    f.bytes += t;
    if (i + 1 < n) f.bytes += end;
    f.origin.push_back(i);
  }
  f.lines = lines_of(decode_text(f.bytes).text);
  return f;
}

}  // namespace

// Random edits that leave no doubt which line is which, among lines of a few texts: lines edited
// in place and new lines (with texts not in the file), lines deleted between lines of other texts,
// a few lines apart. (Of two lines alike next to each other, which one was edited or went cannot
// be told from the text.) Every line not edited keeps its bytes and its line end.
TEST(text_source, random_edits_among_lines_alike_keep_every_other_line) {
  std::mt19937 random(99);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    Ttracked_file t = tracked_file(random, 50 + int(random() % 400));
    const TTextFile f = decode_text(t.bytes);
    // From the last line up, so that each place is still the line it was in the file.
    int fresh = 0;
    for (int at = int(t.lines.size()) - 2 - int(random() % 4); at > 1; at -= 4 + int(random() % 12)) {
      const QString& line = t.lines[at];
      const bool apart = t.lines[at - 1] != line && t.lines[at + 1] != line;
      switch (random() % 3) {
        case 0:
          if (apart) {
            t.lines[at] = QStringLiteral("edit %1").arg(++fresh);
            t.origin[size_t(at)] = -1;
          }
          break;
        case 1:
          t.lines.insert(at, QStringLiteral("new %1").arg(++fresh));
          t.origin.insert(t.origin.begin() + at, -1);
          break;
        default:
          if (apart && t.lines[at - 1] != t.lines[at + 1]) {
            t.lines.removeAt(at);
            t.origin.erase(t.origin.begin() + at);
          }
      }
    }
    const TSavePlan plan = plan_text_save(joined(t.lines), f.format, f.source.get());
    ASSERT_EQ(decode_text(plan.bytes).text, joined(t.lines));
    const TTextSource& before = *f.source;
    const TTextSource& after = *plan.source;
    for (size_t c = 0; c < t.origin.size(); ++c) {
      const int o = t.origin[c];
      if (o < 0) continue;
      EXPECT_EQ(after.line_bytes(c), before.line_bytes(size_t(o))) << c << " from " << o;
      if (size_t(o) + 1 < before.lines().size() && c + 1 < t.origin.size()) {
        // An empty line after one that ends in CR now cannot end in LF alone.
        const bool after_cr = after.line_bytes(c).isEmpty() && c > 0 && after.line_end(c - 1) == "\r" &&
                              before.line_end(size_t(o)) == "\n";
        EXPECT_EQ(after.line_end(c), after_cr ? QByteArray("\r") : before.line_end(size_t(o))) << c << " from " << o;
      }
    }
  }
}
