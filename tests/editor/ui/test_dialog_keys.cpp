// Dialogs of a document used as a user does: typed into with the keyboard, their buttons pressed.

#include "editor_fixture.h"

#include "editor_form.h"
#include "print_component.h"
#include "print_answer.h"
#include "print_preview.h"
#include "search_dialogs.h"

#include "../../support/test_dir.h"
#include "support/modal_answer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QToolBar>
#include <QToolButton>

namespace {

class Tdialog_keys_test : public Teditor_test {
protected:
  std::shared_ptr<TEditor> open_text(const QByteArray& text) {
    start({write("doc.jal", text)});
    return document(0);
  }
};

}  // namespace

// The user types the text to search for, presses Tab, types the replacement and presses Enter.
TEST_F(Tdialog_keys_test, TabInTheReplaceDialogGoesFromSearchForToReplaceWith) {
  const QString file = write("doc.jal", "var byte cat = 1\ncat = cat + 1\n");
  start({file});
  auto d = document(0);
  d->Form()->SynEditor->setCursorPosition(0, 0);
  test_support::Tinteractive_scope interactive;
  QString after_tab;
  auto replace = test_support::answer_modal("TextReplaceDialog", [&](QWidget* w) {
    auto* r = static_cast<TTextReplaceDialog*>(w);
    // The keys go where the dialog has its focus, whichever window the platform made active.
    r->cbSearchText->setFocus();
    r->cbSearchText->lineEdit()->selectAll();
    QTest::keyClicks(r->focusWidget(), "cat");
    QTest::keyClick(r->focusWidget(), Qt::Key_Tab);
    after_tab = r->focusWidget() ? r->focusWidget()->objectName() : QString();
    QTest::keyClicks(r->focusWidget(), "dog");
    // Then on to the options.
    QTest::keyClick(r->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(r->focusWidget(), static_cast<QWidget*>(r->cbSearchCaseSensitive));
    QTest::keyClick(r->cbReplaceText->lineEdit(), Qt::Key_Return);
  });
  auto confirm = test_support::answer_modal("ConfirmReplaceDialog", [](QWidget* w) {
    static_cast<TConfirmReplaceDialog*>(w)->btnReplaceAll->click();
  });
  QTest::keyClick(d->Form()->SynEditor, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(replace->answered);
  ASSERT_TRUE(confirm->answered);
  EXPECT_EQ(after_tab, "cbReplaceText");
  EXPECT_EQ(d->Form()->SynEditor->text(), "var byte dog = 1\ndog = dog + 1\n");
  ASSERT_TRUE(d->SaveFile());
  EXPECT_EQ(read(file), "var byte dog = 1\ndog = dog + 1\n");
}

// What was searched for before is offered below the box, never filled in: after a search for
// "led.*", "led" and Tab in the Replace dialog search for "led". The offer keeps letter case.
TEST_F(Tdialog_keys_test, TheSearchBoxesOfferTheirHistoryAndKeepWhatWasTyped) {
  const QString file = write("doc.jal", "var bit led is pin_a0\nled = on\n");
  start({file});
  auto d = document(0);
  TSynEdit* editor = d->Form()->SynEditor;
  test_support::Tinteractive_scope interactive;
  const auto type_into = [](QDialog* dialog, QComboBox* box, const QString& text) {
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(dialog->focusWidget(), text);
  };
  const auto offered = [](QComboBox* box) {
    QStringList items;
    QAbstractItemView* popup = box->completer()->popup();
    if (!popup || !popup->isVisible()) return items;
    for (int row = 0; row < popup->model()->rowCount(); ++row) items << popup->model()->index(row, 0).data().toString();
    return items;
  };
  auto search = test_support::answer_modal("TextSearchDialog", [&](QWidget* w) {
    auto* s = static_cast<TTextSearchDialog*>(w);
    type_into(s, s->cbSearchText, "led.*");
    QTest::keyClick(s->focusWidget(), Qt::Key_Return);
  });
  editor->setCursorPosition(0, 0);
  QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(search->answered);

  QString typed, after_tab, tab_to;
  QStringList offered_lower, offered_upper;
  auto replace = test_support::answer_modal("TextReplaceDialog", [&](QWidget* w) {
    auto* r = static_cast<TTextReplaceDialog*>(w);
    type_into(r, r->cbSearchText, "LED");
    offered_upper = offered(r->cbSearchText);
    type_into(r, r->cbSearchText, "led");
    offered_lower = offered(r->cbSearchText);
    typed = r->cbSearchText->currentText();
    QTest::keyClick(r->focusWidget(), Qt::Key_Tab);
    after_tab = r->cbSearchText->currentText();
    tab_to = r->focusWidget() ? r->focusWidget()->objectName() : QString();
    type_into(r, r->cbReplaceText, "LED");
    QTest::keyClick(r->focusWidget(), Qt::Key_Return);
  });
  auto confirm = test_support::answer_modal("ConfirmReplaceDialog", [](QWidget* w) {
    static_cast<TConfirmReplaceDialog*>(w)->btnReplaceAll->click();
  });
  // Back in the editor, as the user is once the search dialog closed.
  editor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor->window()));
  editor->setFocus();
  editor->setCursorPosition(0, 0);
  QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(replace->answered);
  EXPECT_EQ(offered_upper, QStringList());
  EXPECT_EQ(offered_lower, QStringList{"led.*"});
  EXPECT_EQ(typed, "led");
  EXPECT_EQ(after_tab, "led");
  EXPECT_EQ(tab_to, "cbReplaceText");
  ASSERT_TRUE(confirm->answered);
  EXPECT_EQ(editor->text(), "var bit LED is pin_a0\nLED = on\n");
  ASSERT_TRUE(d->SaveFile());
  EXPECT_EQ(read(file), "var bit LED is pin_a0\nLED = on\n");
}

// Print in the preview prints: without a printer set up through the print dialog, as the
// document's own Print does, and then on the printer set up (each time a PDF file).
TEST_F(Tdialog_keys_test, PrintPreviewsPrintButtonPrints) {
  auto d = open_text("var byte x = 1\n");
  const auto dir = test_support::unique_test_dir("preview_print");
  TSynEditPrint& p = *d->Form()->SynEditPrint;
  p.Printer().setPrinterName(QString());  // no printer set up, as on a machine without one
  p.Printer().setPageSize(QPageSize(QPageSize::A4));
  const auto press_print = [](QWidget* w) {
    auto* preview = static_cast<TfrmPrintPreview*>(w);
    QToolButton* print = nullptr;
    for (auto* bar : preview->findChildren<QToolBar*>())
      if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(preview->PrintCmd))) print = b;
    ASSERT_TRUE(print);
    print->click();
    preview->CloseCmd->trigger();
  };
  test_support::Tinteractive_scope interactive;
  const QString chosen = QString::fromStdString((dir / "chosen.pdf").string());
  auto preview = test_support::answer_modal("frmPrintPreview", press_print);
  auto dialog = answer_print_dialog_to_pdf(chosen);
  d->PrintPreview();
  ASSERT_TRUE(preview->answered);
  ASSERT_TRUE(dialog->answered);
  EXPECT_TRUE(read(chosen).startsWith("%PDF"));

  // Set up: printed at once, no dialog.
  const QString set_up = QString::fromStdString((dir / "set_up.pdf").string());
  p.Printer().setOutputFileName(set_up);
  preview = test_support::answer_modal("frmPrintPreview", press_print);
  dialog = test_support::answer_modal(
      "PrintDialog", [](QWidget* w) { test_support::press(w, QDialogButtonBox::Cancel); }, 1000);
  d->PrintPreview();
  ASSERT_TRUE(preview->answered);
  EXPECT_FALSE(dialog->answered);
  EXPECT_TRUE(read(set_up).startsWith("%PDF"));
}
