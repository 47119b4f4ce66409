#include "logic/explorer_scan.h"
#include "logic/line_utils.h"
#include "logic/text_file.h"

#include <QFile>

#include <cstring>
#include <random>

#include <gtest/gtest.h>

namespace {

QStringList fixture_lines(const char* name) {
  return split_lines(read_text_file(QStringLiteral(FIXTURES_DIR "/") + QLatin1String(name)).text);
}

TEST(explorer_scan, fixture_gives_the_five_groups) {
  const TExplorerTree tree = scan_explorer(fixture_lines("explorer.jal"));
  // "include" with two blanks counts as with one, as the compiler has it; includes in "--"
  // comments with or without a blank give nothing; sorted, lower case.
  EXPECT_EQ(tree.groups[erIncludes], QStringList({"16f877_bert", "delay_1ms", "serial", "two_blanks"}));
  // Repeats kept in text order; a procedure behind "--" without a blank stays;
  // behind "-- " or ";" it goes. Heads keep the blank before "is".
  EXPECT_EQ(tree.groups[erProcedures],
            QStringList({"blink(byte in n) ", "blink(byte in n) ", "hidden_nospace ", "spaced", "setup"}));
  EXPECT_EQ(tree.groups[erFunctions], QStringList({"is_ready return bit ", " calc ( byte in x)"}));
  // Doubled constant listed once; the type word and the blank before "= " stay.
  EXPECT_EQ(tree.groups[erConstants], QStringList({"byte max_count ", "pi", "word big_one"}));
  EXPECT_EQ(tree.groups[erVariables], QStringList({"bit led is pin_a0", "byte counter "}));
}

TEST(explorer_scan, root_names_and_declaration_words) {
  EXPECT_EQ(explorer_root_names()[erIncludes], "Includes");
  EXPECT_EQ(explorer_root_names()[erVariables], "Variables");
  EXPECT_EQ(declaration_prefix(erProcedures), "procedure ");
  EXPECT_EQ(declaration_prefix(erFunctions), "function ");
  EXPECT_EQ(declaration_prefix(erConstants), "const ");
  EXPECT_EQ(declaration_prefix(erVariables), "var ");
  EXPECT_EQ(declaration_prefix(erIncludes), "");
}

TEST(explorer_scan, goto_declaration_lands_on_the_last_match) {
  const QStringList lines = fixture_lines("explorer.jal");
  const int line = declaration_line(lines, declaration_prefix(erProcedures) + "blink(byte in n) ");
  ASSERT_GE(line, 0);
  EXPECT_EQ(lines.at(line), "-- procedure blink(byte in n) is");  // the comment line at the end
  EXPECT_EQ(declaration_line(lines, "CONST WORD big_one"), 9);    // case ignored
  EXPECT_EQ(declaration_line(lines, "procedure nowhere"), -1);
}

TEST(explorer_scan, constants_and_variables_add_without_clearing) {
  QStringList list{"kept"};
  GetConstants({"const a = 1"}, list);
  GetVariables({"var b"}, list);
  EXPECT_EQ(list, QStringList({"kept", "a ", "b"}));
  QStringList procs{"old"};
  GetProcedures({"procedure p is"}, procs);
  EXPECT_EQ(procs, QStringList({"p "}));
}

TEST(explorer_scan, keywords_are_found_inside_longer_words) {
  QStringList list;
  GetVariables({"myvar x", "  VAR\tbyte y=2", "variable z"}, list);
  EXPECT_EQ(list, QStringList({"x", "byte y=2"}));  // a tab is a blank; "= " needs its blank
  GetFunctions({"function f(", "function  (", "function g(byte in a) is", "function h ( x"}, list);
  EXPECT_EQ(list, QStringList({"f", "g(byte in a) ", "h"}));
}

TEST(explorer_scan, includes_cut_at_comments_and_blanks) {
  QStringList list{"stale"};
  GetIncludes({"Include a_lib b", "x include b;c", "include c--d", "include\td", "-- include e", "; include f",
               "include_g h", "var byte included include\t \ti"},
              list);
  // Any white space after the word, and the name up to the next; "include" must be followed by it.
  EXPECT_EQ(list, QStringList({"a_lib", "b", "c", "d", "i"}));
}

// The word in a string or a comment is no include, as the compiler reads the line; a string ends
// at its closing quote (not at an escaped one) or at the line's end.
TEST(explorer_scan, includes_outside_strings_and_comments) {
  const struct {
    const char* line;
    const char* name;  // nullptr: no include
  } cases[] = {
      {"  _error \"If no mac, you should not include this file\"", nullptr},
      {"const byte s[] = \"a;b\" include inc", "inc"},
      {"const byte s[] = \"a--b\"\tinclude\tinc--c", "inc"},
      {"const byte s[] = \"x\\\" include k\"", nullptr},
      {"const byte s[] = \"x\\\\\" include k", "k"},
      {"const byte s[] = \"unclosed include k", nullptr},
      {"x = 1 -- \"include k\"", nullptr},
      {"x = 1 ; \" include k", nullptr},
      {"\"\" include k;", "k"},
      {"x = ';' include k", nullptr},
      {"myinclude k", nullptr},
      {"x_include k", nullptr},
      {"x1 = 3 include k", "k"},
      {"(include k)", "k)"},
      {"include", nullptr},
      {"include ", ""},
  };
  for (const auto& c : cases) {
    const QString lowered = QString::fromLatin1(c.line);
    line_view::Tview<char16_t> name;
    const bool found = line_view::include_name(line_view::of(lowered), name);
    EXPECT_EQ(found, c.name != nullptr) << c.line;
    if (found && c.name) {
      EXPECT_EQ(line_view::text(name), QString::fromLatin1(c.name)) << c.line;
    }
    const QByteArray bytes(c.line);
    line_view::Tview<char> byte_name;
    EXPECT_EQ(line_view::include_name(line_view::Tview<char>(bytes.constData(), size_t(bytes.size())), byte_name),
              found)
        << c.line;
  }
  QStringList list;
  GetIncludes(fixture_lines("jal/quoted_include/main.jal"), list);
  EXPECT_EQ(list, QStringList({"16f628a", "blink_time", "delay"}));
}

QByteArray fixture_bytes(const char* name) {
  QFile f(QStringLiteral(FIXTURES_DIR "/") + QLatin1String(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

// The groups as quillbay-probe prints them.
QString listing(const TExplorerTree& tree) {
  QString out;
  for (int r = 0; r < erCount; ++r) {
    out += explorer_root_names()[size_t(r)] + QLatin1Char('\n');
    for (const QString& entry : tree.groups[size_t(r)]) out += QStringLiteral("  ") + entry + QLatin1Char('\n');
  }
  return out;
}

// The groups as the tree takes them from the text itself, each scanned on its own.
TExplorerTree source_tree(const QByteArray& utf8) {
  TExplorerSource source(utf8);
  TExplorerTree tree;
  for (int r = 0; r < erCount; ++r) tree.groups[size_t(r)] = source.Group(TExplorerRoot(r)).list();
  return tree;
}

// The whole-text scans skip lines that cannot hold a group's word and read ASCII lines by byte;
// they find exactly what each group's own scan of every line finds, whatever the case, blanks,
// comments, characters or line ends.
void expect_scans_agree(const QByteArray& utf8) {
  const QStringList lines = split_lines(QString::fromUtf8(utf8));
  const TExplorerTree tree = scan_explorer(lines);
  QStringList expected;
  GetIncludes(lines, expected);
  EXPECT_EQ(tree.groups[erIncludes], expected);
  GetProcedures(lines, expected);
  EXPECT_EQ(tree.groups[erProcedures], expected);
  GetFunctions(lines, expected);
  EXPECT_EQ(tree.groups[erFunctions], expected);
  for (const auto& [root, scan] : {std::pair{erConstants, &GetConstants}, std::pair{erVariables, &GetVariables}}) {
    QStringList found, sorted;
    scan(lines, found);
    for (const QString& s : found) add_sorted_unique(sorted, s);
    EXPECT_EQ(tree.groups[root], sorted);
  }
  unsigned present = 0;
  for (int r = 0; r < erCount; ++r)
    if (!tree.groups[size_t(r)].isEmpty()) present |= 1u << r;
  EXPECT_EQ(explorer_groups_present(utf8.constData(), utf8.size()), present);
  // Wherever the text's bytes fall in the blocks that the scan reads together.
  for (int shift = 0; shift < 32; ++shift) {
    const QByteArray shifted = QByteArray(shift, '\n') + utf8;
    EXPECT_EQ(source_tree(shifted).groups, tree.groups) << shift;
    EXPECT_EQ(explorer_groups_present(shifted.constData(), shifted.size()), present) << shift;
  }
  TExplorerSource source(utf8);
  // Groups asked for in any order.
  for (const int r : {erVariables, erIncludes, erFunctions, erConstants, erProcedures}) {
    EXPECT_EQ(source.HasEntries(TExplorerRoot(r)), bool(present & (1u << r))) << r;
    EXPECT_EQ(source.Group(TExplorerRoot(r)).list(), tree.groups[size_t(r)]) << r;
  }
}

TEST(explorer_scan, whole_text_scans_match_the_line_scans) {
  QStringList lines = {"INCLUDE Lib_A",
                       "Procedure\tStep(byte in x) IS",
                       "  FUNCTION twice(byte in x) return word is",
                       "CONST byte LIMIT = 3",
                       "vAr\tword total",
                       "var byte \u00fc = 1 -- var x",
                       "\u0130nclude b",
                       "\u212Aonst k",
                       "x = 1 ; var y",
                       "procedures_list = 2",
                       "const",
                       "fUnCtIoN",
                       "-- include c",
                       "var var var",
                       "variable z"};
  // Each word followed by units that are, or are not, white space to it.
  lines << "procedure\x0bvt is"
        << "function\x0c ff"
        << "const\x01x"
        << "include\x01lib"
        << "include\x7flib"
        << "var\x7fz = 1"
        << "procedureprocedure p is" << QStringLiteral("const") + QChar(0) + "nul"
        << QStringLiteral("include") + QChar(0) + "nul";
  QString text;
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (int i = 0; i < lines.size(); ++i) text += lines[i] + ends[i % 3];
  {
    SCOPED_TRACE("lines");
    expect_scans_agree(text.toUtf8());
  }
  // A word broken by a line end, and words that the text's end cuts off or ends.
  for (const char* tail : {"proce\ndure a\rx pr", "a\rprocedure q is", "function f\r\nfu", "v", "var"}) {
    SCOPED_TRACE(tail);
    expect_scans_agree(text.toUtf8() + tail);
  }
  for (const char* name : {"explorer.jal", "explorer_kinds.jal", "probe.jal"}) {
    SCOPED_TRACE(name);
    expect_scans_agree(fixture_bytes(name));
  }
}

// Texts made of the pieces that the scans tell apart, at every length and place in a line: the
// whole-text scans still find what the line scans find (lines past 16 and 32 bytes, where the
// folding and the search read whole blocks, with a character beyond ASCII anywhere in them).
TEST(explorer_scan, random_texts_match_the_line_scans) {
  const char* pieces[] = {"procedure ",
                          "PROCEDURE\t",
                          "function ",
                          "Function\x0b",
                          "const ",
                          "CoNsT\x0c",
                          "var ",
                          "VAR\t",
                          "include ",
                          "Include\x01",
                          "x",
                          "Step(byte in x)",
                          " is",
                          " IS ",
                          "= ",
                          "-- ",
                          "; ",
                          "\"",
                          "\\",
                          "(",
                          ")",
                          "\xc3\xbc",
                          "\xc4\xb0",
                          "\xe2\x84\xaa",
                          "  ",
                          "\n",
                          "\r\n",
                          "\r",
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
  std::mt19937 random(24);
  for (int round = 0; round < 300; ++round) {
    QByteArray text;
    const int count = int(random() % 40);
    for (int k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
    SCOPED_TRACE(text.toStdString());
    expect_scans_agree(text);
    if (HasFailure()) break;
  }
}

// Whether a group has an entry, which the tree shows before it makes any: an include that trims to
// nothing is none, an empty constant name is one.
TEST(explorer_scan, groups_present_without_making_them) {
  const struct {
    const char* text;
    unsigned present;
  } cases[] = {
      {"", 0},
      {"include \t\nprocedure (\nfunction  (\n", 0},
      {"const = 1", 1u << erConstants},
      {"-- include a\nx include b\n", 1u << erIncludes},
      {"var\tx\r\nFUNCTION f", (1u << erVariables) | (1u << erFunctions)},
      {"procedure p is\nfunction f is\nconst c\nvar v\ninclude i", (1u << erCount) - 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(explorer_groups_present(c.text, qsizetype(strlen(c.text))), c.present) << c.text;
}

// A fixture with every kind of declaration, and lines that only look like one, in ASCII and
// beyond, with every line end: the entries are the ones the editor has always listed.
TEST(explorer_scan, every_declaration_kind_keeps_its_entries) {
  const QByteArray bytes = fixture_bytes("explorer_kinds.jal");
  const QString expected = QString::fromUtf8(fixture_bytes("explorer_kinds.expected"));
  EXPECT_EQ(listing(source_tree(bytes)), expected);
  EXPECT_EQ(listing(scan_explorer(split_lines(QString::fromUtf8(bytes)))), expected);
}

TEST(explorer_scan, empty_document_gives_empty_groups) {
  const TExplorerTree tree = scan_explorer({});
  for (const QStringList& g : tree.groups) EXPECT_TRUE(g.isEmpty());
}

struct Tstrip_case {
  const char* line;
  const char* stripped;
};

TEST(line_utils, strip_line_comment) {
  const Tstrip_case cases[] = {
      {"  Procedure X is ; note", "procedure x is"},
      {"var a -- note", "var a"},
      {"var a --note", "var a --note"},
      {"a ;b -- c", "a"},
      {"\tconst\x0b"
       "b\r",
       "const b"},
      {"-- all", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripLineComment(QString::fromUtf8(c.line)), c.stripped) << c.line;
}

TEST(line_utils, sort_unique_strings_trims_drops_empty_and_ignores_case) {
  QStringList list{" b ", "", "A", "a", "  ", "_x", "10", "B", "a b"};
  SortUniqueStrings(list);
  // Blanks and symbols sort before digits, digits before letters.
  EXPECT_EQ(list, QStringList({"_x", "10", "A", "a b", "b"}));
}

TEST(line_utils, sorted_unique_insert_keeps_trailing_blanks_apart) {
  QStringList list;
  for (const char* s : {"x ", "x", "X", "a"}) add_sorted_unique(list, QString::fromLatin1(s));
  EXPECT_EQ(list, QStringList({"a", "x", "x "}));
}

TEST(line_utils, order_without_case_by_class_then_code_point) {
  struct Tcase {
    const char* a;
    const char* b;
    int order;
  };
  const Tcase cases[] = {
      {"Byte", "bYTE", 0},
      {" x", "!x", -1},
      {"!", "0", -1},
      {"9", "a", -1},
      {"z", "\u00e4", -1},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"\U0001F600", "\uFFEE", 1},  // a pair is one code point
      {"x\U0001F600", "x\U0001F601", -1},
      {"", "", 0},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int got = compare_text_nocase(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
    EXPECT_EQ((got > 0) - (got < 0), c.order);
  }
}

// The sort of a whole list orders and drops repeats as inserting into a sorted list one by one.
TEST(line_utils, sorting_a_list_matches_sorted_inserts) {
  const QStringList texts = {"b",
                             "B",
                             "a b",
                             "a\tb",
                             "a",
                             "",
                             " ",
                             "_x",
                             "10",
                             "9",
                             "~",
                             "\u00e4",
                             "\u00c4",
                             "z",
                             "\U0001F600",
                             "\uFFEE",
                             "x\U0001F601",
                             "x\U0001F600",
                             QString(QChar(0xD800)),
                             "\uFFFD",
                             "\u0130",
                             "i",
                             "Stra\u00dfe",
                             "strasse",
                             "\x01",
                             "x ",
                             "x",
                             "X"};
  QStringList sorted;
  for (const QString& s : texts) add_sorted_unique(sorted, s);
  QStringList list = texts;
  sort_unique_keep_first(list);
  EXPECT_EQ(list, sorted);
}

TEST(line_utils, split_lines_at_every_line_end) {
  EXPECT_EQ(split_lines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(split_lines("a\n"), QStringList({"a", ""}));
  EXPECT_EQ(split_lines(""), QStringList({""}));
  EXPECT_EQ(split_lines("\r\r\n"), QStringList({"", "", ""}));
}

}  // namespace
