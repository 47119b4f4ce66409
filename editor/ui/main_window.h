#pragma once
// The main window of the editor: the page control with one tab per document,
// menus, tool bar, status bar, the docked code explorer and compile results,
// the main JAL file and the settings kept under the window's name. It owns
// the shared actions module. Its functions are spread over main_window*.cpp,
// one file for each concern, each file saying at its top what it holds.

#include "logic/form_storage.h"

#include <QMainWindow>
#include <QStringList>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TCommandsDataModule;
class TEditorTabSheet;
class TfrmCodeExplorer;
class TfrmCompileResult;

class TfrmSecMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfrmSecMain(QWidget* parent = nullptr);
  ~TfrmSecMain() override;

  // Restores the stored state, shows the window and opens the start-up
  // documents; runs once.
  void FirstShow(const QStringList& command_line);

  void DoOpenFile(const QString& file_name);
  void ActivateEditor();
  QString GetMainJALFIle() const;
  QString GetFullJALFilename(const QString& reference_file, const QString& name) const;
  void SetMainJALFile(const QString& path);
  bool HasMainJALFile() const;
  void ClearMainJALFile();
  void UpdateSetAsMainEnabled();
  bool IsFileInTab(const QString& path) const;
  bool AnyDocumentModified() const;
  void OpenCommandLineFiles(const QStringList& files);
  void UpdateMainCaption();
  void RefreshCodeExplorer();
  void LoadDocking();
  void SaveDocking();
  // Caption, status bar and action states, as on every idle update.
  void UpdateActions();

  TEditorTabSheet* Sheet(int index) const;
  int SheetCount() const;

  QTabWidget* pctrlMain;
  QToolBar* ToolBar;
  QStatusBar* StatusBarWidget;
  std::array<QLabel*, 4> StatusPanels{};
  TCommandsDataModule* Commands;
  TfrmCodeExplorer* frmCodeExplorer;
  TfrmCompileResult* frmCompileResult;
  std::array<QAction*, 8> RecentFileItems{};  // miFileMRU1 .. miFileMRU8
  QMenu* mRecentFiles;
  QMenu* ppmnuMRU;

  QAction* actFileNew;
  QAction* actFileOpen;
  QAction* actFileCloseAll;
  QAction* actFileExit;
  QAction* actViewStatusbar;
  QAction* actViewLineNumbers;
  QAction* actShowCompResults;
  QAction* acnCodeExplorer;
  QAction* acnRefresh;
  QAction* acnSetAsMain;

  const TFormStorage& Storage() const { return storage_; }

  // Compile and programmer (main_window_compile.cpp); options, backup and
  // tools (main_window_tools.cpp).
  void Compile();
  void CompileAndProgram();
  void RunProgrammer();
  QString FindDeviceName() const;
  void LoadFileFromResults(QPlainTextEdit* results);
  void ShowEnvironmentOptions();
  void BackUpProject();
  void CopyPath(int tag);
  void RunCalculator();
  void ExploreActiveFolder();
  void CommandPrompt();
  void ShowHelp();
  void ShowAbout();
  void UpdateToolActions();
  // The hex file of the last compile and the document active after it.
  QString LastHexFile() const { return last_hex_file_; }
  QString LastCompiledDocument() const { return last_compiled_document_; }
  // The existing file that result line index of results_text names as the
  // compiler wrote it; empty when it names none or it is not there.
  QString ResultSourceFile(const QString& results_text, int index) const;

public slots:
  // WM_REFRESH_EXPLORER
  void WMRefreshExplorer();
  // WM_OPEN_INCLUDE_FILE
  void WMOpenIncludeFile(const QString& file_name);
  // Files handed over by a second start of the program.
  void OpenHandedFiles(const QStringList& files);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateDocks();
  QAction* make(const char* name, const QString& caption, const QString& hint, const QString& shortcut);
  void CreateDocumentTab();
  void RestoreFormStorage();
  void SaveFormStorage();
  void Shutdown();
  void UpdateStatusBarPanels();
  void OpenRecentItem(const QString& caption);
  void FileOpen();
  void FileCloseAll();
  void ToggleLineNumbers();
  void ToggleCodeExplorer();
  void ToggleCompResults();
  void DockVisibilityChanged(QDockWidget* dock, QAction* command, bool visible);
  void ExplorerEntryActivated(int root, const QString& text);
  void ApplyDockSizes();
  void ApplyDockSize(QDockWidget* dock);
  void CreateToolCommands();

  TFormStorage storage_;
  QTimer* idle_timer_;
  bool first_shown_ = false;
  bool shut_down_ = false;
  bool restoring_ = false;
  QString last_hex_file_;
  QString last_compiled_document_;
  // The last compile's result lines, the source file of each line's message
  // and the folder the compiler ran in.
  struct {
    QString text;
    QStringList sources;
    QString folder;
  } last_results_;
};
