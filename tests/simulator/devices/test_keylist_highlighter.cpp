#include "keylist_highlighter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// "kind:text" of every token of a line, and the range at its end.
std::string scan(TSyn_KeyList_Syn& h, const std::string& line) {
  std::string out;
  h.SetLine(line, 0);
  while (!h.GetEol()) {
    out += std::to_string(h.GetTokenKind()) + ":" + h.GetToken() + "|";
    h.Next();
  }
  return out + "r" + std::to_string(h.GetRange());
}

std::unique_ptr<TSyn_KeyList_Syn> with_lists(std::unique_ptr<TSyn_KeyList_Syn> h) {
  h->set_KeyWords({"print", "if", "Goto"});
  h->set_Constants({"print", "true"});
  h->set_Commands({"led"});
  h->set_Declarations({"var"});
  return h;
}

TEST(Keylist_highlighter, TokensOfBothLanguages) {
  struct Tcase {
    bool qzw;
    const char* line;
    const char* tokens;
  };
  const Tcase cases[] = {
      // comments, quotes and symbols differ between the two
      {true, "' a comment", "0:' a comment|r5"},
      {true, "a / b", "1:a|9: |11:/|9: |1:b|r5"},
      {true, "x \"hi\"", "1:x|9: |12:\"|1:hi|12:\"|r5"},
      {false, "'it''s' \"s\"", "10:'it'|10:'s'|9: |7:\"s\"|r5"},
      {false, "a ; rest", "1:a|9: |0:; rest|r5"},
      {false, "-- c", "0:-- c|r5"},
      {true, "// c", "0:// c|r5"},
      // numbers
      {false, "0x1F+12ab", "6:0x1F+12ab|r5"},
      {true, "12ab+3", "6:12ab|12:+|6:3|r5"},
      {false, "$1F(2)", "6:$1F|11:(|6:2|12:)|r5"},
      {true, "$1F", "12:$|6:1F|r5"},
      // words: constants win over keywords; capitals in a list never match
      {false, "PRINT If goto led var", "4:PRINT|9: |2:If|9: |1:goto|9: |3:led|9: |13:var|r5"},
      // preprocessor detection
      {false, "#include x", "8:#include x|r5"},
      // block comments open a range
      {true, "a /* b", "1:a|9: |0:/* b|r3"},
      {false, "x -* y *) *\\/ z", "1:x|9: |0:-* y *) *\\/ z|r3"},
  };
  for (const Tcase& c : cases) {
    auto h = with_lists(c.qzw ? std::make_unique<TsynQzwsyn>() : std::make_unique<TSyn_KeyList_Syn>());
    EXPECT_EQ(scan(*h, c.line), c.tokens) << c.line;
  }
}

TEST(Keylist_highlighter, BlockCommentCarriesToTheNextLine) {
  TsynQzwsyn h;
  EXPECT_EQ(scan(h, "/* one"), "0:/* one|r3");
  EXPECT_EQ(scan(h, "two */ x"), "0:two */|9: |1:x|r5");
  h.ResetRange();
  EXPECT_EQ(h.GetRange(), range_normal);
  // The scan starts at the pair's second character: "/*/" closes at once.
  EXPECT_EQ(scan(h, "/*/ y"), "0:/*/|9: |1:y|r5");
}

TEST(Keylist_highlighter, PreprocessorSwitchAndLists) {
  TSyn_KeyList_Syn h;
  h.DetectPreprocessor = false;
  EXPECT_EQ(scan(h, "#12 word"), "10:#12|9: |1:word|r5");
  h.set_PreProcs({"Pragma", "PRAGMA"});
  EXPECT_EQ(h.PreProcs().size(), 1u);
  // A preprocessor word runs on to the next blank or "(".
  EXPECT_EQ(scan(h, "PRAGMA.x(1) y"), "8:PRAGMA.x|11:(|6:1|12:)|9: |1:y|r5");
}

TEST(Keylist_highlighter, AttributesOrderDefaultsAndIdentifierChars) {
  TSyn_KeyList_Syn h;
  std::string names;
  for (const auto* a : h.attributes()) names += a->name + ",";
  EXPECT_EQ(
      names,
      "Command,Comment,Constant,Declaration,Field,Identifier,Number,Preprocessor,Reserved Word,Space,String,Symbol,");
  EXPECT_EQ(h.KeyAttri.style, 1);
  EXPECT_EQ(h.FieldAttri.foreground, 128);
  EXPECT_EQ(h.GetDefaultAttribute(3), &h.FieldAttri);
  EXPECT_EQ(h.GetDefaultAttribute(5), nullptr);
  h.set_IdentifierChars("zab");
  EXPECT_EQ(h.IdentifierChars(), "abz");
  EXPECT_EQ(TsynQzwsyn().default_filter, "Qzw files (*.qzw)|*.qzw");
}

}  // namespace
