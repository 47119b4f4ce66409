/*
 * Checks how documents behave in the editor window: their names and numbers, saving, encodings,
 * caret and clipboard. The fixture tests write the files they need, open the window with start()
 * and then work through the document, its editor control or the window's actions. Dialogs are
 * answered from a queue, so an answer has to be queued before the call that asks for it. Closing
 * is followed by settle() before the sheets are looked at. The file filter test is a plain
 * function test and needs no window.
 */
#include "editor_fixture.h"

#include "editor_form.h"
#include "jal_lexer.h"

#include <QAction>
#include <QLabel>
#include <QClipboard>
#include <QGuiApplication>

// Closing the middle document frees number 1, and the next new document takes it although 2 is
// still in use. Its tab goes to the end, so the captions run 0, 2, 1 and not in number order.
TEST_F(Teditor_test, UntitledNumbersAreTakenLowestFirstAndReused) {
  start();
  window->DoOpenFile({});
  window->DoOpenFile({});
  EXPECT_EQ(tab_captions(), (QStringList{"Untitled.jal", "Untitled1.jal", "Untitled2.jal"}));
  EXPECT_TRUE(tab_hints()[1].isEmpty());
  document(1)->Close();
  settle();
  window->DoOpenFile({});
  EXPECT_EQ(tab_captions(), (QStringList{"Untitled.jal", "Untitled2.jal", "Untitled1.jal"}));
}

// The number may go back only when the document really closes. If the mere attempt freed it, the
// third document would also be called Untitled1.jal.
TEST_F(Teditor_test, CancelledCloseKeepsTheUntitledNumber) {
  start();
  window->DoOpenFile({});
  auto doc = document(1);
  doc->Form()->SynEditor->setText("x");
  pqt::queue_button_answer(QMessageBox::Cancel);
  doc->Close();
  settle();
  ASSERT_EQ(window->SheetCount(), 2);
  window->DoOpenFile({});
  EXPECT_EQ(tab_captions(), (QStringList{"Untitled.jal", "Untitled1.jal", "Untitled2.jal"}));
}

TEST_F(Teditor_test, SaveRulesForUntitledAndNamedDocuments) {
  const QString a = write("a.jal", "x\n");
  start({a});
  window->DoOpenFile({});
  auto named = document(0);
  auto untitled = document(1);
  // A named file without changes has nothing to save, while an untitled document can be saved even
  // when empty, as it has no file yet.
  EXPECT_FALSE(named->CanSave());
  EXPECT_TRUE(untitled->CanSave());
  EXPECT_TRUE(untitled->CanFind() == false);  // empty document
  untitled->Form()->SynEditor->setText("abc");
  EXPECT_TRUE(untitled->CanFind());
  // The search text is a global shared by all documents, so it is cleared here: with text to
  // search but nothing to search for, there is no next match.
  gsSearchText.clear();
  EXPECT_FALSE(untitled->CanFindNext());

  // Save As a new name: the number goes back at once.
  const QString saved = path("saved.jal");
  pqt::queue_text_answer(true, saved);
  EXPECT_TRUE(untitled->Save());
  EXPECT_EQ(untitled->GetFileName(), saved);
  EXPECT_EQ(untitled->UntitledNumber(), -1);
  EXPECT_EQ(read(saved), "abc");
  EXPECT_EQ(window->Sheet(1)->Caption(), "saved.jal");
  EXPECT_EQ(window->Sheet(1)->Hint(), saved);
  window->DoOpenFile({});
  EXPECT_EQ(window->Sheet(2)->Caption(), "Untitled1.jal");

  // A cancelled dialog: no save, still modified.
  auto third = document(2);
  third->Form()->SynEditor->setText("q");
  pqt::queue_text_answer(false, {});
  EXPECT_FALSE(third->Save());
  EXPECT_TRUE(third->GetModified());
}

TEST_F(Teditor_test, FailedWriteIsReportedAndKeepsTheDocumentOpen) {
  const QString lost = path("no such folder/a.jal");
  start({lost});
  auto doc = document(0);
  doc->Form()->SynEditor->setText("changed\n");
  EXPECT_FALSE(doc->SaveFile());
  EXPECT_TRUE(doc->GetModified());
  ASSERT_FALSE(pqt::shown_messages().isEmpty());
  // The save question's Yes ends in the failed write: the document stays.
  pqt::queue_button_answer(QMessageBox::Yes);
  doc->Close();
  settle();
  EXPECT_EQ(window->SheetCount(), 1);
  // The document is still modified, so this answer is left for the question asked when the window
  // closes at the end.
  pqt::queue_button_answer(QMessageBox::No);
}

// The lone byte E9 is not valid UTF-8, so the first file has to be read as Latin-1, while C3 A9 in
// the second is the same letter in UTF-8. The control holds plain line feeds for both, so the save
// must restore each file's own encoding and line ends.
TEST_F(Teditor_test, FilesKeepTheirEncodingAndLineEnds) {
  const QByteArray latin1 = "-- caf\xe9\r\nvar byte x\r\n";
  const QString a = write("latin.jal", latin1);
  const QString u = write("utf.jal", "-- caf\xc3\xa9\nvar byte y\n");
  start({a, u});
  EXPECT_EQ(document(0)->Form()->SynEditor->text(0), QString::fromUtf8("-- caf\xc3\xa9\n"));
  document(0)->Form()->SynEditor->setModified(true);
  document(1)->Form()->SynEditor->setModified(true);
  EXPECT_TRUE(document(0)->SaveFile());
  EXPECT_TRUE(document(1)->SaveFile());
  EXPECT_EQ(read(a), latin1);
  EXPECT_EQ(read(u), "-- caf\xc3\xa9\nvar byte y\n");

  // A NUL byte in a file is kept too.
  const QByteArray with_nul("a\0b\r\n", 5);
  const QString n = write("nul.jal", with_nul);
  window->DoOpenFile(n);
  document(2)->Form()->SynEditor->setModified(true);
  EXPECT_TRUE(document(2)->SaveFile());
  EXPECT_EQ(read(n), with_nul);
}

TEST_F(Teditor_test, GoToLineCancelledGoesToTheFirstLine) {
  const QString a = write("a.jal", "1\n2\n3\n4\n");
  start({a});
  ActiveEditor->SetCaretPos({1, 3});
  pqt::queue_text_answer(true, "2");
  window->Commands->actGoToLine->trigger();
  EXPECT_EQ(ActiveEditor->GetCaretPos().Line, 2);
  pqt::queue_text_answer(false, {});
  window->Commands->actGoToLine->trigger();
  EXPECT_EQ(ActiveEditor->GetCaretPos().Line, 1);
}

TEST_F(Teditor_test, HighlighterByExtension) {
  start();
  TCommandsDataModule& c = *window->Commands;
  // The extension is compared without regard to case, but as a whole: "jall" does not count as
  // "jal".
  EXPECT_EQ(c.HighlighterForFileName("x.JAL"), c.SynJALSyn);
  EXPECT_EQ(c.HighlighterForFileName("x.jall"), nullptr);
  EXPECT_EQ(c.HighlighterForFileName("x.inc"), nullptr);
  EXPECT_EQ(c.HighlighterForFileName(""), nullptr);
  const QString inc = write("x.inc", "");
  window->DoOpenFile(inc);
  EXPECT_EQ(ActiveEditor ? document(1)->Form()->SynEditor->lexer() : nullptr, nullptr);
  EXPECT_NE(qobject_cast<TJALLexer*>(document(0)->Form()->SynEditor->lexer()), nullptr);
}

// The input alternates description and pattern, parted by bars. A pattern already in the
// description is not repeated, "*.*" becomes "*" so that names without a dot match too, a closing
// bar adds no empty entry, and a missing blank before the bracket is put in.
TEST(Tfile_filter, WindowsFiltersBecomeQtFilters) {
  EXPECT_EQ(qt_file_filter("JAL Files (*.jal)|*.jal"), "JAL Files (*.jal)");
  EXPECT_EQ(qt_file_filter("All files|*.*|"), "All files (*)");
  EXPECT_EQ(qt_file_filter("Include Files(*.inc)|*.inc|Assembly Files (*.asm)|*.asm"),
            "Include Files (*.inc);;Assembly Files (*.asm)");
}

TEST_F(Teditor_test, PasteNeedsTextOnTheClipboardAndAWritableControl) {
  const QString a = write("a.jal", "abc\n");
  start({a});
  auto doc = document(0);
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(doc->CanPaste());
  QGuiApplication::clipboard()->setText("xyz");
  EXPECT_TRUE(doc->CanPaste());
  window->UpdateActions();
  EXPECT_TRUE(window->Commands->actEditPaste->isEnabled());
  doc->Form()->SynEditor->setReadOnly(true);
  EXPECT_FALSE(doc->CanPaste());
  QGuiApplication::clipboard()->clear();
}

TEST_F(Teditor_test, CaretPastTheLineEndKeepsItsColumn) {
  const QString a = write("a.jal", "ab\nlonger line\n");
  start({a});
  auto doc = document(0);
  doc->SetCaretPos({7, 1});
  EXPECT_EQ(doc->GetCaretPos().Char, 7);
  EXPECT_EQ(doc->GetCaretPos().Line, 1);
  window->UpdateActions();
  // The panel shows line before column, the reverse of the order in the caret position.
  EXPECT_EQ(window->StatusPanels[0]->text(), QString::asprintf(" %6d:%3d ", 1, 7));
  // Making the tab current again puts the caret back where it was.
  window->ActivateEditor();
  EXPECT_EQ(doc->GetCaretPos().Char, 7);
  EXPECT_EQ(doc->GetCaretPos().Line, 1);
  // No word out there, not even the next line's.
  EXPECT_EQ(doc->GetWordAt({7, 1}), "");
  EXPECT_FALSE(doc->HasWordAtCursor());
  EXPECT_EQ(doc->GetWordAt({2, 2}), "longer");
  // Typing there fills the gap with blanks.
  QTest::keyClicks(doc->Form()->SynEditor, "x");
  // "ab" fills columns 1 and 2, four blanks fill 3 to 6, and the typed letter lands in column 7,
  // where the caret was.
  EXPECT_EQ(doc->Form()->SynEditor->text(0), "ab    x\n");
  pqt::queue_button_answer(QMessageBox::No);
}
