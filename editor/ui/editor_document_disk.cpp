// A document and its file on disk: the stamp of what it read or wrote, the
// check before every write, and what happens when another program changed or
// deleted the file meanwhile.

#include "editor_document.h"

#include "commands_module.h"
#include "document_watch.h"
#include "editor_form.h"

#include "logic/main_window_rules.h"
#include "qt/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

#include <utility>

namespace {

// As long as a status line of the program stays.
constexpr int status_line_ms = 15000;

}  // namespace

void TEditor::TakeDiskStamp() {
  TFileStamp stamp = file_stamp(fFileName);
  // A file that is not the size of what this document holds changed between the read or the
  // write and this look: the next look compares its bytes.
  const qint64 held = fSource ? fSource->bytes.size() + (fFormat.bom ? 3 : 0) : 0;
  if (stamp.exists && stamp.size != held) stamp = unknown_file_stamp();
  AdoptDiskStamp(stamp);
}

void TEditor::AdoptDiskStamp(const TFileStamp& stamp) {
  fDisk.path = fFileName;
  fDisk.stamp = stamp;
  fDisk.noticed = {};
  if (std::exchange(fDisk.gone, false) && CommandsDataModule) CommandsDataModule->UpdateActions();
  TDocumentWatch::instance().watch(shared_from_this(), fFileName);
}

bool TEditor::HoldsDiskBytes(const QByteArray& bytes) const {
  return same_file_bytes(bytes, fFormat.bom, fSource ? fSource->bytes : QByteArray());
}

bool TEditor::InFront() const {
  return ActiveEditor.get() == static_cast<const IEditor*>(this) &&
         QGuiApplication::applicationState() == Qt::ApplicationActive && !QApplication::activeModalWidget();
}

void TEditor::ShowStatusLine(const QString& text) const {
  if (auto* main = qobject_cast<QMainWindow*>(FindMainWindow())) main->statusBar()->showMessage(text, status_line_ms);
}

void TEditor::CheckDiskFile() {
  if (!fForm || fFileName.isEmpty() || fDisk.path != fFileName) return;
  // A question below runs the event loop.
  const std::shared_ptr<TEditor> keep = shared_from_this();
  const TFileStamp now = file_stamp(fFileName);
  if (now == fDisk.stamp) return;
  if (!now.exists) {
    // Told once; a name whose file was never there is not missed.
    if (fDisk.gone || !fDisk.stamp.exists) return;
    fDisk.gone = true;
    if (CommandsDataModule) CommandsDataModule->UpdateActions();
    ShowStatusLine(disk_gone_text(GetFileTitle()));
    return;
  }
  std::optional<QByteArray> bytes;
  const QString problem = document_problem(fFileName, bytes);
  // Touched, or written again with the same bytes: nothing to do.
  if (bytes && HoldsDiskBytes(*bytes)) {
    AdoptDiskStamp(now);
    return;
  }
  if (now == fDisk.noticed) return;
  if (!bytes) {
    if (problem.isEmpty()) return;  // gone again since the look above
    fDisk.noticed = now;
    ShowStatusLine(disk_unreadable_text(GetFileTitle(), problem));
    return;
  }
  if (!GetModified()) {
    ReloadFrom(*bytes, now);
    ShowStatusLine(disk_reloaded_text(GetFileTitle()));
    return;
  }
  // Asked when the user looks at this document, and once for each change.
  if (!InFront()) return;
  fDisk.noticed = now;
  ActOnDiskChoice(AskDiskChange(), now);
}

bool TEditor::DiskAllowsWrite(bool& result) {
  // Under a new name the file dialog asked before overwriting.
  if (fFileName.isEmpty() || fDisk.path != fFileName) return true;
  const TFileStamp now = file_stamp(fFileName);
  // Unchanged, or vanished: the text here is written (again).
  if (now == fDisk.stamp || !now.exists) return true;
  std::optional<QByteArray> bytes;
  document_problem(fFileName, bytes);
  if (bytes && HoldsDiskBytes(*bytes)) {
    AdoptDiskStamp(now);
    return true;
  }
  // Nothing here was changed: the other program's file stays, and shows here.
  if (bytes && !GetModified()) {
    ReloadFrom(*bytes, now);
    ShowStatusLine(disk_reloaded_text(GetFileTitle()));
    result = true;
    return false;
  }
  fDisk.noticed = now;
  switch (AskDiskChange()) {
    case TDiskChoice::Overwrite: return true;
    case TDiskChoice::SaveAs: result = SaveAs(); break;
    case TDiskChoice::Reload: ReloadFromDisk(); break;
    case TDiskChoice::Cancel: break;
  }
  return false;
}

void TEditor::ActOnDiskChoice(TDiskChoice choice, const TFileStamp& now) {
  switch (choice) {
    case TDiskChoice::Overwrite:
      fDisk.stamp = now;
      SaveFile();
      break;
    case TDiskChoice::Reload: ReloadFromDisk(); break;
    case TDiskChoice::SaveAs: SaveAs(); break;
    case TDiskChoice::Cancel: break;
  }
}

TEditor::TDiskChoice TEditor::AskDiskChange() {
  Activate();
  const QString text = disk_change_question(GetFileTitle());
  const auto buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::SaveAll | QMessageBox::Cancel;
  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  if (pqt::noninteractive()) {
    answer = pqt::message_box(fForm, application_title(), text, QMessageBox::Warning, buttons, QMessageBox::Cancel);
  } else {
    QMessageBox box(QMessageBox::Warning, application_title(), text, buttons, fForm);
    box.setObjectName(QStringLiteral("DiskChangeQuestion"));
    box.button(QMessageBox::Save)->setText(QStringLiteral("Overwrite"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Reload"));
    box.button(QMessageBox::SaveAll)->setText(QStringLiteral("Save As..."));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    answer = QMessageBox::StandardButton(box.exec());
  }
  switch (answer) {
    case QMessageBox::Save: return TDiskChoice::Overwrite;
    case QMessageBox::Discard: return TDiskChoice::Reload;
    case QMessageBox::SaveAll: return TDiskChoice::SaveAs;
    default: return TDiskChoice::Cancel;
  }
}

void TEditor::ReloadFromDisk() {
  if (!fForm) return;
  const TFileStamp stamp = file_stamp(fFileName);
  std::optional<QByteArray> bytes;
  const QString problem = document_problem(fFileName, bytes);
  if (!bytes) {
    pqt::show_error(fForm, application_title(), problem.isEmpty() ? disk_gone_text(GetFileTitle()) : problem);
    return;
  }
  ReloadFrom(*bytes, stamp);
}

void TEditor::ReloadFrom(const QByteArray& bytes, const TFileStamp& stamp) {
  TSynEdit* e = fForm->SynEditor;
  int line = 0, index = 0;
  e->getCursorPosition(&line, &index);
  const long first_visible = e->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
  TTextDocument file = decode_document(bytes);
  fFormat = file.format;
  fSource = std::move(file.source);
  ShowText(file.utf8);
  // The caret's line where the file still has it, at most at that line's end.
  line = qMin(line, qMax(0, e->lines() - 1));
  const long end = e->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  const long at = qMin(long(e->positionFromLineIndex(line, index)), end);
  e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
  e->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(first_visible));
  AdoptDiskStamp(stamp);
  if (QWidget* main = FindMainWindow()) QMetaObject::invokeMethod(main, "WMRefreshExplorer", Qt::QueuedConnection);
}
