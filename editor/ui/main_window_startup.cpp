// The main window's start and end: the first show with the stored state and
// the start-up documents, the files a second start of the program hands
// over, and the close that keeps the state and closes the documents.

#include "main_window.h"

#include "commands_module.h"
#include "edit_app_intfs.h"
#include "editor_form.h"
#include "main_window_internal.h"

#include "logic/main_window_rules.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QTimer>

using main_window_internal::main_section;
using main_window_internal::reported;

void TfrmSecMain::FirstShow(const QStringList& command_line) {
  if (first_shown_) return;
  first_shown_ = true;
  // Placement first, so the window appears where it was.
  RestoreFormStorage();
  if (!isVisible()) show();
  ApplyDockSizes();
  reported(this, [&] { Commands->LoadHighlighterFiles(*Commands->SynJALSyn); });
  const QString last_open = storage_.ReadString(main_section(), keys::LastOpenFile, {});

  if (!command_line.isEmpty()) {
    for (const QString& file : command_line) DoOpenFile(file);
  } else {
    switch (startup_open_choice(storage_.ReadInteger(keys::frmEditorPrefs, keys::rgMRU_ItemIndex, 0))) {
      case TStartupOpen::AllRecent: {
        const QStringList recent = Commands->RecentFiles().files();
        for (auto it = recent.rbegin(); it != recent.rend(); ++it)
          if (QFileInfo::exists(*it)) DoOpenFile(*it);
        if (QFileInfo::exists(last_open)) SetMainJALFile(last_open);
        break;
      }
      case TStartupOpen::LastMainFile:
        if (QFileInfo::exists(last_open)) {
          DoOpenFile(last_open);
          SetMainJALFile(last_open);
        }
        break;
      case TStartupOpen::Nothing: break;
    }
  }
  if (!ActiveEditor) DoOpenFile(QStringLiteral("Untitled.jal"));

  const bool gutter = storage_.ReadBoolean(keys::frmEditorPrefs, keys::cbLeftGutterVisible_Checked, true);
  actViewLineNumbers->setChecked(gutter);
  ActivateEditor();
  if (ActiveEditor) ActiveEditor->SetGutterVisible(gutter);
  UpdateActions();
}

void TfrmSecMain::OpenCommandLineFiles(const QStringList& files) {
  for (const QString& f : files) DoOpenFile(f);
}

void TfrmSecMain::OpenHandedFiles(const QStringList& files) {
  for (const QString& f : files)
    if (QFileInfo(f).isFile() && !IsFileInTab(f)) DoOpenFile(f);
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void TfrmSecMain::closeEvent(QCloseEvent* event) {
  if (shut_down_) {
    event->accept();
    return;
  }
  if (!EditorCollection->CanCloseAll()) {
    event->ignore();
    return;
  }
  Shutdown();
  event->accept();
}

void TfrmSecMain::Shutdown() {
  if (shut_down_) return;
  if (first_shown_) SaveFormStorage();
  shut_down_ = true;
  idle_timer_->stop();
  TfrmEditor::AppDestroying = true;
  EditorCollection->CloseAll();
  TfrmEditor::AppDestroying = false;
  if (first_shown_)
    reported(this, [&] { storage_.update([&](base::Tini_document& ini) { Commands->RecentFiles().save(ini); }); });
  ActiveEditor.reset();
  ActiveEditCommands.reset();
  ActiveFileCommands.reset();
  ActiveSearchCommands.reset();
}
