#include "logic/jal_tokenizer.h"
#include "tokens_helper.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Tcase {
  const char* name;
  const char* text;
  const char* expected;
};

// Kinds: 0 comment, 1 identifier, 2 keyword, 3 command, 4 constant, 6 number,
// 7 preprocessor, 8 space, 9 string, 10 symbol, 11 other.
const Tcase cases[] = {
    {"minus star slash alone closes at once", "-*/", "1:0 0 -*/"},
    {"block comment runs over lines until */", "x -* open\nstill\n\nend */ y",
     "1:0 1 x | 1:1 8   | 1:2 0 -* open | 2:0 0 still | 4:0 0 end */ | 4:6 8   | 4:7 1 y"},
    {"block comment closed on its own line", "-* a */ b", "1:0 0 -* a */ | 1:7 8   | 1:8 1 b"},
    {"two minus signs comment the rest", "a -- b -* c", "1:0 1 a | 1:1 8   | 1:2 0 -- b -* c"},
    {"semicolon comments the rest", "a ; b", "1:0 1 a | 1:1 8   | 1:2 0 ; b"},
    {"single minus is a symbol", "a-b", "1:0 1 a | 1:1 10 - | 1:2 1 b"},
    {"include in capitals is preprocessor to the line end", "INCLUDE Delay -- x", "1:0 7 INCLUDE Delay -- x"},
    {"include in a longer word is an identifier", "includes x", "1:0 1 includes | 1:8 8   | 1:9 1 x"},
    {"command only in list case", "pragma PRAGMA", "1:0 3 pragma | 1:6 8   | 1:7 1 PRAGMA"},
    {"keywords and constants in any case", "IF On if", "1:0 2 IF | 1:2 8   | 1:3 4 On | 1:5 8   | 1:6 2 if"},
    {"hash line up to the first minus, then comment", "#define x -- note", "1:0 7 #define x  | 1:10 0 -- note"},
    {"hash before a single minus", "#a-b", "1:0 7 #a | 1:2 10 - | 1:3 1 b"},
    {"decimal fraction", "3.14", "1:0 6 3 | 1:1 11 . | 1:2 6 14"},
    {"binary and hexadecimal numbers are single tokens", "0b1010 0x_FF_00 $1f_x 12ab",
     "1:0 6 0b1010 | 1:6 8   | 1:7 6 0x_FF_00 | 1:15 8   | 1:16 6 $1f_x | 1:21 8   | 1:22 6 12ab"},
    {"hexadecimal after x takes further x", "0x1x2g", "1:0 6 0x1x2 | 1:5 1 g"},
    {"number stops at a non-hex letter", "9z", "1:0 6 9 | 1:1 1 z"},
    {"unclosed string runs to the line end, next line normal", "a = \"abc\nb",
     "1:0 1 a | 1:1 8   | 1:2 11 = | 1:3 8   | 1:4 9 \"abc | 2:0 1 b"},
    {"doubled quote ends and restarts a string", "\"a\"\"b\"", "1:0 9 \"a\" | 1:3 9 \"b\""},
    {"empty string", "\"\"x", "1:0 9 \"\" | 1:2 1 x"},
    {"three quotes open a string", "\"\"\"a\" b", "1:0 9 \"\"\"a\" | 1:5 8   | 1:6 1 b"},
    {"round and curly open brackets are symbols, closing ones other", "(){}",
     "1:0 10 ( | 1:1 11 ) | 1:2 10 { | 1:3 11 }"},
    {"tabs and blanks form one space token", "\t \tx", "1:0 8 \t \t | 1:3 1 x"},
    {"identifiers take digits and underscores", "_a1_b2 Var", "1:0 1 _a1_b2 | 1:6 8   | 1:7 2 Var"},
    {"characters beyond ASCII are other, one each", "\xc3\xa9z", "1:0 11 \xc3\xa9 | 1:1 1 z"},
    {"control characters join the space run",
     "\x01\x0b\x0c"
     "a",
     "1:0 8 \x01\x0b\x0c | 1:3 1 a"},
};

void PrintTo(const Tcase& c, std::ostream* os) { *os << c.name; }

class Ttokenizer_case : public ::testing::TestWithParam<Tcase> {};

TEST_P(Ttokenizer_case, gives_the_tokens) {
  TSynJALSyn h;
  EXPECT_EQ(render_tokens(h, QString::fromUtf8(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(scan, Ttokenizer_case, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Tcase>& i) { return "case" + std::to_string(i.index); });

TEST(tokenizer, range_is_carried_and_reported) {
  TSynJALSyn h;
  TJALLineTokens t = h.tokenize_line(QStringLiteral("a -* b"), rsNormal);
  EXPECT_EQ(t.range, rsBlockComment);
  t = h.tokenize_line(QString(), rsBlockComment);  // empty line: only end of line
  ASSERT_EQ(t.tokens.size(), 1);
  EXPECT_EQ(t.tokens[0].kind, tkNull);
  EXPECT_EQ(t.range, rsBlockComment);
  t = h.tokenize_line(QStringLiteral("*/"), rsBlockComment);
  EXPECT_EQ(t.range, rsNormal);
  EXPECT_EQ(t.tokens[0].kind, tkComment);
  EXPECT_EQ(t.tokens[0].length, 2);
  // A string never carries over.
  EXPECT_EQ(h.tokenize_line(QStringLiteral("\"abc"), rsNormal).range, rsNormal);
}

TEST(tokenizer, line_feed_and_carriage_return_inside_a_line_are_space) {
  TSynJALSyn h;
  const TJALLineTokens t = h.tokenize_line(QStringLiteral("a\r\nb\nc"), rsNormal);
  ASSERT_EQ(t.tokens.size(), 6);
  EXPECT_EQ(t.tokens[1].kind, tkSpace);
  EXPECT_EQ(t.tokens[1].length, 2);  // CR LF together
  EXPECT_EQ(t.tokens[3].kind, tkSpace);
  EXPECT_EQ(t.tokens[3].length, 1);
}

TEST(tokenizer, a_nul_character_is_one_other_token_and_the_scan_goes_on) {
  TSynJALSyn h;
  const QString line = QStringLiteral("a") + QChar(0) + QStringLiteral("if");
  const TJALLineTokens t = h.tokenize_line(line, rsNormal);
  ASSERT_EQ(t.tokens.size(), 4);
  EXPECT_EQ(t.tokens[1].kind, tkUnknown);
  EXPECT_EQ(t.tokens[2].kind, tkKey);
}

TEST(tokenizer, utf8_offsets_for_the_editing_control) {
  TSynJALSyn h;
  const QString line = QString::fromUtf8("\xc3\xa9 x \xe2\x82\xac");
  const QVector<TJALToken> b = tokens_in_utf8(line, h.tokenize_line(line, rsNormal).tokens);
  ASSERT_EQ(b.size(), 6);
  EXPECT_EQ(b[0].start, 0);
  EXPECT_EQ(b[0].length, 2);  // \xc3\xa9
  EXPECT_EQ(b[2].start, 3);   // x
  EXPECT_EQ(b[4].length, 3);  // euro sign
  EXPECT_EQ(b[5].kind, tkNull);
  EXPECT_EQ(b[5].start, 8);
}

TEST(tokenizer, hash_without_preprocessor_detection_is_a_string_of_digits) {
  TSynJALSyn h;
  h.SetDetectPreprocessor(false);
  EXPECT_EQ(render_tokens(h, QStringLiteral("#12a -")), "1:0 9 #12 | 1:3 1 a | 1:4 8   | 1:5 10 -");
}

TEST(tokenizer, word_lists_are_searched_as_stored) {
  TSynJALSyn h;
  h.SetKeyWords({"zeta", "FOO", "alpha", "zeta"});
  EXPECT_EQ(h.KeyWords(), QStringList({"FOO", "alpha", "zeta"}));  // ordinal order, no duplicates
  // Words are lower-cased before the keyword search: an upper-case entry is never found.
  EXPECT_EQ(render_tokens(h, QStringLiteral("FOO foo Zeta")), "1:0 1 FOO | 1:3 8   | 1:4 1 foo | 1:7 8   | 1:8 2 Zeta");
  EXPECT_FALSE(h.IsKeyword(QStringLiteral("FOO")));
  EXPECT_TRUE(h.IsKeyword(QStringLiteral("ALPHA")));
  h.SetCommands({"ASM_X"});
  EXPECT_EQ(render_tokens(h, QStringLiteral("ASM_X asm_x")), "1:0 3 ASM_X | 1:5 8   | 1:6 1 asm_x");
}

TEST(tokenizer, keyword_wins_over_command_and_constant) {
  TSynJALSyn h;
  h.SetCommands({"is", "pragma"});
  h.SetConstants({"is", "pragma"});
  EXPECT_EQ(render_tokens(h, QStringLiteral("is pragma")), "1:0 2 is | 1:2 8   | 1:3 3 pragma");
}

TEST(tokenizer, every_character_lies_in_exactly_one_token) {
  TSynJALSyn h;
  const QString alphabet = QStringLiteral("ab_Z09x$#-*/;\"(){}. \t\r\n=\x01\xe9");
  std::mt19937 rng(7);
  TRangeState range = rsNormal;
  for (int round = 0; round < 2000; ++round) {
    QString line;
    const int len = int(rng() % 24);
    for (int i = 0; i < len; ++i) line += alphabet.at(int(rng() % alphabet.size()));
    const TJALLineTokens t = h.tokenize_line(line, range);
    int pos = 0;
    for (int i = 0; i < t.tokens.size(); ++i) {
      const TJALToken& tok = t.tokens[i];
      ASSERT_EQ(tok.start, pos) << line.toStdString();
      if (i + 1 < t.tokens.size()) {
        ASSERT_GT(tok.length, 0) << line.toStdString();
      }
      pos += tok.length;
    }
    ASSERT_EQ(pos, line.size());
    ASSERT_EQ(t.tokens.back().kind, tkNull);
    range = t.range;
  }
}

TEST(tokenizer, attributes_of_token_kinds_and_default_indices) {
  TSynJALSyn h;
  EXPECT_EQ(h.token_attribute(tkUnknown), &h.SymbolAttri());
  EXPECT_EQ(h.token_attribute(tkSymbol), &h.SymbolAttri());
  EXPECT_EQ(h.token_attribute(tkString), &h.FieldAttri());
  EXPECT_EQ(h.token_attribute(tkNull), nullptr);
  EXPECT_EQ(h.GetDefaultAttribute(3), &h.FieldAttri());
  EXPECT_EQ(h.GetDefaultAttribute(6), &h.FieldAttri());
  EXPECT_EQ(h.GetDefaultAttribute(9), &h.PreprocessorAttri());
  EXPECT_EQ(h.GetDefaultAttribute(5), nullptr);
  EXPECT_EQ(h.GetDefaultAttribute(10), nullptr);
  EXPECT_EQ(h.KeyAttri().Name, "Reserved word");
  EXPECT_EQ(h.KeyAttri().Style, fsBold);
  EXPECT_EQ(h.CommentAttri().Foreground, 8421376);
  EXPECT_EQ(h.IdentifierAttri().Foreground, clNone);
  EXPECT_EQ(h.KeyWords().size(), 23);
}

TEST(tokenizer, identifier_chars_are_kept_as_an_ascending_set) {
  TSynJALSyn h;
  EXPECT_EQ(h.IdentifierChars(), TSynJALSyn::DefaultIdentifierChars());
  h.SetIdentifierChars(QStringLiteral("zba_a"));
  EXPECT_EQ(h.IdentifierChars(), "_abz");
}

TEST(tokenizer, changes_are_announced) {
  TSynJALSyn h;
  int count = 0;
  QObject::connect(&h, &TSynJALSyn::changed, [&] { ++count; });
  h.SetKeyWords({"a"});
  h.SetCommands({"b"});
  h.SetConstants({"c"});
  h.SetDetectPreprocessor(false);
  EXPECT_EQ(count, 4);
}

}  // namespace
