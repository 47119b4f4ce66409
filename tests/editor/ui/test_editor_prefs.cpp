/*
 * Drives the editor preferences from stored settings through the dialog to the open documents and
 * back to disk. A test typically writes the files it needs, starts the window with a document,
 * queues a handler that edits the dialog, and then checks the documents, the settings file and the
 * word lists. Files written before the start are read as the document opens, while later changes
 * reach it through OK or an explicit reload. Answers to dialogs and message boxes must be queued
 * before the action that shows them, because that action does not return until they are closed.
 */
#include "editor_fixture.h"

#include "dialog_exec.h"
#include "document_options.h"
#include "editor_form.h"
#include "editor_prefs_dialog.h"
#include "support/modal_answer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

class Tprefs_test : public Teditor_test {
protected:
  // Handlers are cleared on both sides of a test, so one that was queued but never run cannot
  // answer a dialog of the next test.
  void SetUp() override {
    Teditor_test::SetUp();
    clear_dialog_handlers();
    // OK registers the file type: in this test's folder, never the user's.
    qputenv("XDG_DATA_HOME", path("xdg-data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", path("xdg-config").toLocal8Bit());
  }
  // Environment variables belong to the whole process, so they are removed here. Otherwise later
  // tests would still point at this test's folder.
  void TearDown() override {
    clear_dialog_handlers();
    Teditor_test::TearDown();
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  }
  // Runs the command with a handler that changes the dialog and presses OK
  // (or Cancel).
  void run_prefs(const std::function<void(TfrmEditorPrefs&)>& change, bool ok = true) {
    // The handler must be queued before the command runs, since the command opens the dialog and
    // waits for it. It holds copies of both parameters, while a change function that captures by
    // reference still works because the dialog has closed when this helper returns.
    queue_dialog_handler([change, ok](QDialog& d) {
      // The cast is unchecked, so the next dialog to run after queueing has to be the preferences
      // dialog.
      auto& p = static_cast<TfrmEditorPrefs&>(d);
      change(p);
      if (!ok) return int(QDialog::Rejected);
      p.findChild<QPushButton*>("btnOK")->click();
      return p.result();
    });
    RunEditorPreferences(window.get());
  }
  // Reads the text stored for a zero-based line in the margin. The zeroed 64-byte buffer ends the
  // string as long as the text is shorter than that. An empty result means the document set no
  // text of its own, which is also the case when the control draws the line numbers itself.
  static QString margin_text(QsciScintilla& e, int line) {
    char buffer[64] = {};
    e.SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(line), buffer);
    return QString::fromLatin1(buffer);
  }
};

TEST_F(Tprefs_test, NewDocumentBeforeTheDialogWasEverConfirmed) {
  start({write("a.jal", "x\ny\n")});
  TfrmEditor& f = *document(0)->Form();
  EXPECT_EQ(f.SynEditor->tabWidth(), 3);
  // Numbered from 1 by the control itself, as the compiler and the status bar count.
  EXPECT_EQ(f.SynEditor->marginType(0), QsciScintilla::NumberMargin);
  EXPECT_EQ(margin_text(*f.SynEditor, 0), "");
  // The control counts lines and columns from 0 and the status bar from 1, so position (1, 0) is
  // shown as 2 and 1.
  f.SynEditor->setCursorPosition(1, 0);
  window->UpdateActions();
  EXPECT_EQ(window->StatusPanels[0]->text().trimmed(), "2:  1");
  EXPECT_FALSE(f.Aids->CompletionAttached);
  // The first document seeds the auto-correct list; auto-correct stays off there.
  EXPECT_TRUE(QFile::exists(path("AutoCorrect.ini")));
  EXPECT_EQ(f.Aids->AutoCorrectItems.first(), "includ,include");
  EXPECT_FALSE(f.Aids->AutoCorrectFlags.Enabled);
  // ...while the dialog shows it on.
  TfrmEditorPrefs dialog(nullptr);
  // The dialog is never run here. Loading the stored properties by hand is enough to see what it
  // would show.
  dialog.RestoreStoredProperties();
  EXPECT_TRUE(dialog.cbAutoCorrect->isChecked());
  EXPECT_EQ(dialog.lbxItems->count(), 6);
}

// Smart tabs are stored as TRUE and reach the document that is open, yet a document opened
// afterwards starts with them off. Tab width and the zero start do carry over to it.
TEST_F(Tprefs_test, OkReachesOpenDocumentsButSmartTabsNotLaterOnes) {
  start({write("a.jal", "x\n")});
  run_prefs([](TfrmEditorPrefs& p) {
    p.cbSmarttab->setChecked(true);
    p.seTabWidth->setValue(5);
    p.cbGutterZeroStart->setChecked(true);
  });
  TfrmEditor& open = *document(0)->Form();
  EXPECT_TRUE(open.ViewOptions.SmartTabs);
  EXPECT_EQ(open.SynEditor->tabWidth(), 5);
  EXPECT_EQ(margin_text(*open.SynEditor, 0), "0");  // from 0: the document's own texts
  EXPECT_EQ(open.SynEditor->marginType(0), QsciScintilla::TextMarginRightJustified);
  EXPECT_EQ(ini_value("frmEditorPrefs", "cbSmarttab_Checked"), "TRUE");
  EXPECT_EQ(ini_value("frmEditorPrefs\\SynEditPrev_Gutter", "ZeroStart"), "TRUE");
  window->DoOpenFile(write("b.jal", "y\n"));
  TfrmEditor& later = *document(1)->Form();
  EXPECT_FALSE(later.ViewOptions.SmartTabs);
  EXPECT_EQ(later.SynEditor->tabWidth(), 5);
  EXPECT_TRUE(later.ViewOptions.Gutter.ZeroStart);

  // The stored choice stays for the next start.
  start({path("b.jal")});
  EXPECT_EQ(margin_text(*document(0)->Form()->SynEditor, 0), "0");
}

// The gutter's colour reaches open documents, set again after a change of the line count, and
// stays when lines come and go.
TEST_F(Tprefs_test, GutterColourReachesTheControlAndStays) {
  start({write("a.jal", "x\n")});
  QsciScintilla& e = *document(0)->Form()->SynEditor;
  // Asks the control itself for the colour in use, not the stored option, so a value that was
  // saved but not applied would fail the test.
  const auto gutter_back = [&e] {
    return e.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, long(QsciScintillaBase::STYLE_LINENUMBER));
  };
  EXPECT_EQ(gutter_back(), 0xC0C0C0);              // silver
  // The second colour has three different bytes, blue 0x12, green 0x34 and red 0x56, so a swapped
  // byte order would show.
  for (const int colour : {0x0000FF, 0x123456}) {  // as the colour button keeps it: blue, green, red
    run_prefs([colour](TfrmEditorPrefs& p) {
      // As the button does once its colour dialog is answered.
      p.cmboGtrColor->SetColorValue(colour);
      emit p.cmboGtrColor->ColorChanged();
    });
    EXPECT_EQ(gutter_back(), colour);
    // Both calls change the number of lines: in the first round it goes from 2 to 4 and then down
    // to 1.
    e.append("y\nz\n");
    e.setText("");
    EXPECT_EQ(gutter_back(), colour);
    EXPECT_EQ(e.marginType(0), QsciScintilla::NumberMargin);
  }
}

// Back from the own texts to the control's numbers: no text of the zero-based count stays behind,
// neither in view nor on a line that was in view earlier.
TEST_F(Tprefs_test, ZeroStartTurnedOffLeavesNoOwnTexts) {
  QByteArray lines;
  for (int i = 0; i < 3000; ++i) lines += "x\n";
  start({write("a.jal", lines)});
  QsciScintilla& e = *document(0)->Form()->SynEditor;
  run_prefs([](TfrmEditorPrefs& p) { p.cbGutterZeroStart->setChecked(true); });
  EXPECT_EQ(margin_text(e, 0), "0");
  e.setFirstVisibleLine(2000);
  ApplyGutterTexts(e, document(0)->Form()->ViewOptions.Gutter);
  EXPECT_EQ(margin_text(e, 2000), "2000");
  e.setFirstVisibleLine(0);
  run_prefs([](TfrmEditorPrefs& p) { p.cbGutterZeroStart->setChecked(false); });
  EXPECT_EQ(e.marginType(0), QsciScintilla::NumberMargin);
  for (const int line : {0, 1, 2000, 2999}) EXPECT_EQ(margin_text(e, line), "") << line;
}

TEST_F(Tprefs_test, OkRegistersTheFileTypeAsTicked) {
  start({write("a.jal", "x\n")});
  // An empty change still presses OK, and the file type is ticked by default, so this alone
  // creates the desktop entry. Unticking it in the next run removes the entry.
  run_prefs([](TfrmEditorPrefs&) {});
  EXPECT_TRUE(QFile::exists(path("xdg-data/applications/JALFile.desktop")));
  run_prefs([](TfrmEditorPrefs& p) { p.cbAssociateJAL->setChecked(false); });
  EXPECT_FALSE(QFile::exists(path("xdg-data/applications/JALFile.desktop")));
  EXPECT_EQ(ini_value("frmEditorPrefs", "cbAssociateJAL_Checked"), "FALSE");
}

TEST_F(Tprefs_test, CancelLeavesEveryStore) {
  start({write("a.jal", "x\n")});
  // Gives the settings file known content, so that the byte for byte comparison after Cancel has
  // something to protect.
  set_ini("frmEditorPrefs", "seTabWidth_Value", "3");
  const QByteArray before = read(settings_file_path());
  const QByteArray auto_before = read(path("AutoCorrect.ini"));
  run_prefs(
      [](TfrmEditorPrefs& p) {
        p.seTabWidth->setValue(9);
        p.AutoCorrectItems.clear();
      },
      false);
  EXPECT_EQ(read(settings_file_path()), before);
  EXPECT_EQ(read(path("AutoCorrect.ini")), auto_before);
  EXPECT_EQ(document(0)->Form()->SynEditor->tabWidth(), 3);
}

// A hand-edited settings file: the document opens with its text and usable
// sizes, the dialog shows the defaults in place of choices that name no item,
// and OK stores those defaults.
TEST_F(Tprefs_test, NonsenseInTheSettingsFileCostsNoTextAndNoChoice) {
  // The three choices fail in different ways: 7 is past the last item, -3 is negative and "x" is
  // no number. Each must fall back to its own default, which is 2 for the first and 0 for the
  // others.
  set_ini("frmEditorPrefs", "rgMRU_ItemIndex", "7");
  set_ini("frmEditorPrefs", "rgBackup_ItemIndex", "-3");
  set_ini("frmEditorPrefs", "rgExpCollapse_ItemIndex", "x");
  set_ini("frmEditorPrefs", "seTabWidth_Value", "abc");
  set_ini("frmEditorPrefs", "seFontSize_Value", "0");
  set_ini("frmEditorPrefs\\SynEditPrev_Gutter", "DigitCount", "2000000000");
  set_ini("frmEditorPrefs\\SynEditPrev_Gutter", "LeadingZeros", "TRUE");
  start({write("a.jal", "var byte x\n")});
  TfrmEditor& f = *document(0)->Form();
  EXPECT_EQ(f.SynEditor->text(), "var byte x\n");
  EXPECT_EQ(f.SynEditor->tabWidth(), 3);
  EXPECT_EQ(margin_text(*f.SynEditor, 0), "0001");
  // The values start at -1, which no default equals, so a handler that never ran would be noticed.
  int mru = -1, backup = -1, explorer = -1;
  run_prefs([&](TfrmEditorPrefs& p) {
    mru = p.rgMRU->ItemIndex();
    backup = p.rgBackup->ItemIndex();
    explorer = p.rgExpCollapse->ItemIndex();
  });
  EXPECT_EQ(mru, 2);
  EXPECT_EQ(backup, 0);
  EXPECT_EQ(explorer, 0);
  EXPECT_EQ(ini_value("frmEditorPrefs", "rgMRU_ItemIndex"), "2");
  EXPECT_EQ(ini_value("frmEditorPrefs", "rgBackup_ItemIndex"), "0");
  EXPECT_EQ(f.SynEditor->text(), "var byte x\n");
}

TEST_F(Tprefs_test, CompletionFollowsTheSettingAndTheFile) {
  write("Codecompletion.txt", "delay_1ms(byte in n)\nfunc return byte\n");
  start({write("a.jal", "del")});
  EXPECT_FALSE(document(0)->Form()->Aids->CompletionAttached);  // the key is absent
  // OK without any change stores the dialog's defaults, completion among them, and that attaches
  // it to the open document.
  run_prefs([](TfrmEditorPrefs&) {});
  TTypingAids& aids = *document(0)->Form()->Aids;
  ASSERT_TRUE(aids.CompletionAttached);
  EXPECT_EQ(aids.CompletionList, (QStringList{"delay_1ms(byte in n)", "func return byte"}));
  TSynEdit& e = *document(0)->Form()->SynEditor;
  e.setCursorPosition(0, 3);
  // The typed "del" is replaced by the entry up to its bracket, followed by the bracket and a
  // space. The parameter list is not inserted.
  aids.Complete("delay_1ms(byte in n)");
  EXPECT_EQ(e.text(), "delay_1ms( ");

  // An empty memo leaves the file as it was.
  const QByteArray file = read(path("Codecompletion.txt"));
  run_prefs([](TfrmEditorPrefs& p) { p.mCodeCompletion->clear(); });
  EXPECT_EQ(read(path("Codecompletion.txt")), file);
  // Switching completion off detaches it.
  run_prefs([](TfrmEditorPrefs& p) { p.cbCodeCompletion->setChecked(false); });
  EXPECT_FALSE(document(0)->Form()->Aids->CompletionAttached);
}

TEST_F(Tprefs_test, AutoCorrectAsWordsAreFinished) {
  // Pairs are separated by semicolons, with a comma between the word and its replacement. The file
  // has to exist before the start, because the document loads it when it opens.
  write("AutoCorrect.ini",
        "[Auto]\nReplaceItems=endif,end if;teh,the\n[Settings]\ncbAutoCorrect=1\ncbIgnoreCase=1\n"
        "cbpromptOnAutoCorrect=0\n");
  start({write("a.jal", "")});
  TSynEdit& e = *document(0)->Form()->SynEditor;
  e.setFocus();
  // The space finishes the word: "ENDIF" matches "endif" because case is ignored, becomes "end
  // if", and the space then follows it.
  QTest::keyClicks(&e, "ENDIF x");
  EXPECT_EQ(e.text(), "end if x");

  // With the prompt, No keeps the typed word.
  write("AutoCorrect.ini", "[Auto]\nReplaceItems=teh,the\n[Settings]\ncbAutoCorrect=1\ncbpromptOnAutoCorrect=1\n");
  // The open document keeps the list it has loaded, so the rewritten file counts only after this
  // reload.
  document(0)->ReloadCompletionAndAutoCorrect();
  pqt::queue_button_answer(QMessageBox::No);
  QTest::keyClicks(&e, " teh ");
  EXPECT_EQ(e.text(), "end if x teh ");
  EXPECT_TRUE(pqt::shown_messages().contains("Do you want to replace teh with the ?"));
  pqt::queue_button_answer(QMessageBox::Yes);
  QTest::keyClicks(&e, "teh.");
  EXPECT_EQ(e.text(), "end if x teh the.");
}

TEST_F(Tprefs_test, ClosingADocumentWritesItsAutoCorrectList) {
  start({write("a.jal", "")});
  // The list is changed in memory only, so finding the pair in the file afterwards shows that
  // closing the document wrote it.
  document(0)->Form()->Aids->AutoCorrectItems = QStringList{"a,b"};
  window->DoOpenFile(QString());
  document(0)->Close();
  settle();
  EXPECT_TRUE(read(path("AutoCorrect.ini")).contains("ReplaceItems=a,b\n"));
}

TEST_F(Tprefs_test, HighlighterWordListsReachTheDialogAndTheFilesOnOk) {
  start({write("a.jal", "")});
  run_prefs([](TfrmEditorPrefs& p) {
    p.ChooseItem(2);
    EXPECT_EQ(p.lblItemProp->text(), "Item Properties             Keywords");
    // Committing trims each line, drops blank ones and sorts the rest, so this text becomes "var"
    // and "zz_word".
    p.mValues->setPlainText("  zz_word \n\nvar\n");
    p.ChooseItem(0);  // another item commits the memo
    EXPECT_EQ(p.SynJALSyn->KeyWords(), (QStringList{"var", "zz_word"}));
    EXPECT_EQ(p.mValues->toPlainText(), "-- comment");
    p.cbBold->setChecked(true);
    p.StyleOrColourChanged();
    EXPECT_TRUE(p.SynJALSyn->CommentAttri().Style & fsBold);
  });
  EXPECT_TRUE(read(path("keywords.ini")).contains("zz_word"));
  // The dialog edits a highlighter of its own. This checks that OK also brought the new word to
  // the one the window uses.
  EXPECT_TRUE(window->Commands->SynJALSyn->IsKeyword("zz_word"));
}

TEST_F(Tprefs_test, AutoCorrectPageCommands) {
  TfrmEditorPrefs p(nullptr);
  p.AutoCorrectItems = QStringList{"a,b"};
  p.EditItem();  // nothing selected
  p.DeleteItem();
  EXPECT_EQ(pqt::shown_messages().count("Please select an item before executing this command!"), 2);
  // Adding asks twice, for the word and then for its replacement, and joins the answers with a
  // comma. "x,y" and "z" give "x,y,z", which is split at the last comma, so the word keeps its own
  // comma.
  pqt::queue_text_answer(true, "x,y");
  pqt::queue_text_answer(true, "z");
  p.AddItem();
  EXPECT_EQ(p.AutoCorrectItems, (QStringList{"a,b", "x,y,z"}));
  EXPECT_EQ(split_auto_correct_item(p.AutoCorrectItems[1]).Word, "x,y");
  pqt::queue_text_answer(true, "only");
  pqt::queue_text_answer(true, "");
  p.AddItem();  // an empty answer adds nothing
  EXPECT_EQ(p.AutoCorrectItems.size(), 2);
  p.lbxItems->setCurrentRow(0);
  EXPECT_TRUE(p.btnEdit->isEnabled());
  p.DeleteItem();
  EXPECT_EQ(p.AutoCorrectItems, (QStringList{"x,y,z"}));
  // Clearing asks first: No keeps the remaining item and Yes empties the list.
  pqt::queue_button_answer(QMessageBox::No);
  p.ClearItems();
  EXPECT_EQ(p.AutoCorrectItems.size(), 1);
  pqt::queue_button_answer(QMessageBox::Yes);
  p.ClearItems();
  EXPECT_TRUE(p.AutoCorrectItems.isEmpty());
}

}  // namespace

namespace {

TEST_F(Tprefs_test, SmartTabsAndTheCompletionList) {
  write("Codecompletion.txt", "delay_1ms(byte in n)\ndelay_1s\nxyz\n");
  set_ini("frmEditorPrefs", "cbCodeCompletion_Checked", "TRUE");
  start({write("a.jal", "var   byte x\n\n")});
  TfrmEditor& f = *document(0)->Form();
  TEditorViewOptions o = f.ViewOptions;
  o.SmartTabs = true;
  // Smart tabs are off in a newly opened document, so they are switched on here through the
  // document's options.
  document(0)->ApplyEditorOptions(o);
  TSynEdit& e = *f.SynEditor;
  e.setFocus();
  e.setCursorPosition(1, 0);
  // In "var   byte x" the second word starts at column 6, after three letters and three spaces,
  // and Tab on the empty line below moves the caret there.
  QTest::keyClick(&e, Qt::Key_Tab);
  int line = 0, index = 0;
  e.getCursorPosition(&line, &index);
  EXPECT_EQ(index, 6);  // under "byte"

  ASSERT_TRUE(f.Aids->CompletionAttached);
  QTest::keyClicks(&e, "del");
  // "del" fits both delay entries, so the list stays open for a choice, and Return takes the first
  // one.
  QTest::keyClick(&e, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_NE(e.SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE), 0);
  QTest::keyClick(&e, Qt::Key_Return);
  EXPECT_EQ(e.text(1), "      delay_1ms( \n");
  // A typed end-of-token character completes too, and is typed after it.
  QTest::keyClicks(&e, "x");
  QTest::keyClick(&e, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_NE(e.SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE), 0);
  // Only "xyz" starts with "x". The full stop accepts it and is then inserted itself, giving
  // "xyz." in the line.
  QTest::keyClicks(&e, ".");
  EXPECT_EQ(e.text(1), "      delay_1ms( xyz.\n");
}

}  // namespace

TEST_F(Tprefs_test, NewKeywordsShowInTheActiveTabRightAfterOk) {
  QByteArray text;
  // Each line is 10 characters long with its line break, so position 0 starts the first line and
  // position 10 the second. Both are the beginning of "zz_word".
  for (int i = 0; i < 200; ++i) text += "zz_word x\n";
  start({write("a.jal", text)});
  QsciScintilla& e = *document(0)->Form()->SynEditor;
  EXPECT_NE(int(e.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL)), int(tkKey));
  test_support::Tinteractive_scope interactive;
  // Unlike the other tests, this one goes through the menu action and a real modal dialog. The
  // answer has to be prepared first, because triggering the action blocks until the dialog closes.
  auto answered = test_support::answer_modal("frmEditorPrefs", [](QWidget* w) {
    auto* p = static_cast<TfrmEditorPrefs*>(w);
    p->ChooseItem(2);
    p->mValues->setFocus();
    // The memo still has the focus and no other item is chosen afterwards, so the click on OK has
    // to commit the new words itself.
    p->mValues->setPlainText("zz_word\nvar\n");
    QTest::mouseClick(p->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  window->findChild<QAction*>("acnEditPrefs")->trigger();
  ASSERT_TRUE(answered->answered);
  // Lets pending events run before the styles are read. The text is not edited in between, so the
  // new style can only come from the changed word list.
  QCoreApplication::processEvents();
  EXPECT_EQ(int(e.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL)), int(tkKey));
  EXPECT_EQ(int(e.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 10UL)), int(tkKey));
}
