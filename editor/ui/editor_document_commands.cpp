// The editing commands of a document: comments, open file at cursor, search
// and replace, export and copy as RTF or HTML, printing, and the typing
// options coming from the preferences.

#include "editor_document.h"

#include "commands_module.h"
#include "dialog_exec.h"
#include "document_options.h"
#include "editor_form.h"
#include "page_setup.h"
#include "print_component.h"
#include "print_preview.h"
#include "print_request.h"
#include "replace_spans.h"
#include "search_dialogs.h"

#include "logic/edit_rules.h"
#include "logic/form_storage.h"
#include "logic/jal_export.h"
#include "logic/main_window_rules.h"
#include "logic/program_folder.h"
#include "logic/text_search.h"
#include "qt/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>

#include <utility>
#include <vector>

// One set of search settings serves every document: the dialog stores its answers here and
// DoSearch reads them, so a later F3 in another window repeats the search with the same options.
// The search text itself is kept apart, in gsSearchText.
TSearchSettings gSearchSettings;

namespace {

// The replace confirmation lives through one replace run.
QPointer<TConfirmReplaceDialog> confirm_dialog;

// Gives the line end of the control's current mode, so that text built by the comment rules gets
// the same line ends as the lines around it.
QString eol_of(const QsciScintilla& e) {
  switch (e.eolMode()) {
    case QsciScintilla::EolWindows: return QStringLiteral("\r\n");
    case QsciScintilla::EolMac: return QStringLiteral("\r");
    case QsciScintilla::EolUnix: break;
  }
  return QStringLiteral("\n");
}

// The control returns a line together with its line end, which is cut off here so that the rules
// see just the characters of the line.
QString caret_line_text(QsciScintilla& e) {
  int line = 0, index = 0;
  e.getCursorPosition(&line, &index);
  QString text = e.text(line);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  return text;
}

// A selection that takes in a line's end counts as multi-line, even if it shows just one line of
// text: it finishes at column 0 of the next line.
bool selection_multi_line(QsciScintilla& e) {
  int l1 = 0, i1 = 0, l2 = 0, i2 = 0;
  e.getSelection(&l1, &i1, &l2, &i2);
  return e.hasSelectedText() && l1 != l2;
}

// Replaces the caret's line (without its line end) in place.
void replace_caret_line(QsciScintilla& e, const QString& text) {
  int line = 0, index = 0;
  e.getCursorPosition(&line, &index);
  const long start = e.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  // This position lies before the line-end characters, so the replacement leaves the line's own
  // ending untouched.
  const long end = e.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  const QByteArray bytes = text.toUtf8();
  e.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
  e.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(end));
  e.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
  // The caret keeps its column number, not its place in the text, and is held inside the new line:
  // column 10 in a line shortened to 7 characters becomes 7.
  e.setCursorPosition(line, qMin(index, int(text.size())));
}

void replace_selection(QsciScintilla& e, const QString& text) {
  e.beginUndoAction();
  e.replaceSelectedText(text);
  e.endUndoAction();
}

// The document as the search sees it (the search's own text, which it keeps in step with the
// replacements), mirrored into the control.
class Teditor_target : public ISearchTarget {
public:
  // The text is held by reference, so positions are counted in the string as it stands at that
  // moment. Both the string and the form must outlive this object.
  Teditor_target(TfrmEditor& form, const QString& text) : form_(form), e_(*form.SynEditor), text_(text) {}
  // The control counts UTF-8 bytes. A run walks the text in one direction, so
  // each position is counted on from the one asked before, not from the top:
  // a replace-all stays linear in the text's length.
  long byte_pos(int index) {
    const QStringView text(text_);
    // Just the stretch between the remembered index and the new one is measured. From 0 to 2 in
    // "aé=" adds 1 byte for a and 2 for é, giving 3; going back to 1 subtracts the 2 again.
    if (index >= known_index_) known_byte_ += long(utf8_length(text.mid(known_index_, index - known_index_)));
    else known_byte_ -= long(utf8_length(text.mid(index, known_index_ - index)));
    known_index_ = index;
    return known_byte_;
  }
  void ReplaceRange(int start, int length, const QString& text) override {
    // Both ends are counted before the control changes, and the string must still hold the old
    // characters at this point, because the end is measured across them.
    const long a = byte_pos(start);
    const long b = byte_pos(start + length);
    const QByteArray bytes = text.toUtf8();
    e_.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(a));
    e_.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(b));
    e_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
    // Only the text before start stays as it was.
    known_index_ = start;
    known_byte_ = a;
  }
  // The starts are indexes in the text before any replacement. They must ascend without
  // overlapping, because the position remembered at the end assumes that all the other
  // replacements lie before the last one.
  void ReplaceEach(const QList<int>& starts, int length, const QString& text) override {
    // The code below relies on at least one span: it takes the last one and steps up to it.
    if (starts.isEmpty()) return;
    std::vector<std::pair<long, long>> spans;  // in bytes
    spans.reserve(size_t(starts.size()));
    for (const int start : starts) {
      const long a = byte_pos(start);
      // The end of each span is measured separately, since stretches with the same number of
      // UTF-16 units can differ in UTF-8 bytes.
      spans.emplace_back(a, byte_pos(start + length));
    }
    const QByteArray bytes = text.toUtf8();
    e_.Replacer->replace(spans, bytes);
    // Counted on from the last one replaced, where the selection goes next.
    long shift = 0;
    // The last span is left out, because its own growth comes after its start and doesn't move it.
    for (auto it = spans.cbegin(); it + 1 != spans.cend(); ++it) shift += long(bytes.size()) - (it->second - it->first);
    // With starts 0, 10 and 20, length 3 and a replacement of 5 characters, the last one now
    // begins at 20 + 2 * 2 = 24. The byte position gets the same correction through shift.
    known_index_ = starts.back() + int(starts.size() - 1) * int(text.size() - length);
    known_byte_ = spans.back().first + shift;
  }
  void Select(int start, int end) override {
    // The anchor goes to start and the caret to end. The two arguments may be evaluated in either
    // order, which is fine because byte_pos can count from any remembered position in both
    // directions.
    e_.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(byte_pos(start)), byte_pos(end));
  }
  // The dialog is created at the first question and reused for the following ones; DoSearch
  // deletes it after the run.
  TReplaceAnswer Confirm(int start, int length) override {
    if (!confirm_dialog) confirm_dialog = new TConfirmReplaceDialog(nullptr);
    const long pos = byte_pos(start);
    const int x = int(e_.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(e_.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    const int h = int(e_.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    // The control reports the point relative to its viewport, while the dialog is given screen
    // coordinates: the window's rectangle and the top and bottom of the line with the occurrence.
    const QPoint top = e_.viewport()->mapToGlobal(QPoint(x, y));
    const QRect rect(form_.mapToGlobal(QPoint(0, 0)), form_.size());
    confirm_dialog->PrepareShow(rect, top.x(), top.y(), top.y() + h, text_.mid(start, length));
    switch (exec_dialog(*confirm_dialog)) {
      case TConfirmReplaceDialog::Yes: return TReplaceAnswer::Yes;
      case TConfirmReplaceDialog::No: return TReplaceAnswer::No;
      case TConfirmReplaceDialog::YesToAll: return TReplaceAnswer::YesToAll;
      // Closing the dialog without choosing a button lands here too and counts as Cancel.
      default: return TReplaceAnswer::Cancel;
    }
  }

private:
  TfrmEditor& form_;
  TSynEdit& e_;
  const QString& text_;
  // Invariant: known_byte_ is the UTF-8 offset of known_index_. The pair 0 and 0 holds for any
  // text, and whatever changes text before the remembered index must set both anew.
  int known_index_ = 0;
  long known_byte_ = 0;
};

}  // namespace

// ---- preferences ----

void TEditor::ApplyStoredOptions() {
  if (!fForm) return;
  // The settings file is read afresh on each call, so options saved since the last call are picked
  // up.
  const base::Tini_document ini = base::Tini_file(settings_file_path().toStdString()).load();
  fForm->SetViewOptions(read_stored_view_options(ini, fForm->ViewOptions));
}

// Applies the options as handed over, without reading or writing the settings file.
void TEditor::ApplyEditorOptions(const TEditorViewOptions& preview) {
  if (fForm) fForm->SetViewOptions(preview);
}

void TEditor::ReloadCompletionAndAutoCorrect() {
  if (fForm) fForm->Aids->Reload();
}

// ---- comments ----

bool TEditor::CanComment() {
  return fForm && can_comment(caret_line_text(*fForm->SynEditor), fForm->SynEditor->selectedText());
}

bool TEditor::CanUncomment() {
  return fForm && can_uncomment(caret_line_text(*fForm->SynEditor), fForm->SynEditor->selectedText());
}

void TEditor::Comment() {
  // Read-only is tested here because CanComment looks just at the line and the selection.
  if (!fForm || ReadOnly()) return;
  QsciScintilla& e = *fForm->SynEditor;
  if (!e.hasSelectedText()) {
    const QString line = caret_line_text(e);
    // A line that already starts with the mark and a space stays as it is, so repeating the
    // command doesn't stack marks. A line starting with "--x" doesn't match and goes on to
    // comment_line.
    if (!line.startsWith(QLatin1String("-- "))) replace_caret_line(e, comment_line(line));
    return;
  }
  replace_selection(e, comment_selection(e.selectedText(), eol_of(e)));
}

void TEditor::Uncomment() {
  if (!fForm || ReadOnly()) return;
  QsciScintilla& e = *fForm->SynEditor;
  if (e.hasSelectedText()) replace_selection(e, uncomment_selection(e.selectedText(), eol_of(e)));
  else replace_caret_line(e, uncomment_line(caret_line_text(e)));
}

// ---- open file at cursor ----

void TEditor::OpenFileAtCursor() {
  if (!fForm) return;
  QsciScintilla& e = *fForm->SynEditor;
  const QString name = file_name_at_cursor(caret_line_text(e), selection_multi_line(e), e.selectedText(),
                                           GetWordAt(GetCaretPos()));
  if (name.isEmpty()) return;
  // The call is queued, so the main window opens the file from the event loop after this command
  // has returned. The slot is found by its name at run time, so renaming it there breaks this
  // without a compile error.
  if (QWidget* main = FindMainWindow())
    QMetaObject::invokeMethod(main, "WMOpenIncludeFile", Qt::QueuedConnection, Q_ARG(QString, name));
}

// ---- search ----

void TEditor::ShowSearchDialog(bool replace) {
  if (!fForm) return;
  QsciScintilla& e = *fForm->SynEditor;
  TSearchSettings& s = gSearchSettings;
  s.TextAtCaret = true;
  std::unique_ptr<TTextSearchDialog> dialog(replace ? new TTextReplaceDialog(fForm) : new TTextSearchDialog(fForm));
  dialog->SetSearchBackwards(s.Backwards);
  dialog->SetSearchCaseSensitive(s.CaseSensitive);
  dialog->SetSearchFromCursor(s.FromCaret);
  dialog->SetSearchInSelectionOnly(s.SelectedOnly);
  dialog->SetSearchText(gsSearchText);
  if (s.TextAtCaret)
    dialog->SetSearchText(text_at_caret(e.selectedText(), selection_multi_line(e), GetWordAt(GetCaretPos())));
  dialog->SetSearchTextHistory(s.SearchHistory);
  // The cast is valid because the same flag chose the dialog's class above.
  auto* replace_dialog = replace ? static_cast<TTextReplaceDialog*>(dialog.get()) : nullptr;
  if (replace_dialog) {
    replace_dialog->SetReplaceText(s.ReplaceText);
    replace_dialog->SetReplaceTextHistory(s.ReplaceHistory);
  }
  dialog->SetSearchWholeWords(s.WholeWords);
  // Cancelling leaves the stored options, texts and histories as they were.
  if (exec_dialog(*dialog) != QDialog::Accepted) return;
  s.Backwards = dialog->SearchBackwards();
  s.CaseSensitive = dialog->SearchCaseSensitive();
  s.FromCaret = dialog->SearchFromCursor();
  s.SelectedOnly = dialog->SearchInSelectionOnly();
  s.WholeWords = dialog->SearchWholeWords();
  gsSearchText = dialog->SearchText();
  s.SearchHistory = dialog->SearchTextHistory();
  if (replace_dialog) {
    s.ReplaceText = replace_dialog->ReplaceText();
    s.ReplaceHistory = replace_dialog->ReplaceTextHistory();
  }
  // The dialog's choice of starting point holds for the run that follows; afterwards the flag is
  // set to true, so that F3 continues from the occurrence found.
  fForm->SearchFromCaret = s.FromCaret;
  if (!gsSearchText.isEmpty()) {
    DoSearch(replace, s.Backwards);
    // The window is checked again because a replace run can show dialogs, whose event loop may let
    // the window go away meanwhile.
    if (fForm) fForm->SearchFromCaret = true;
  }
}

// The direction comes from the caller and not from the shared settings, so FindNext goes forward
// even after a backward search in the dialog.
bool TEditor::DoSearch(bool replace, bool backwards) {
  if (!fForm) return false;
  TSynEdit& e = *fForm->SynEditor;
  const TSearchSettings& s = gSearchSettings;
  TSearchOptions o;
  o.Backwards = backwards;
  o.CaseSensitive = s.CaseSensitive;
  o.WholeWords = s.WholeWords;
  o.SelectedOnly = s.SelectedOnly;
  o.EntireScope = !fForm->SearchFromCaret;
  o.Replace = replace;
  QString text = DocumentText();
  const long anchor = e.SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
  const long caret = e.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  // The selection in characters, where the search starts from it or stays in it.
  int a = 0, b = 0;
  const auto* bytes = reinterpret_cast<const char*>(e.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  // Counting is skipped when the whole text is searched regardless of the selection; a and b then
  // stay 0.
  if (bytes && (!o.EntireScope || o.SelectedOnly)) {
    a = utf16_length_of_utf8(bytes, qMin(anchor, caret));
    // Counted on from a. In "é=1" a selection of "=1" covers bytes 2 to 4, which gives a = 1 and b
    // = 3.
    b = a + utf16_length_of_utf8(bytes + qMin(anchor, caret), qAbs(caret - anchor));
  }
  Teditor_target target(*fForm, text);
  // The whole run forms one undo step, including replacements confirmed one by one.
  if (replace) e.beginUndoAction();
  const int found = run_search(text, gsSearchText, s.ReplaceText, a, b, o, target);
  if (replace) e.endUndoAction();
  if (found == 0) {
    QApplication::beep();
    // The selection collapses to its edge in the search direction: with bytes 4 to 9 selected, the
    // caret goes to 9 forwards and to 4 backwards.
    const long at = backwards ? qMin(anchor, caret) : qMax(anchor, caret);
    e.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(at), at);
  }
  e.ensureCursorVisible();
  // Deleting also clears the QPointer, so the next run creates a new dialog. If no question was
  // asked the pointer is null and nothing happens.
  delete confirm_dialog;
  return found > 0;
}

void TEditor::Find() { ShowSearchDialog(false); }
void TEditor::Replace() { ShowSearchDialog(true); }

// The next F3 goes on from the occurrence just found, not from the top again.
void TEditor::FindNext() {
  if (DoSearch(false, false) && fForm) fForm->SearchFromCaret = true;
}
void TEditor::FindPrev() {
  if (DoSearch(false, true) && fForm) fForm->SearchFromCaret = true;
}

// ---- export ----

QByteArray TEditor::ExportText(bool html) {
  // The window isn't checked here; callers must have done so.
  QsciScintilla& e = *fForm->SynEditor;
  const QString text = DocumentText();
  int start = 0, end = -1;
  if (e.hasSelectedText()) {
    const QByteArray bytes = text.toUtf8();
    const long a = e.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long b = e.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    // The control's byte offsets become string indexes by decoding the text up to them: in "é1" a
    // selection of "1" is bytes 2 to 3 and becomes 1 to 2.
    start = int(QString::fromUtf8(bytes.constData(), int(a)).size());
    end = int(QString::fromUtf8(bytes.constData(), int(b)).size());
  }
  // Stands in when the commands module doesn't exist. It is declared before the reference so that
  // it lives as long as the reference is used.
  const TSynJALSyn fallback;
  const TSynJALSyn& h = CommandsDataModule ? *CommandsDataModule->SynJALSyn : fallback;
  TExportFont font{fForm->ViewOptions.FontName, fForm->ViewOptions.FontSize};
  return html ? export_html(h, text, start, end, GetFileTitle(), font)
              : export_rtf(h, text, start, end, GetFileTitle(), font);
}

void TEditor::ExportToFile(bool html) {
  if (!fForm) return;
  const QString title = GetFileTitle();
  const QString suffix = html ? QStringLiteral("htm") : QStringLiteral("rtf");
  // Just the last suffix is exchanged: "a.b.jal" is proposed as "a.b.rtf".
  const QString proposed = QFileInfo(title).completeBaseName() + "." + suffix;
  QString chosen;
  // Without a user the name comes from the answer stored for "Export"; an unconfirmed or empty one
  // ends the command like a cancelled dialog.
  if (pqt::noninteractive()) {
    const pqt::Ttext_answer answer = pqt::take_text_answer(QStringLiteral("Export"));
    if (!answer.confirmed || answer.text.isEmpty()) return;
    chosen = answer.text;
  } else {
    QFileDialog dialog(fForm);
    dialog.setObjectName(QStringLiteral("sdExport"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(html ? QStringLiteral("HTM") : suffix);
    dialog.setNameFilter(qt_file_filter(html ? html_filter() : rtf_filter()));
    if (!fFileName.isEmpty()) dialog.setDirectory(QFileInfo(fFileName).absolutePath());
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    chosen = dialog.selectedFiles().first();
  }
  // Building the text is inside the try as well, so a failure there or in writing becomes a
  // message and doesn't escape into Qt's event handling.
  try {
    write_file_bytes(chosen, ExportText(html));
  } catch (const std::exception& ex) {
    pqt::show_error(fForm, application_title(), QString::fromLocal8Bit(ex.what()));
  }
}

void TEditor::ExportRTF() { ExportToFile(false); }
void TEditor::ExportHTML() { ExportToFile(true); }

void TEditor::CopyAsRTF() {
  if (!fForm) return;
  auto* data = new QMimeData;
  const QByteArray rtf = ExportText(false);
  // The same bytes are offered under two type names, because programs differ in which one they ask
  // for when pasting.
  data->setData(QStringLiteral("text/rtf"), rtf);
  data->setData(QStringLiteral("application/rtf"), rtf);
  // The clipboard takes ownership of the data object, so it isn't deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

void TEditor::CopyAsHTML() {
  if (!fForm) return;
  auto* data = new QMimeData;
  data->setHtml(QString::fromUtf8(ExportText(true)));
  QGuiApplication::clipboard()->setMimeData(data);
}

// ---- printing ----

namespace {
// Called before each print and preview, because the title can change between them, for instance
// after saving under another name.
void attach_print(TEditor& doc, TfrmEditor& form) {
  TSynEditPrint& p = *form.SynEditPrint;
  p.SynEdit = form.SynEditor;
  p.Title = doc.GetFileTitle();
}
}  // namespace

void TEditor::Print() {
  if (!fForm) return;
  attach_print(*this, *fForm);
  print_for_user(*fForm->SynEditPrint, fForm);
}

void TEditor::PrintPreview() {
  if (!fForm) return;
  attach_print(*this, *fForm);
  // The preview works on the window's own print component, so it shows the settings made in the
  // page setup.
  TfrmPrintPreview preview(fForm, *fForm->SynEditPrint);
  exec_dialog(preview);
}

void TEditor::PageSetup() {
  if (!fForm) return;
  TfrmPageSetup dialog(fForm);
  dialog.SetValues(fForm->SynEditPrint->Settings);
  // The dialog works on its own values, and the component's settings change just when it is
  // accepted.
  if (exec_dialog(dialog) == QDialog::Accepted) dialog.GetValues(fForm->SynEditPrint->Settings);
}

void TEditor::PrinterSetup() {
  if (!fForm) return;
  // The dialog is bound to the component's own printer object, so the chosen printer stays in
  // force for later printing from this window and the dialog's result needs no handling.
  QPrintDialog dialog(&fForm->SynEditPrint->Printer(), fForm);
  dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
  dialog.setWindowTitle(QStringLiteral("Printer Setup.."));
  exec_dialog(dialog);
}
