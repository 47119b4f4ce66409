#include "jal_lexer.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

struct Tlexer_case {
  const char* text;
  int position;  // byte position in the document
  int style;
};

int style_at(QsciScintilla& e, int pos) { return int(e.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos)); }

// The control is given Qt's weights, negated.
bool bold(QsciScintilla& e, int style) {
  return std::abs(e.SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, style)) >= QFont::Bold;
}
bool italic(QsciScintilla& e, int style) { return e.SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style) != 0; }

}  // namespace

TEST(Tjal_lexer, StylesFollowTokensAcrossLines) {
  TSynJALSyn highlighter;
  QsciScintilla e;
  e.setUtf8(true);
  auto* lexer = new TJALLexer(highlighter, &e);
  e.setLexer(lexer);
  const Tlexer_case cases[] = {
      {"var byte x", 0, tkKey},
      {"var byte x", 4, tkKey},
      {"var byte x", 9, tkIdentifier},
      {"pragma target", 0, tkCommand},
      {"PRAGMA", 0, tkIdentifier},
      {"ON", 0, tkConstant},
      {"x = 0x1F -- note", 4, tkNumber},
      {"x = 0x1F -- note", 9, tkComment},
      {"Include delay", 9, tkPreprocessor},
      {"\"text", 3, tkString},
      {"-*\nstill\n*/ x", 4, tkComment},          // block comment carried to the next line
      {"-*\nstill\n*/ x", 12, tkIdentifier},      // and ended on the third
      {"-- caf\xc3\xa9 x\ny", 11, tkIdentifier},  // UTF-8 lengths count bytes
  };
  for (const Tlexer_case& c : cases) {
    e.setText(QString::fromUtf8(c.text));
    e.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(style_at(e, c.position), c.style) << c.text << " @" << c.position;
  }
}

TEST(Tjal_lexer, OpeningABlockCommentRestylesTheLinesBelow) {
  TSynJALSyn highlighter;
  QsciScintilla e;
  e.setUtf8(true);
  e.setLexer(new TJALLexer(highlighter, &e));
  e.setText("x\ny\nz\n");
  e.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  EXPECT_EQ(style_at(e, 4), tkIdentifier);
  e.insertAt("-*", 0, 0);
  e.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  EXPECT_EQ(style_at(e, 6), tkComment);  // "z" two lines further down
}

TEST(Tjal_lexer, WordCharactersComeFromTheHighlighterAsciiOnly) {
  TSynJALSyn highlighter;
  QsciScintilla e;
  e.setUtf8(true);
  auto* lexer = new TJALLexer(highlighter, &e);
  e.setLexer(lexer);
  EXPECT_STREQ(lexer->wordCharacters(), TSynJALSyn::DefaultIdentifierChars().toLatin1().constData());
  // A new set reaches the control at once.
  highlighter.SetIdentifierChars(QString::fromUtf8("ba_\xe2\x82\xac\xc3\xa9"));
  EXPECT_STREQ(lexer->wordCharacters(), "_ab");
  QByteArray chars(256, '\0');
  e.SendScintilla(QsciScintillaBase::SCI_GETWORDCHARS, 0UL, chars.data());
  chars.truncate(qstrlen(chars.constData()));
  std::sort(chars.begin(), chars.end());
  EXPECT_EQ(chars, "_ab");
}

// A new document's styles have the plain face until it first holds text; from then on, and at
// once for a document that holds text already, each has the face of its attribute.
TEST(Tjal_lexer, StylesGetTheirFacesWithTheFirstText) {
  TSynJALSyn highlighter;
  highlighter.CommentAttri().Style = fsItalic;
  ASSERT_EQ(highlighter.KeyAttri().Style, fsBold);
  for (const bool typed : {true, false}) {
    QsciScintilla e;
    e.setUtf8(true);
    e.setLexer(new TJALLexer(highlighter, &e));
    EXPECT_FALSE(bold(e, tkKey));
    EXPECT_FALSE(italic(e, tkComment));
    if (typed) e.insert("v");
    else e.setText("var byte x -- note");
    EXPECT_TRUE(bold(e, tkKey)) << typed;
    EXPECT_TRUE(italic(e, tkComment)) << typed;
    EXPECT_FALSE(bold(e, tkIdentifier)) << typed;
    // Emptied again, the faces stay; a lexer attached to a control with text has them at once.
    e.setText("");
    EXPECT_TRUE(bold(e, tkKey));
    QsciScintilla full;
    full.setText("x");
    full.setLexer(new TJALLexer(highlighter, &full));
    EXPECT_TRUE(bold(full, tkKey));
  }
}
