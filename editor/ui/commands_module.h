#pragma once
// What all documents share: the actions that act on the active document, the
// JAL highlighter, the open and save dialogs, the recent files, the choice of
// highlighter by extension and the pool of untitled numbers. Owned by the
// main window; the global below refers to it while it lives.

#include "logic/jal_tokenizer.h"
#include "logic/recent_files.h"
#include "logic/untitled_numbers.h"

#include <QObject>

#include <vector>

class QAction;
class QWidget;

class TCommandsDataModule : public QObject {
  Q_OBJECT
public:
  explicit TCommandsDataModule(QWidget* owner);
  ~TCommandsDataModule() override;

  TSynJALSyn* SynJALSyn;

  QAction* actFileSave;
  QAction* actFileSaveAs;
  QAction* actFileClose;
  QAction* actFilePrint;
  QAction* actEditCut;
  QAction* actEditCopy;
  QAction* actEditPaste;
  QAction* actEditDelete;
  QAction* actEditUndo;
  QAction* actEditRedo;
  QAction* actEditSelectAll;
  QAction* actSearchFind;
  QAction* actSearchFindNext;
  QAction* actSearchFindPrev;
  QAction* actSearchReplace;
  QAction* actGoToLine;
  QAction* actComment;
  QAction* actOpenFileAtCursor;
  QAction* acnPrnPreview;
  QAction* acnPageSetup;
  QAction* acnPrintDialog;
  QAction* actUncomment;
  QAction* acnExportRTF;
  QAction* acnExportHTML;
  QAction* actCopyclipRTF;
  QAction* actCopyclipHTML;

  // Enables each action by its rule (called when the program is idle).
  void UpdateActions();

  TSynJALSyn* HighlighterForFileName(const QString& file_name) const;
  TSynJALSyn* HighlighterForExtension(const QString& extension) const;

  void AddRecentFile(const QString& file_name) { recent_.AddRecentFile(file_name); }
  void RemoveRecentFile(const QString& file_name) { recent_.RemoveRecentFile(file_name); }
  int RecentFileCount() const { return recent_.RecentFileCount(); }
  QString RecentFile(int index) const { return recent_.RecentFile(index); }
  TRecentFiles& RecentFiles() { return recent_; }

  // The save dialog; on confirmation name becomes the chosen full name.
  bool AskSaveFileName(QString& name, const TSynJALSyn* highlighter);
  // The open dialog: the chosen files (empty when cancelled).
  QStringList AskOpenFileNames(const QString& initial_folder);

  int TakeUntitledNumber() { return untitled_.TakeUntitledNumber(); }
  void ReleaseUntitledNumber(int n) { untitled_.ReleaseUntitledNumber(n); }

  void LoadHighlighterFiles(TSynJALSyn& h);
  void SaveHighlighterFiles(const TSynJALSyn& h);

  // Go To Line on the active document.
  void GoToLine();

  const std::vector<QAction*>& actions() const { return actions_; }

private:
  QAction* make(const char* name, const QString& caption, const QString& hint, const QKeySequence& shortcut,
                bool start_enabled);
  QWidget* owner_;
  std::vector<QAction*> actions_;
  std::vector<TSynJALSyn*> highlighters_;
  TRecentFiles recent_;
  TUntitledNumbers untitled_;
};

extern TCommandsDataModule* CommandsDataModule;

// "desc|pattern|desc|pattern" as the file dialogs take it.
QString qt_file_filter(const QString& filter);
