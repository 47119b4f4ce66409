#include "editor_fixture.h"

#include "editor_form.h"
#include "editor_keys.h"

namespace {

constexpr auto ctrl = Qt::ControlModifier;
const auto ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;

long selection_mode(TSynEdit* e) { return e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONMODE); }

}  // namespace

TEST_F(Teditor_test, BookmarksAreSetFollowTheTextAndAreGoneToByNumber) {
  const QString a = write("a.jal", "one\ntwo\nthree\nfour\n");
  start({a});
  TSynEdit* e = document(0)->Form()->SynEditor;
  e->setCursorPosition(2, 3);
  QTest::keyClick(e, Qt::Key_3, ctrl_shift);
  EXPECT_EQ(e->Keys->bookmark_line(3), 2);
  // The shifted symbol of a US keyboard sets bookmark 1.
  e->setCursorPosition(0, 0);
  QTest::keyClick(e, Qt::Key_Exclam, ctrl_shift);
  EXPECT_EQ(e->Keys->bookmark_line(1), 0);

  e->insertAt("new\n", 0, 0);
  EXPECT_EQ(e->Keys->bookmark_line(3), 3);
  e->setCursorPosition(0, 0);
  QTest::keyClick(e, Qt::Key_3, ctrl);
  int line = -1, index = -1;
  e->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(index, 3);

  // Again on its own line: cleared; elsewhere: moved.
  QTest::keyClick(e, Qt::Key_3, ctrl_shift);
  EXPECT_EQ(e->Keys->bookmark_line(3), -1);
  e->setCursorPosition(4, 0);
  QTest::keyClick(e, Qt::Key_1, ctrl_shift);
  EXPECT_EQ(e->Keys->bookmark_line(1), 4);
  EXPECT_EQ(e->text(), "new\none\ntwo\nthree\nfour\n");

  // Its line shortened below the stored column: the caret stays on that line.
  e->setCursorPosition(3, 5);
  QTest::keyClick(e, Qt::Key_7, ctrl_shift);
  e->setSelection(3, 1, 3, 5);
  e->removeSelectedText();
  e->setCursorPosition(0, 0);
  QTest::keyClick(e, Qt::Key_7, ctrl);
  e->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(index, 1);
}

TEST_F(Teditor_test, ControlKeysOfTheEditorDoWhatTheirCommandsSay) {
  const QString a = write("a.jal", "Abc (x + (y))\nDef\n");
  start({a});
  TSynEdit* e = document(0)->Form()->SynEditor;

  // Selection modes; the control's own line delete is gone.
  QTest::keyClick(e, Qt::Key_L, ctrl_shift);
  EXPECT_EQ(selection_mode(e), long(QsciScintillaBase::SC_SEL_LINES));
  QTest::keyClick(e, Qt::Key_C, ctrl_shift);
  EXPECT_EQ(selection_mode(e), long(QsciScintillaBase::SC_SEL_RECTANGLE));
  QTest::keyClick(e, Qt::Key_N, ctrl_shift);
  EXPECT_EQ(selection_mode(e), long(QsciScintillaBase::SC_SEL_STREAM));
  EXPECT_EQ(e->text(), "Abc (x + (y))\nDef\n");

  // Matching bracket.
  e->setCursorPosition(0, 4);
  QTest::keyClick(e, Qt::Key_B, ctrl_shift);
  int line = -1, index = -1;
  e->getCursorPosition(&line, &index);
  EXPECT_EQ(index, 12);
  QTest::keyClick(e, Qt::Key_B, ctrl_shift);
  e->getCursorPosition(&line, &index);
  EXPECT_EQ(index, 4);

  // Ctrl+U belongs to Uncomment; Ctrl+Shift+I and U indent and unindent the
  // selected lines instead of changing letter case.
  e->setSelection(0, 0, 1, 3);
  QTest::keyClick(e, Qt::Key_U, ctrl);
  EXPECT_EQ(e->text(), "Abc (x + (y))\nDef\n");
  QTest::keyClick(e, Qt::Key_I, ctrl_shift);
  const int width = e->indentationWidth() > 0 ? e->indentationWidth() : e->tabWidth();
  EXPECT_EQ(e->indentation(0), width);
  EXPECT_EQ(e->indentation(1), width);
  QTest::keyClick(e, Qt::Key_U, ctrl_shift);
  EXPECT_EQ(e->text(), "Abc (x + (y))\nDef\n");

  // Ctrl+Enter is left to the Open File at Cursor command.
  e->setCursorPosition(1, 0);
  QTest::keyClick(e, Qt::Key_Return, ctrl);
  EXPECT_EQ(e->text(), "Abc (x + (y))\nDef\n");
}

TEST_F(Teditor_test, MatchingBracketSkipsBracketsInCommentsAndStrings) {
  const QString a = write("a.jal", "f(a -* ) */ \")\" b)\n");
  start({a});
  TSynEdit* e = document(0)->Form()->SynEditor;
  e->setCursorPosition(0, 1);
  QTest::keyClick(e, Qt::Key_B, ctrl_shift);
  int line = -1, index = -1;
  e->getCursorPosition(&line, &index);
  EXPECT_EQ(index, 17);
  // No bracket at the caret: the caret stays.
  e->setCursorPosition(0, 0);
  QTest::keyClick(e, Qt::Key_B, ctrl_shift);
  e->getCursorPosition(&line, &index);
  EXPECT_EQ(index, 0);
}

TEST_F(Teditor_test, SmartTabGoesToTheNextWordOfTheLineAbove) {
  const QString a = write("a.jal", "var byte   counter = 0\n\nx\n");
  start({a});
  TSynEdit* e = document(0)->Form()->SynEditor;
  // Line 3 below an empty line: the stops come from the first line.
  e->setCursorPosition(2, 1);
  QTest::keyClick(e, Qt::Key_Tab);
  EXPECT_EQ(e->text(2), "x   \n");
  QTest::keyClick(e, Qt::Key_Tab);
  EXPECT_EQ(e->text(2), QString("x") + QString(10, ' ') + "\n");
  int line = -1, index = -1;
  e->getCursorPosition(&line, &index);
  EXPECT_EQ(index, 11);
  // Past the last word above: the plain Tab of the control.
  e->setCursorPosition(0, 22);
  QTest::keyClick(e, Qt::Key_Tab);
  EXPECT_TRUE(e->text(0).startsWith("var byte   counter = 0 "));
}
