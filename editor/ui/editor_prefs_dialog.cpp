// The "Editor Settings" dialog: its making, the choice of a highlighter item and
// its colours, the auto-correct list, and the settings read into the controls
// and stored from them (the pages themselves: editor_prefs_pages.cpp).
#include "editor_prefs_dialog.h"

#include "commands_module.h"
#include "dialog_exec.h"
#include "document_options.h"
#include "edit_app_intfs.h"
#include "editor_form.h"
#include "jal_lexer.h"
#include "main_window.h"

#include "logic/file_association.h"
#include "logic/line_utils.h"
#include "logic/main_window_rules.h"
#include "logic/program_folder.h"
#include "qt/message_box.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString& S() { return prefs_keys::section; }

// Builds the name under which one property of one control is stored. RestoreStoredProperties and
// SaveSettings both go through it, so a control is read back only if both pass the same two
// strings.
QString key(const char* control, const char* property) {
  return TFormStorage::PropertyKey(QString::fromLatin1(control), QString::fromLatin1(property));
}

const char* const sample_text =
    "-- JAL sample: every kind of token\n"
    "include jlib\n"
    "pragma target clock 20_000_000\n"
    "const byte limit = 0x23\n"
    "var byte count = 123\n"
    "procedure show(byte in x) is\n"
    "   serial = \"H\"\n"
    "   if x > limit then count = high end if\n"
    "end procedure\n";

// Asks for a text; false when cancelled.
bool ask_text(QWidget* parent, const QString& caption, const QString& prompt, QString& value) {
  // Without a user at the screen the answer comes from a prepared queue, looked up by the prompt.
  // The value passed in is not offered there as a starting text, and a refused answer leaves it
  // untouched, just as Cancel does in the real input box below.
  if (pqt::noninteractive()) {
    const pqt::Ttext_answer a = pqt::take_text_answer(prompt);
    if (!a.confirmed) return false;
    value = a.text;
    return true;
  }
  bool ok = false;
  const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
  if (ok) value = answer;
  return ok;
}

}  // namespace

// Builds the pages first and the preview after them. The page builders connect controls to
// GeneralChanged, which uses SynEditPrev and controls of the whole General page, so nothing may
// fire that slot until the constructor is through. The closing ApplyViewOptions gives the preview
// its first look; stored settings arrive later through RestoreStoredProperties.
TfrmEditorPrefs::TfrmEditorPrefs(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEditorPrefs"));
  setWindowTitle(QStringLiteral("Editor Settings"));
  SynJALSyn = new TSynJALSyn(this);
  SynJALSyn->setObjectName(QStringLiteral("SynJALSyn"));
  // These two values also serve as fallbacks, because RestoreStoredProperties hands the current
  // Preview to read_preview_options.
  Preview.TabWidth = 2;
  Preview.SmartTabs = true;

  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(PageControl, 1);
  // The order of these calls fixes the tab numbers: General is 0 and Highlighter is 1, which the
  // currentChanged handler below relies on.
  BuildGeneralPage();
  BuildHighlighterPage();
  BuildBackupPage();
  BuildAutoCorrectPage();
  BuildCompletionPage();

  SynEditPrev = new QsciScintilla(this);
  SynEditPrev->setObjectName(QStringLiteral("SynEditPrev"));
  SynEditPrev->setUtf8(true);
  // The lexer works on the dialog's own highlighter, so the sample shows edits that have not been
  // confirmed yet, while the shared highlighter stays as it is.
  SynEditPrev->setLexer(new TJALLexer(*SynJALSyn, SynEditPrev));
  SynEditPrev->setText(QString::fromLatin1(sample_text));
  SynEditPrev->setMinimumHeight(170);
  layout->addWidget(SynEditPrev);

  auto* buttons = new QHBoxLayout;
  btnDefault = new QPushButton(QStringLiteral("&Default"), this);
  btnDefault->setObjectName(QStringLiteral("btnDefault"));
  buttons->addWidget(btnDefault);
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TfrmEditorPrefs::OkClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Replaces the attributes of every item, not just the one on show, then runs ChooseItem again so
  // that the boxes and colour buttons display the new values. With no item chosen yet, item 0 is
  // shown.
  connect(btnDefault, &QPushButton::clicked, this, [this] {
    SynJALSyn->set_attributes(TSynJALSyn::DefaultAttributes());
    const int item = current_item_;
    current_item_ = -1;
    ChooseItem(item < 0 ? 0 : item);
  });
  // Connected after the pages are added, so adding the first tab does not run it. The item list
  // starts with no choice (-1), so the first visit to the Highlighter page picks item 0; later
  // visits show the current item afresh from the highlighter.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 1) ChooseItem(cmboItems->currentIndex() < 0 ? 0 : cmboItems->currentIndex());
  });
  ApplyViewOptions(*SynEditPrev, Preview);
}

// Copies the whole General page into Preview and redraws the sample, whichever control changed. It
// leaves at once while RestoreStoredProperties fills the controls, since a half-filled page would
// otherwise overwrite Preview with a mixture of old and new values.
void TfrmEditorPrefs::GeneralChanged() {
  if (restoring_) return;
  gbLeftGutter->setEnabled(cbLeftGutterVisible->isChecked());
  TGutterOptions& g = Preview.Gutter;
  g.Visible = cbLeftGutterVisible->isChecked();
  g.Color = cmboGtrColor->ColorValue();
  g.AutoSize = cbGutterAutoSize->isChecked();
  g.LeadingZeros = cbGutterLeadingZeros->isChecked();
  g.ZeroStart = cbGutterZeroStart->isChecked();
  g.DigitCount = seGutterDigits->value();
  g.LeftOffset = seGutterLeftOffset->value();
  g.RightOffset = seGutterRightOffset->value();
  g.Width = seGutterWidth->value();
  // An edge of 0 means hidden. With the position at 80, a ticked box gives 80 and a cleared one
  // gives 0; the spin box keeps the 80, and SaveSettings takes it from there.
  Preview.RightEdge = cbRightMargin->isChecked() ? seRtMargin->value() : 0;
  Preview.RightEdgeColor = cmboRtMargin->ColorValue();
  Preview.SmartTabs = cbSmarttab->isChecked();
  Preview.AutoIndent = cbAutoIndent->isChecked();
  Preview.TabWidth = seTabWidth->value();
  // The size is free text, so anything that is not a positive whole number falls back to 11: "14"
  // gives 14, while "abc", "0" and an empty field give 11.
  bool ok = false;
  const int size = seFontSize->text().trimmed().toInt(&ok);
  Preview.FontSize = ok && size > 0 ? size : 11;
  Preview.FontName = cmboFont->currentText();
  ApplyViewOptions(*SynEditPrev, Preview);
}

// Translates a row of cmboItems into the attribute it stands for, so the table must keep the order
// in which BuildHighlighterPage adds the rows: row 2, "KeyWord (Reserved)", gives atKey. The
// pointer leads into the dialog's highlighter, so writing through it changes the highlighter
// itself. A row outside the table, such as -1 for no choice, gives null.
TSynHighlighterAttributes* TfrmEditorPrefs::ItemAttribute(int item) {
  static constexpr TJALAttribute map[] = {atComment, atIdentifier, atKey,    atPreprocessor, atSpace,
                                          atField,   atSymbol,     atNumber, atCommand,      atConstant};
  if (item < 0 || item >= int(std::size(map))) return nullptr;
  return &SynJALSyn->attribute(map[item]);
}

// Shows one highlighter item: its words or a sample in the memo, its style in the boxes and its
// colours in the buttons. It serves the combo box signal as well as direct calls from the Default
// button and the tab change.
void TfrmEditorPrefs::ChooseItem(int index) {
  if (index < 0) return;
  if (cmboItems->currentIndex() != index) {
    // With signals blocked, moving the combo box does not call this method a second time from
    // within itself.
    const QSignalBlocker b(cmboItems);
    cmboItems->setCurrentIndex(index);
  }
  // Words typed for the previous item are stored before the memo is cleared and before
  // current_item_ moves on; in any other order they would be lost or filed under the wrong item.
  // Choosing the same item again skips this and reloads the memo from the highlighter.
  if (index != current_item_ && current_item_ >= 0) UpdatemValues(current_item_);
  current_item_ = index;
  lblItemProp->setText(QStringLiteral("Item Properties"));
  mValues->clear();
  // Only rows 2, 8 and 9 show real word lists, one word to a line, and UpdatemValues takes back
  // just those three. The other rows show a fixed sample, or nothing for Space, and edits to it
  // are not kept.
  switch (index) {
    case 0: mValues->setPlainText(QStringLiteral("-- comment")); break;
    case 1: mValues->setPlainText(QStringLiteral("identifier")); break;
    case 2:
      mValues->setPlainText(SynJALSyn->KeyWords().join('\n'));
      lblItemProp->setText(QStringLiteral("Item Properties             Keywords"));
      break;
    case 3: mValues->setPlainText(QStringLiteral("pragma")); break;
    case 4: break;
    case 5: mValues->setPlainText(QStringLiteral("A = \"H\"")); break;
    case 6: mValues->setPlainText(QStringLiteral("=,(,),>").split(',').join('\n')); break;
    case 7: mValues->setPlainText(QStringLiteral("0x23,123").split(',').join('\n')); break;
    case 8:
      mValues->setPlainText(SynJALSyn->Commands().join('\n'));
      lblItemProp->setText(QStringLiteral("Item Properties             Commands"));
      break;
    case 9:
      mValues->setPlainText(SynJALSyn->Constants().join('\n'));
      lblItemProp->setText(QStringLiteral("Item Properties             Constants"));
      break;
  }
  const TSynHighlighterAttributes* a = ItemAttribute(index);
  if (!a) return;
  // Style is a set of bits, one for each box: fsBold | fsItalic ticks the first two and clears the
  // others.
  for (auto [box, bit] : {std::pair{cbBold, fsBold}, std::pair{cbItalic, fsItalic}, std::pair{cbUnderline, fsUnderline},
                          std::pair{cbStrikeout, fsStrikeOut}}) {
    const QSignalBlocker b(box);
    box->setChecked(a->Style & bit);
  }
  // A colour button has to show some real colour, so clNone is displayed as white for the
  // background and black for the text. SetColorValue sends no ColorChanged, so merely showing an
  // item leaves its attribute as it was.
  cmboBackGround->SetColorValue(a->Background == clNone ? clWhite : a->Background);
  cmboForeGround->SetColorValue(a->Foreground == clNone ? clBlack : a->Foreground);
}

// Stores the memo's lines as the word list of the given item. Lines are trimmed and blank ones
// dropped, so "var", an empty line and "  const " become two words. A memo without any words
// changes nothing, which means a list cannot be emptied this way, and items other than 2, 8 and 9
// are ignored.
void TfrmEditorPrefs::UpdatemValues(int item) {
  QStringList lines = mValues->toPlainText().split('\n');
  QStringList kept;
  for (const QString& l : lines)
    if (!trim_blanks(l).isEmpty()) kept << trim_blanks(l);
  if (kept.isEmpty()) return;
  if (item == 2) SynJALSyn->SetKeyWords(kept);
  else if (item == 8) SynJALSyn->SetCommands(kept);
  else if (item == 9) SynJALSyn->SetConstants(kept);
}

// Writes all four style boxes and both colours into the current item at once, whichever of them
// was touched. With Bold and Underline ticked, Style becomes fsBold | fsUnderline. Nothing happens
// before an item has been chosen.
void TfrmEditorPrefs::StyleOrColourChanged() {
  TSynHighlighterAttributes* a = ItemAttribute(current_item_);
  if (!a) return;
  a->Style = (cbBold->isChecked() ? fsBold : 0) | (cbItalic->isChecked() ? fsItalic : 0) |
             (cbUnderline->isChecked() ? fsUnderline : 0) | (cbStrikeout->isChecked() ? fsStrikeOut : 0);
  a->Background = cmboBackGround->ColorValue();
  a->Foreground = cmboForeGround->ColorValue();
  // The fields were set directly through the pointer, so the highlighter has to be told about the
  // change.
  SynJALSyn->attributes_changed();
}

// Stores the word list as soon as the memo loses the focus, while current_item_ still names the
// item the words belong to. The event is passed on, so the memo also handles it in the usual way.
bool TfrmEditorPrefs::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mValues && event->type() == QEvent::FocusOut) UpdatemValues(current_item_);
  return QDialog::eventFilter(watched, event);
}

// Refills the list widget from AutoCorrectItems, keeping the rows of both in step, as EditItem and
// DeleteItem use the row number as an index. The selected row number is kept if it still exists:
// after deleting row 0 of three, row 0 is selected again, but after deleting row 2 no row is
// restored.
void TfrmEditorPrefs::ShowAutoCorrectList() {
  const int row = lbxItems->currentRow();
  lbxItems->clear();
  lbxItems->addItems(AutoCorrectItems);
  if (row >= 0 && row < lbxItems->count()) lbxItems->setCurrentRow(row);
  btnEdit->setEnabled(lbxItems->currentRow() >= 0);
  btnDelete->setEnabled(lbxItems->currentRow() >= 0);
}

void TfrmEditorPrefs::AddItem() {
  QString word, replacement;
  if (!ask_text(this, QStringLiteral("Add..."), QStringLiteral("Replace:"), word)) return;
  if (!ask_text(this, QStringLiteral("Add..."), QStringLiteral("With:"), replacement)) return;
  // Both parts must hold text before an entry is added. Cancelling either prompt has already left
  // the list unchanged.
  if (word.isEmpty() || replacement.isEmpty()) return;
  AutoCorrectItems << auto_correct_item_text(word, replacement);
  ShowAutoCorrectList();
}

int TfrmEditorPrefs::SelectedItemOrComplain() {
  const int row = lbxItems->currentRow();
  if (row >= 0 && row < AutoCorrectItems.size()) return row;
  pqt::message_box(this, QStringLiteral("Error"),
                   QStringLiteral("Please select an item before executing this command!"), QMessageBox::Critical,
                   QMessageBox::Ok, QMessageBox::Ok);
  return -1;
}

// Splits the stored line into its two parts, offers each as the starting text of a prompt, and
// joins the answers again. The entry is replaced only after both prompts are confirmed, so
// cancelling the second also discards the first.
void TfrmEditorPrefs::EditItem() {
  const int row = SelectedItemOrComplain();
  if (row < 0) return;
  const TAutoCorrectItem item = split_auto_correct_item(AutoCorrectItems[row]);
  QString word = item.Word, replacement = item.Replacement;
  if (!ask_text(this, QStringLiteral("Edit..."), QStringLiteral("Replace:"), word)) return;
  if (!ask_text(this, QStringLiteral("Edit..."), QStringLiteral("With:"), replacement)) return;
  AutoCorrectItems[row] = auto_correct_item_text(word, replacement);
  ShowAutoCorrectList();
}

void TfrmEditorPrefs::DeleteItem() {
  const int row = SelectedItemOrComplain();
  if (row < 0) return;
  AutoCorrectItems.removeAt(row);
  ShowAutoCorrectList();
}

void TfrmEditorPrefs::ClearItems() {
  // "No" is the default button, so pressing Enter by habit keeps the list. As with the other
  // commands of this page, the file changes only when SaveSettings runs.
  if (pqt::message_box(this, QStringLiteral("Confirmation"),
                       QStringLiteral("Are you sure you want to clear the entire list?"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  AutoCorrectItems.clear();
  ShowAutoCorrectList();
}

void TfrmEditorPrefs::RestoreStoredProperties() {
  // Each setter below may emit a change signal; the flag makes GeneralChanged ignore them until
  // the page is complete.
  restoring_ = true;
  const base::Tini_document ini = base::Tini_file(settings_file_path().toStdString()).load();
  const auto b = [&](const char* control, bool def) { return read_form_bool(ini, S(), key(control, "Checked"), def); };
  const auto i = [&](const char* control, const char* prop, int def) {
    return read_form_integer(ini, S(), key(control, prop), def);
  };
  const auto t = [&](const char* control, const char* prop, const QString& def) {
    return read_form_string(ini, S(), key(control, prop), def);
  };
  // A stored choice that names no item (a hand-edited file) is the default,
  // rather than no choice at all, which OK would then store.
  const auto choice = [&](TRadioGroup* g, const char* control, int def) {
    const int v = i(control, "ItemIndex", def);
    g->SetItemIndex(v >= 0 && v < g->Count() ? v : def);
  };
  cbAssociateJAL->setChecked(b("cbAssociateJAL", true));
  cbQuillbayfromRun->setChecked(b("cbQuillbayfromRun", true));
  cbLeftGutterVisible->setChecked(b("cbLeftGutterVisible", true));
  cmboGtrColor->SetColorValue(i("cmboGtrColor", "ColorValue", clSilver));
  cbRightMargin->setChecked(b("cbRightMargin", true));
  seRtMargin->setValue(i("seRtMargin", "Value", 80));
  cmboRtMargin->SetColorValue(i("cmboRtMargin", "ColorValue", clSilver));
  seTabWidth->setValue(i("seTabWidth", "Value", 2));
  cbSmarttab->setChecked(b("cbSmarttab", true));
  cbAutoIndent->setChecked(b("cbAutoIndent", true));
  choice(rgMRU, "rgMRU", 2);
  choice(rgExpCollapse, "rgExpCollapse", 0);
  seFontSize->setText(QString::number(i("seFontSize", "Value", 11)));
  cmboFont->setCurrentText(t("cmboFont", "FontName", QStringLiteral("Courier New")));
  choice(rgBackup, "rgBackup", 0);
  choice(rgDefaultBackupFolder, "rgDefaultBackupFolder", 0);
  deBackup->setText(t("deBackup", "Text", QDir::homePath() + QStringLiteral("/jal/backup")));
  edtFormat->setText(t("edtFormat", "Text", QStringLiteral("mmmdd-hhnn_")));
  cbAutoCorrect->setChecked(b("cbAutoCorrect", false));
  cbBeepOnAutoCorrect->setChecked(b("cbBeepOnAutoCorrect", true));
  cbIgnoreCase->setChecked(b("cbIgnoreCase", true));
  cbMaintainCase->setChecked(b("cbMaintainCase", false));
  cbpromptOnAutoCorrect->setChecked(b("cbpromptOnAutoCorrect", true));
  cbCodeCompletion->setChecked(b("cbCodeCompletion", true));
  cbGetProcs->setChecked(b("cbGetProcs", true));
  // The preview's own properties, then the controls show them.
  Preview = read_preview_options(ini, Preview);
  const TGutterOptions& g = Preview.Gutter;
  cbGutterAutoSize->setChecked(g.AutoSize);
  cbGutterLeadingZeros->setChecked(g.LeadingZeros);
  cbGutterZeroStart->setChecked(g.ZeroStart);
  seGutterDigits->setValue(g.DigitCount);
  seGutterLeftOffset->setValue(g.LeftOffset);
  seGutterRightOffset->setValue(g.RightOffset);
  seGutterWidth->setValue(g.Width);
  // The guard is lifted first, as the call that follows would otherwise return at once. That
  // single call brings Preview, the gutter box and the sample into line with the restored
  // controls.
  restoring_ = false;
  GeneralChanged();

  // The restore step: completion memo, auto-correct list and flags.
  if (const auto list = read_completion_list(data_file_path(completion_file_name())))
    mCodeCompletion->setPlainText(list->join('\n'));
  const QString ac = data_file_path(auto_correct_file_name());
  AutoCorrectItems = read_auto_correct_list(ac);
  // The flags kept with the auto-correct list overrule those just read from the settings file,
  // because they are set last.
  const TAutoCorrectFlags f = read_auto_correct_flags(ac, true);
  cbAutoCorrect->setChecked(f.Enabled);
  cbBeepOnAutoCorrect->setChecked(f.Beep);
  cbIgnoreCase->setChecked(f.IgnoreCase);
  cbMaintainCase->setChecked(f.MaintainCase);
  cbpromptOnAutoCorrect->setChecked(f.Prompt);
  ShowAutoCorrectList();
}

void TfrmEditorPrefs::SaveSettings() {
  // Words still being typed are taken over here, since OK can be triggered by the Enter key
  // without the memo losing the focus.
  if (current_item_ >= 0) UpdatemValues(current_item_);
  // The list and its flags go to one file and the completion words to another, both before the
  // settings file. An exception from any of these writes leaves the settings file unwritten.
  const QString ac = writable_file_path(auto_correct_file_name());
  write_auto_correct_list(ac, AutoCorrectItems);
  write_auto_correct_flags(ac, {cbAutoCorrect->isChecked(), cbBeepOnAutoCorrect->isChecked(), cbIgnoreCase->isChecked(),
                                cbMaintainCase->isChecked(), cbpromptOnAutoCorrect->isChecked()});
  write_completion_list(writable_file_path(completion_file_name()), mCodeCompletion->toPlainText().split('\n'));

  TFormStorage(settings_file_path()).update([&](base::Tini_document& ini) {
    const auto b = [&](const char* control, const QCheckBox* c) {
      write_form_bool(ini, S(), key(control, "Checked"), c->isChecked());
    };
    const auto i = [&](const char* control, const char* prop, int v) {
      write_form_integer(ini, S(), key(control, prop), v);
    };
    const auto t = [&](const char* control, const char* prop, const QString& v) {
      write_form_string(ini, S(), key(control, prop), v);
    };
    b("cbAssociateJAL", cbAssociateJAL);
    b("cbQuillbayfromRun", cbQuillbayfromRun);
    b("cbLeftGutterVisible", cbLeftGutterVisible);
    i("cmboGtrColor", "ColorValue", cmboGtrColor->ColorValue());
    b("cbRightMargin", cbRightMargin);
    i("seRtMargin", "Value", seRtMargin->value());
    i("cmboRtMargin", "ColorValue", cmboRtMargin->ColorValue());
    i("seTabWidth", "Value", seTabWidth->value());
    b("cbSmarttab", cbSmarttab);
    b("cbAutoIndent", cbAutoIndent);
    i("rgMRU", "ItemIndex", rgMRU->ItemIndex());
    i("rgExpCollapse", "ItemIndex", rgExpCollapse->ItemIndex());
    // Takes the checked number from Preview rather than the raw text, so a field reading "abc" is
    // stored as 11.
    i("seFontSize", "Value", Preview.FontSize);
    t("cmboFont", "FontName", cmboFont->currentText());
    // These boxes and the two colours belong to the highlighter item shown last.
    // RestoreStoredProperties does not read them; ChooseItem fills them from the attributes.
    b("cbBold", cbBold);
    b("cbItalic", cbItalic);
    b("cbUnderline", cbUnderline);
    b("cbStrikeout", cbStrikeout);
    i("cmboForeGround", "ColorValue", cmboForeGround->ColorValue());
    i("cmboBackGround", "Color", cmboBackGround->ColorValue());
    i("rgBackup", "ItemIndex", rgBackup->ItemIndex());
    i("rgDefaultBackupFolder", "ItemIndex", rgDefaultBackupFolder->ItemIndex());
    t("deBackup", "Text", deBackup->text());
    t("edtFormat", "Text", edtFormat->text());
    b("cbAutoCorrect", cbAutoCorrect);
    b("cbBeepOnAutoCorrect", cbBeepOnAutoCorrect);
    b("cbIgnoreCase", cbIgnoreCase);
    b("cbMaintainCase", cbMaintainCase);
    b("cbpromptOnAutoCorrect", cbpromptOnAutoCorrect);
    b("cbCodeCompletion", cbCodeCompletion);
    b("cbGetProcs", cbGetProcs);
    // Works on a copy because Preview goes on to the open editors, where an edge of 0 must still
    // mean hidden. With the edge off and the position at 80, the copy stores 80 and Preview keeps
    // 0.
    TEditorViewOptions stored = Preview;
    stored.RightEdge = seRtMargin->value();  // the position is kept even while the edge is hidden
    write_view_options(ini, stored);
    write_form_integer(ini, S(), QStringLiteral("FormVersion"), 0);
  });
}

void TfrmEditorPrefs::OkClicked() {
  // A registration that fails is reported; the settings are saved all the same.
  try {
    apply_shell_registrations(cbAssociateJAL->isChecked(), cbQuillbayfromRun->isChecked(),
                              QCoreApplication::applicationFilePath());
  } catch (const std::exception& e) {
    pqt::show_error(this, application_title(), QString::fromLocal8Bit(e.what()));
  }
  // If saving fails, the dialog stays open with everything the user entered, so OK can be tried
  // again or the dialog cancelled. Only a completed save reaches accept(), which
  // RunEditorPreferences takes as the signal to go on.
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    pqt::show_error(this, application_title(), QString::fromLocal8Bit(e.what()));
    return;
  }
  accept();
}

void RunEditorPreferences(QWidget* owner) {
  TfrmEditorPrefs dialog(owner);
  // Fills the dialog's private highlighter, not the shared one, so Cancel drops all colour and
  // word changes along with the dialog.
  if (CommandsDataModule) CommandsDataModule->LoadHighlighterFiles(*dialog.SynJALSyn);
  dialog.RestoreStoredProperties();
  if (exec_dialog(dialog) == QDialog::Accepted) {
    try {
      if (CommandsDataModule) {
        // The files carry the changes across: the dialog's highlighter is saved first, then the
        // shared one is loaded from the same place and announces its new attributes. Loading
        // before saving would bring back the old values.
        CommandsDataModule->SaveHighlighterFiles(*dialog.SynJALSyn);
        CommandsDataModule->LoadHighlighterFiles(*CommandsDataModule->SynJALSyn);
        CommandsDataModule->SynJALSyn->attributes_changed();
      }
    } catch (const std::exception& e) {
      pqt::show_error(owner, application_title(), QString::fromLocal8Bit(e.what()));
    }
    // Runs even when the highlighter files failed above, so the other options still reach the open
    // documents. An index that yields no document is skipped.
    if (EditorCollection)
      for (int i = EditorCollection->GetEditorCount() - 1; i >= 0; --i)
        if (const auto doc = EditorCollection->GetEditor(i)) {
          doc->ApplyEditorOptions(dialog.Preview);
          doc->ReloadCompletionAndAutoCorrect();
        }
  }
  // Done after Cancel as well as OK. The cast gives null when there is no main window of this
  // type, and the step is then left out.
  if (auto* main = qobject_cast<TfrmSecMain*>(FindMainWindow())) {
    main->ActivateEditor();
    main->RefreshCodeExplorer();
  }
}
