#include "commands_module.h"

#include "edit_app_intfs.h"

#include "logic/main_window_rules.h"
#include "qt/message_box.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QWidget>

TCommandsDataModule* CommandsDataModule = nullptr;

namespace {
const QString file_filter = QStringLiteral(
    "JAL Files (*.jal)|*.jal|Include Files(*.inc)|*.inc|Assembly Files (*.asm)|*.asm|All Files (*.*)|*.*");
}

QString qt_file_filter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    if (patterns.isEmpty()) continue;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // "*.*" means every file; on Linux many names carry no dot.
    patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    const int paren = desc.indexOf(QLatin1Char('('));
    if (paren >= 0) desc = desc.left(paren).trimmed();
    out << desc + " (" + patterns + ")";
  }
  return out.join(QStringLiteral(";;"));
}

TCommandsDataModule::TCommandsDataModule(QWidget* owner) : QObject(owner), owner_(owner) {
  setObjectName(QStringLiteral("CommandsDataModule"));
  CommandsDataModule = this;
  SynJALSyn = new TSynJALSyn(this);
  SynJALSyn->setObjectName(QStringLiteral("SynJALSyn"));
  highlighters_.push_back(SynJALSyn);

  const auto key = [](const char* k) { return QKeySequence(QString::fromLatin1(k)); };
  actFileSave = make("actFileSave", "&Save", "Save", key("Ctrl+S"), false);
  actFileSaveAs = make("actFileSaveAs", "Save &As...", "Save As", {}, false);
  actFileClose = make("actFileClose", "&Close", "Close", key("Ctrl+F4"), false);
  actFilePrint = make("actFilePrint", "&Print...", "Print", key("Ctrl+P"), false);
  actEditCut = make("actEditCut", "Cu&t", "Cut", key("Ctrl+X"), false);
  actEditCopy = make("actEditCopy", "&Copy", "Copy Selection", key("Ctrl+C"), false);
  actEditPaste = make("actEditPaste", "&Paste", "Paste", key("Ctrl+V"), false);
  actEditDelete = make("actEditDelete", "De&lete", "Delete", {}, false);
  actEditUndo = make("actEditUndo", "&Undo", "Undo", key("Ctrl+Z"), false);
  actEditRedo = make("actEditRedo", "&Redo", "Redo", key("Ctrl+Shift+Z"), false);
  actEditSelectAll = make("actEditSelectAll", "Select &All", "Select All", key("Ctrl+A"), false);
  actSearchFind = make("actSearchFind", "&Find...", "Find", key("Ctrl+F"), false);
  actSearchFindNext = make("actSearchFindNext", "Find &Next", "Find Next", key("F3"), false);
  actSearchFindPrev = make("actSearchFindPrev", "Find &Previous", "Find Previous", key("Shift+F3"), false);
  actSearchReplace = make("actSearchReplace", "&Replace...", "Search and Replace", key("Ctrl+R"), false);
  actGoToLine = make("actGoToLine", "Go To Line", "Go To Line", key("Ctrl+G"), true);
  actComment = make("actComment", "Comment Selection", "Comment Current Line or selected block", key("Ctrl+Alt+C"),
                    true);
  actOpenFileAtCursor = make("actOpenFileAtCursor", "Open file at Cursor", "Open File at Cursor", key("Ctrl+Return"),
                             true);
  acnPrnPreview = make("acnPrnPreview", "Print Preview", "Print Preview", {}, true);
  acnPageSetup = make("acnPageSetup", "Page Setup..", "Page Setup", {}, true);
  acnPrintDialog = make("acnPrintDialog", "Printer Setup..", QString(), {}, true);
  actUncomment = make("actUncomment", "Uncomment Line/Selection if commented", "Uncomment Line/Selection",
                      key("Ctrl+U"), true);
  acnExportRTF = make("acnExportRTF", "Export to RTF", "Export to RTF", {}, true);
  acnExportHTML = make("acnExportHTML", "Export to HTML", "Export to HTML", {}, true);
  actCopyclipRTF = make("actCopyclipRTF", "Copy to Clipboard as RTF", "Copy to Clipboard as RTF", {}, true);
  actCopyclipHTML = make("actCopyclipHTML", "Copy to Clipboard as HTML", "Copy to Clipboard as HTML", {}, true);

  const auto on_file = [this](QAction* a, auto op) {
    connect(a, &QAction::triggered, this, [op] {
      if (auto cmds = ActiveFileCommands) op(*cmds);
    });
  };
  const auto on_edit = [this](QAction* a, auto op) {
    connect(a, &QAction::triggered, this, [op] {
      if (auto cmds = ActiveEditCommands) op(*cmds);
    });
  };
  on_file(actFileSave, [](IFileCommandSet& c) { c.Save(); });
  on_file(actFileSaveAs, [](IFileCommandSet& c) { c.SaveAs(); });
  on_file(actFileClose, [](IFileCommandSet& c) { c.Close(); });
  on_edit(actEditCut, [](IEditCommandSet& c) { c.Cut(); });
  on_edit(actEditCopy, [](IEditCommandSet& c) { c.Copy(); });
  on_edit(actEditPaste, [](IEditCommandSet& c) { c.Paste(); });
  on_edit(actEditDelete, [](IEditCommandSet& c) { c.Delete(); });
  on_edit(actEditUndo, [](IEditCommandSet& c) { c.Undo(); });
  on_edit(actEditRedo, [](IEditCommandSet& c) { c.Redo(); });
  on_edit(actEditSelectAll, [](IEditCommandSet& c) { c.SelectAll(); });
  on_edit(actComment, [](IEditCommandSet& c) { c.Comment(); });
  on_edit(actUncomment, [](IEditCommandSet& c) { c.Uncomment(); });
  on_edit(actCopyclipRTF, [](IEditCommandSet& c) { c.CopyAsRTF(); });
  on_edit(actCopyclipHTML, [](IEditCommandSet& c) { c.CopyAsHTML(); });
  on_file(actFilePrint, [](IFileCommandSet& c) { c.Print(); });
  on_file(actOpenFileAtCursor, [](IFileCommandSet& c) { c.OpenFileAtCursor(); });
  on_file(acnPrnPreview, [](IFileCommandSet& c) { c.PrintPreview(); });
  on_file(acnPageSetup, [](IFileCommandSet& c) { c.PageSetup(); });
  on_file(acnPrintDialog, [](IFileCommandSet& c) { c.PrinterSetup(); });
  on_file(acnExportRTF, [](IFileCommandSet& c) { c.ExportRTF(); });
  on_file(acnExportHTML, [](IFileCommandSet& c) { c.ExportHTML(); });
  const auto on_search = [this](QAction* a, auto op) {
    connect(a, &QAction::triggered, this, [op] {
      if (auto cmds = ActiveSearchCommands) op(*cmds);
    });
  };
  on_search(actSearchFind, [](ISearchCommandSet& c) { c.Find(); });
  on_search(actSearchFindNext, [](ISearchCommandSet& c) { c.FindNext(); });
  on_search(actSearchFindPrev, [](ISearchCommandSet& c) { c.FindPrev(); });
  on_search(actSearchReplace, [](ISearchCommandSet& c) { c.Replace(); });
  connect(actGoToLine, &QAction::triggered, this, &TCommandsDataModule::GoToLine);
}

TCommandsDataModule::~TCommandsDataModule() {
  if (CommandsDataModule == this) CommandsDataModule = nullptr;
}

QAction* TCommandsDataModule::make(const char* name, const QString& caption, const QString& hint,
                                   const QKeySequence& shortcut, bool start_enabled) {
  auto* a = new QAction(caption, this);
  a->setObjectName(QString::fromLatin1(name));
  a->setToolTip(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint);
  a->setStatusTip(hint);
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  a->setEnabled(start_enabled);
  actions_.push_back(a);
  return a;
}

void TCommandsDataModule::UpdateActions() {
  const auto f = ActiveFileCommands;
  const auto e = ActiveEditCommands;
  actFileSave->setEnabled(f && f->CanSave());
  actFileSaveAs->setEnabled(f && f->CanSaveAs());
  actFileClose->setEnabled(f && f->CanClose());
  actEditCut->setEnabled(e && e->CanCut());
  actEditCopy->setEnabled(e && e->CanCopy());
  actEditPaste->setEnabled(e && e->CanPaste());
  actEditDelete->setEnabled(e && e->CanDelete());
  actEditUndo->setEnabled(e && e->CanUndo());
  actEditRedo->setEnabled(e && e->CanRedo());
  actEditSelectAll->setEnabled(e && e->CanSelectAll());
  actFilePrint->setEnabled(f && f->CanPrint());
  acnExportRTF->setEnabled(f && f->CanExportRTF());
  acnExportHTML->setEnabled(f && f->CanExportHTML());
  actComment->setEnabled(e && e->CanComment());
  actUncomment->setEnabled(e && e->CanUncomment());
  const auto s = ActiveSearchCommands;
  actSearchFind->setEnabled(s && s->CanFind());
  actSearchFindNext->setEnabled(s && s->CanFindNext());
  actSearchFindPrev->setEnabled(s && s->CanFindPrev());
  actSearchReplace->setEnabled(s && s->CanReplace());
}

TSynJALSyn* TCommandsDataModule::HighlighterForFileName(const QString& file_name) const {
  if (file_name.isEmpty()) return nullptr;
  return HighlighterForExtension(file_extension(file_name));
}

TSynJALSyn* TCommandsDataModule::HighlighterForExtension(const QString& extension) const {
  if (extension.isEmpty()) return nullptr;
  for (TSynJALSyn* h : highlighters_)
    if (filter_serves_extension(h->DefaultFilter(), extension)) return h;
  return nullptr;
}

bool TCommandsDataModule::AskSaveFileName(QString& name, const TSynJALSyn* highlighter) {
  const QString filter = highlighter ? highlighter->DefaultFilter() : QStringLiteral("All files|*.*|");
  QString chosen;
  if (pqt::noninteractive()) {
    const pqt::Ttext_answer answer = pqt::take_text_answer(QStringLiteral("Save As"));
    if (!answer.confirmed || answer.text.isEmpty()) return false;
    chosen = QFileInfo(answer.text).absoluteFilePath();
  } else {
    QFileDialog dialog(owner_);
    dialog.setObjectName(QStringLiteral("dlgFileSave"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("jal"));
    dialog.setNameFilter(qt_file_filter(filter));
    if (!name.isEmpty()) {
      const QFileInfo info(name);
      dialog.setDirectory(info.absolutePath());
      dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = dialog.selectedFiles().first();
  }
  name = chosen;
  return true;
}

QStringList TCommandsDataModule::AskOpenFileNames(const QString& initial_folder) {
  if (pqt::noninteractive()) {
    const pqt::Ttext_answer answer = pqt::take_text_answer(QStringLiteral("Open"));
    if (!answer.confirmed) return {};
    return answer.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QFileDialog dialog(owner_);
  dialog.setObjectName(QStringLiteral("dlgFileOpen"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilter(qt_file_filter(file_filter));
  if (!initial_folder.isEmpty()) dialog.setDirectory(initial_folder);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

void TCommandsDataModule::LoadHighlighterFiles(TSynJALSyn& h) { ::LoadHighlighterFiles(h); }
void TCommandsDataModule::SaveHighlighterFiles(const TSynJALSyn& h) { ::SaveHighlighterFiles(h); }

void TCommandsDataModule::GoToLine() {
  const auto editor = ActiveEditor;
  if (!editor) return;
  QString text = QStringLiteral("0");
  if (pqt::noninteractive()) {
    const pqt::Ttext_answer answer = pqt::take_text_answer(QStringLiteral("Line ?"));
    if (answer.confirmed) text = answer.text;
  } else {
    bool ok = false;
    const QString answer = QInputDialog::getText(owner_, QStringLiteral("Enter Line Number"), QStringLiteral("Line ?"),
                                                 QLineEdit::Normal, QStringLiteral("0"), &ok);
    if (ok) text = answer;
  }
  editor->SetCaretPos({0, goto_line_answer(text)});
}
