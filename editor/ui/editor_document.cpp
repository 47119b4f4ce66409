/*
 * Carries out one document's commands on the editing control of its form: opening, saving,
 * closing, moving the caret, and answering which commands are possible now. OpenFile brings the
 * text in as UTF-8, along with a format and a source that SaveFile later hands to the save plan.
 * TextChanged drops the cached explorer source and renews the empty flag that the find commands
 * ask. Detach clears the form pointer, and methods that test it then do nothing or give a neutral
 * answer. MakeActive points the four active-document globals at this object, which must therefore
 * be held by a shared_ptr.
 */
#include "editor_document.h"

#include "commands_module.h"
#include "document_watch.h"
#include "editor_form.h"
#include "editor_tab_sheet.h"
#include "jal_lexer.h"
#include "save_progress.h"

#include "logic/backup.h"
#include "logic/explorer_scan.h"
#include "logic/form_storage.h"
#include "logic/program_folder.h"
#include "logic/line_utils.h"
#include "logic/main_window_rules.h"
#include "qt/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QFileInfo>
#include <QTabWidget>

namespace {

// Resets a global only while it still points at this document: another one may have become active
// already, and its entry must stay.
template <class I>
void clear_if_mine(std::shared_ptr<I>& global, const I* mine) {
  if (global.get() == mine) global.reset();
}

// A copy of the control's text, in UTF-8.
QByteArray control_bytes(TSynEdit& e) {
  const long length = e.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const auto* bytes = reinterpret_cast<const char*>(e.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  // Copied because the control's pointer holds only until its text next changes.
  return bytes ? QByteArray(bytes, qsizetype(length)) : QByteArray();
}

}  // namespace

TEditor::TEditor(TfrmEditor* form) : fForm(form) { ReloadCompletionAndAutoCorrect(); }

// Ends the tie to the window. The object can live on through other shared pointers, so the null
// form is what later calls test.
void TEditor::Detach() {
  ClearActive();
  fForm = nullptr;
  TDocumentWatch::forget(this);
}

void TEditor::MakeActive() {
  if (!fForm) return;
  const std::shared_ptr<TEditor> self = shared_from_this();
  ActiveEditor = self;
  ActiveEditCommands = self;
  ActiveFileCommands = self;
  ActiveSearchCommands = self;
  // Back in a document: has another program changed its file meanwhile?
  if (!fFileName.isEmpty()) TDocumentWatch::instance().check_soon(self);
}

void TEditor::ClearActive() {
  // The interface is named so that this converts to that base before the comparison; with several
  // bases, each can lie at its own address.
  clear_if_mine<IEditor>(ActiveEditor, this);
  clear_if_mine<IEditCommandSet>(ActiveEditCommands, this);
  clear_if_mine<IFileCommandSet>(ActiveFileCommands, this);
  clear_if_mine<ISearchCommandSet>(ActiveSearchCommands, this);
}

// The control's whole text by length, so that NUL characters in a file survive.
QString TEditor::DocumentText() const {
  if (!fForm) return {};
  TSynEdit* e = fForm->SynEditor;
  const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const auto* bytes = reinterpret_cast<const char*>(e->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  return bytes ? QString::fromUtf8(bytes, qsizetype(length)) : QString();
}

// Needs a live form, as fForm is used untested; OpenFile checks it before it gets here by way of
// ShowText.
void TEditor::SetDocumentText(const QByteArray& bytes) {
  TSynEdit* e = fForm->SynEditor;
  e->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  // Appending takes a length, so a NUL in the bytes doesn't end the text early.
  e->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

QStringList TEditor::Lines() const { return fForm ? split_lines(DocumentText()) : QStringList(); }

bool TEditor::ReadOnly() const { return fForm && fForm->SynEditor->isReadOnly(); }

// Runs on every change: it looks at the characters from the start until one
// is not a line end, instead of copying and splitting the whole text.
void TEditor::UpdateIsEmpty() {
  // Only line ends count as empty: "\r\n\r\n" leaves the flag true and CanFind false, while a
  // single space clears it.
  fIsEmpty = true;
  if (!fForm) return;
  TSynEdit* e = fForm->SynEditor;
  const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  for (long i = 0; i < length; ++i) {
    const long c = e->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(i));
    if (c != '\r' && c != '\n') {
      fIsEmpty = false;
      return;
    }
  }
}

void TEditor::Activate() {
  if (!fForm) return;
  // A form of another kind is left as it is.
  if (fForm->fKind == TfrmEditor::ekInTabSheet) {
    if (TEditorTabSheet* sheet = fForm->Sheet()) {
      sheet->PageControl()->setCurrentWidget(sheet);
      sheet->PageControl()->setFocus();
    }
  } else if (fForm->fKind == TfrmEditor::ekMDIChild) {
    fForm->raise();
    fForm->activateWindow();
  }
}

// True means the caller may go on. No gives true, Cancel gives false, and Yes gives the result of
// Save, so a Save As that is cancelled also stops the caller.
bool TEditor::AskSaveChanges() {
  if (!fForm || !GetModified()) return true;
  Activate();
  QApplication::beep();
  const auto answer = pqt::message_box(fForm, application_title(), save_question(GetFileTitle()), QMessageBox::Question,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Yes) return Save();
  return answer == QMessageBox::No;
}

bool TEditor::CanClose() { return fForm != nullptr; }

void TEditor::Close() {
  // Keep this object alive through the window's destruction below.
  const std::shared_ptr<TEditor> keep = shared_from_this();
  if (!fFileName.isEmpty() && CommandsDataModule) CommandsDataModule->AddRecentFile(fFileName);
  // The number goes back to the pool only when the close goes through, so
  // a kept document never shares its title with a new one.
  if (!fForm || fForm->CloseWindow()) ReleaseUntitled();
  // Queued, so the refresh runs after this call has unwound, not in the middle of the window's
  // destruction.
  if (QWidget* main = FindMainWindow()) QMetaObject::invokeMethod(main, "WMRefreshExplorer", Qt::QueuedConnection);
}

void TEditor::ReleaseUntitled() {
  if (fUntitledNumber != -1 && CommandsDataModule) CommandsDataModule->ReleaseUntitledNumber(fUntitledNumber);
  // -1 means no number is held, so a second call gives nothing back twice.
  fUntitledNumber = -1;
}

TBufferCoord TEditor::GetCaretPos() {
  if (!fForm) return {};
  TSynEdit* e = fForm->SynEditor;
  int line = 0, index = 0;
  e->getCursorPosition(&line, &index);
  // Past the line end the caret stands in virtual space; its column counts it.
  const int virtual_space = int(e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL));
  return {index + 1 + virtual_space, line + 1};
}

// The reverse of GetCaretPos, with out-of-range values clamped: a default TBufferCoord of -1, -1
// goes to the first column of the first line, and a line past the end goes to the last one.
void TEditor::SetCaretPos(TBufferCoord pos) {
  if (!fForm) return;
  TSynEdit* e = fForm->SynEditor;
  const int last_line = qMax(0, e->lines() - 1);
  const int line = qMin(qMax(pos.Line, 1) - 1, last_line);
  const int column = qMax(pos.Char, 1) - 1;
  // Along the line, never into the next one; the rest is virtual space.
  unsigned long at = static_cast<unsigned long>(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
  const unsigned long end = static_cast<unsigned long>(
      e->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
  int index = 0;
  // Steps by whole characters, as one may take several bytes in UTF-8. For Char 8 on a 4-character
  // line, column is 7, the loop stops at index 4, and the remaining 3 become virtual space.
  while (index < column && at < end) {
    at = static_cast<unsigned long>(e->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, at));
    ++index;
  }
  e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, at);
  if (index < column) {
    const unsigned long beyond = static_cast<unsigned long>(column - index);
    e->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, beyond);
    // The anchor moves with the caret; otherwise the gap between them would be a selection.
    e->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, beyond);
  }
  fForm->SynEditor->ensureCursorVisible();
  fForm->SynEditor->setFocus();
  // Focus events only arrive in an active window; the document is current
  // either way.
  MakeActive();
}

void TEditor::GotoDeclaration(const QString& text) {
  if (!fForm) return;
  const int line = declaration_line(Lines(), text);
  if (line < 0) return;
  TSynEdit* e = fForm->SynEditor;
  e->setCursorPosition(qMin(line + 9, qMax(0, e->lines() - 1)), 0);
  e->ensureCursorVisible();
  e->setCursorPosition(line, 0);
  e->ensureCursorVisible();
  e->setFocus();
  MakeActive();
}

QString TEditor::GetWordAt(TBufferCoord pos) {
  if (!fForm) return {};
  TSynEdit* e = fForm->SynEditor;
  const int line = qMax(pos.Line, 1) - 1;
  const int index = qMax(pos.Char, 1) - 1;
  if (line >= e->lines()) return {};
  // Past the line end there is no word; the control would look into the next line.
  QString text = e->text(line);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  // An index equal to the length is still allowed, being the caret right after the last character.
  // On a line "foo", Char 4 finds the word and Char 5 gives nothing.
  if (index > text.size()) return {};
  return e->wordAtLineIndex(line, index);
}

QString TEditor::GetEditorState() {
  if (!fForm) return {};
  if (fForm->SynEditor->isReadOnly()) return QStringLiteral("Read Only");
  return fForm->SynEditor->overwriteMode() ? QStringLiteral("Overwrite") : QStringLiteral("Insert");
}

QString TEditor::GetFileTitle() {
  // Asking for the title of an unnamed document reserves its number at the first call; later calls
  // reuse it until ReleaseUntitled.
  if (fFileName.isEmpty() && fUntitledNumber == -1 && CommandsDataModule)
    fUntitledNumber = CommandsDataModule->TakeUntitledNumber();
  return file_title(fFileName, fUntitledNumber);
}

// A set fDisk.gone counts as modified even when the text is untouched, so CanSave and
// AskSaveChanges treat the document as unsaved.
bool TEditor::GetModified() { return fForm && (fForm->SynEditor->isModified() || fDisk.gone); }

bool TEditor::GetGutterVisible() { return fForm && fForm->GutterVisible(); }

void TEditor::SetGutterVisible(bool visible) {
  if (fForm) fForm->ShowGutter(visible);
}

void TEditor::SetSelectionMode(int mode) {
  if (!fForm) return;
  // Indexed by mode: 0 stream, 1 lines, 2 rectangle. The control numbers lines and rectangles the
  // other way round, so mode can't be passed on directly.
  static constexpr long modes[] = {QsciScintillaBase::SC_SEL_STREAM, QsciScintillaBase::SC_SEL_LINES,
                                   QsciScintillaBase::SC_SEL_RECTANGLE};
  if (mode < 0 || mode > 2) return;
  fForm->SynEditor->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONMODE, modes[mode]);
}

void TEditor::OpenFile(const QString& file_name, std::optional<QByteArray> bytes) {
  fFileName = file_name;
  if (!fForm) return;
  QByteArray text;
  fFormat = TTextFormat{};
  fSource.reset();
  // Bytes passed in are decoded without reading the file again. A name with no file behind it
  // opens as an empty text in the default format.
  if (bytes || (!file_name.isEmpty() && QFileInfo::exists(file_name))) {
    try {
      TTextDocument file = bytes ? decode_document(*bytes) : read_text_document(file_name);
      text = std::move(file.utf8);
      fFormat = file.format;
      fSource = std::move(file.source);
    } catch (const std::exception& ex) {
      pqt::show_error(fForm, application_title(), QString::fromLocal8Bit(ex.what()));
    }
  }
  // The lexer comes before the text: set after it, it would style the whole text at once instead
  // of what is shown.
  UpdateHighlighter();
  ShowText(text);
  fForm->DoUpdateCaption();
  ApplyStoredOptions();
  TakeDiskStamp();
}

void TEditor::ShowText(const QByteArray& utf8) {
  TSynEdit* e = fForm->SynEditor;
  SetDocumentText(utf8);
  e->setModified(false);
  // Without this, the first undo would take away the loaded text itself.
  e->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  UpdateIsEmpty();
  // The control holds these very bytes: the explorer takes them without a copy of its text.
  fExplorerSource = std::make_shared<TExplorerSource>(utf8);
}

void TEditor::GetIncludes(QStringList& list) {
  // The leading :: picks the free function; the member of the same name would hide it. The four
  // methods below do the same.
  if (fForm) ::GetIncludes(Lines(), list);
}
void TEditor::GetProcedures(QStringList& list) {
  if (fForm) ::GetProcedures(Lines(), list);
}
void TEditor::GetFunctions(QStringList& list) {
  if (fForm) ::GetFunctions(Lines(), list);
}
void TEditor::GetConstants(QStringList& list) {
  if (fForm) ::GetConstants(Lines(), list);
}
void TEditor::GetVariables(QStringList& list) {
  if (fForm) ::GetVariables(Lines(), list);
}

std::shared_ptr<TExplorerSource> TEditor::GetExplorerSource() {
  if (!fExplorerSource) {
    // The explorer keeps the groups of the text as it was at its refresh, so the source holds a
    // copy until it has scanned it.
    fExplorerSource = std::make_shared<TExplorerSource>(fForm ? control_bytes(*fForm->SynEditor) : QByteArray());
  }
  return fExplorerSource;
}

// Only lets go of the source: whoever still holds the old one keeps it, and the next
// GetExplorerSource builds a new one from the changed text.
void TEditor::TextChanged() {
  fExplorerSource.reset();
  UpdateIsEmpty();
}

bool TEditor::SaveFile() {
  if (!fForm) return false;
  // When the write isn't allowed, result holds what this save is to return.
  if (bool result = false; !DiskAllowsWrite(result)) return result;
  try {
    if (fFileName.isEmpty()) throw Ttext_file_error("No file name to save to");
    // Lives inside the try block, so it is gone before the catch below shows its message.
    TSaveProgress progress(fForm, GetFileTitle());
    const TSavePlan plan = plan_text_save(control_bytes(*fForm->SynEditor), fFormat, fSource.get(),
                                          progress.planning());
    // Lines of Latin-1 text that only UTF-8 can hold now: never re-encoded behind the user's back.
    if (!plan.to_utf8.isEmpty() &&
        pqt::message_box(fForm, application_title(), encoding_change_question(GetFileTitle(), plan.to_utf8),
                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::Cancel,
                         QMessageBox::Cancel) != QMessageBox::Yes)
      return false;
    progress.step(TSaveProgress::writing);
    // Must come before the write, which replaces the contents that the backup is to keep.
    BackupBeforeSave(fFileName, TFormStorage(settings_file_path()).load(), QDateTime::currentDateTime());
    write_file_bytes(fFileName, plan.bytes);
    // Reached only when the write did not throw, so after a failure the document still has its old
    // source and counts as modified.
    fSource = plan.source;
    fForm->SynEditor->setModified(false);
    TakeDiskStamp();
    return true;
  } catch (const std::exception& ex) {
    pqt::show_error(fForm, application_title(), QString::fromLocal8Bit(ex.what()));
    return false;
  }
}

void TEditor::UpdateHighlighter() {
  if (!fForm) return;
  const QString title = GetFileTitle();
  TSynJALSyn* h = (!title.isEmpty() && CommandsDataModule) ? CommandsDataModule->HighlighterForFileName(title)
                                                           : nullptr;
  TSynEdit* e = fForm->SynEditor;
  auto* current = qobject_cast<TJALLexer*>(e->lexer());
  // The same highlighter keeps its lexer, which spares the control a new styling of the text.
  if (current && h && &current->highlighter() == h) return;
  e->setLexer(h ? new TJALLexer(*h, e) : nullptr);
  // Deleted only after the control has been given its replacement, and from the event loop.
  if (current) current->deleteLater();
  // A new lexer starts from the system font; the document keeps its own.
  TEditorViewOptions o = fForm->ViewOptions;
  // Carries over the gutter as it is shown now, so that a change of lexer doesn't undo
  // SetGutterVisible.
  o.Gutter.Visible = fForm->GutterVisible();
  fForm->SetViewOptions(o);
}

void TEditor::DoSetFileName(const QString& name) {
  if (name == fFileName) return;
  fFileName = name;
  // A document with a name no longer needs its untitled number, so another one can take it.
  ReleaseUntitled();
}

bool TEditor::CanCopy() { return fForm && fForm->SynEditor->hasSelectedText(); }
bool TEditor::CanCut() { return CanCopy() && !ReadOnly(); }
bool TEditor::CanDelete() { return CanCut(); }
bool TEditor::CanPaste() {
  // The control's own answer ignores the clipboard; pasting needs text there.
  if (!fForm || ReadOnly() || fForm->SynEditor->SendScintilla(QsciScintillaBase::SCI_CANPASTE) == 0) return false;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText() && !data->text().isEmpty();
}
bool TEditor::CanRedo() { return fForm && !ReadOnly() && fForm->SynEditor->isRedoAvailable(); }
bool TEditor::CanSelectAll() { return fForm != nullptr; }
bool TEditor::CanUndo() { return fForm && !ReadOnly() && fForm->SynEditor->isUndoAvailable(); }
void TEditor::Copy() {
  if (fForm) fForm->SynEditor->copy();
}
void TEditor::Cut() {
  if (fForm) fForm->SynEditor->cut();
}
void TEditor::Delete() {
  if (fForm) fForm->SynEditor->removeSelectedText();
}
void TEditor::Paste() {
  if (fForm) fForm->SynEditor->paste();
}
void TEditor::Redo() {
  if (fForm) fForm->SynEditor->redo();
}
void TEditor::SelectAll() {
  if (fForm) fForm->SynEditor->selectAll();
}
void TEditor::Undo() {
  if (fForm) fForm->SynEditor->undo();
}

// An unnamed document can be saved even when nothing was typed.
bool TEditor::CanSave() { return fForm && (GetModified() || fFileName.isEmpty()); }
bool TEditor::CanSaveAs() { return fForm != nullptr; }

bool TEditor::Save() {
  if (!fForm) return false;
  if (fFileName.isEmpty()) return SaveAs();
  return SaveFile();
}

bool TEditor::SaveAs() {
  if (!fForm || !CommandsDataModule) return false;
  QString name = fFileName;
  TSynJALSyn* h = CommandsDataModule->HighlighterForFileName(GetFileTitle());
  if (!CommandsDataModule->AskSaveFileName(name, h)) return false;
  // The name is set before the save because SaveFile writes to fFileName; the caption and the
  // highlighter follow from it as well.
  DoSetFileName(name);
  fForm->DoUpdateCaption();
  UpdateHighlighter();
  return SaveFile();
}

// In virtual space the caret's column lies past the line's text, so GetWordAt gives nothing there.
bool TEditor::HasWordAtCursor() { return fForm && !GetWordAt(GetCaretPos()).isEmpty(); }

bool TEditor::CanFind() { return fForm && !fIsEmpty; }
// The search text is shared, so a search in one document enables this in the others too.
bool TEditor::CanFindNext() { return CanFind() && !gsSearchText.isEmpty(); }
bool TEditor::CanFindPrev() { return CanFindNext(); }
bool TEditor::CanReplace() { return CanFind() && !ReadOnly(); }
