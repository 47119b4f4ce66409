// The main window's commands and where they show: the actions, the menus and
// the tab menu, the tool bar with its pictures, the status bar's panels and
// the two docks.

#include "main_window.h"

#include "code_explorer.h"
#include "commands_module.h"
#include "compile_results.h"
#include "edit_app_intfs.h"
#include "standard_icons.h"

#include "qt/theme_icons.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

QAction* TfrmSecMain::make(const char* name, const QString& caption, const QString& hint, const QString& shortcut) {
  auto* a = new QAction(caption, this);
  a->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) {
    a->setToolTip(hint);
    a->setStatusTip(hint);
  }
  if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
  return a;
}

void TfrmSecMain::CreateActions() {
  actFileNew = make("actFileNew", "&New", "Create a New File", "Ctrl+N");
  actFileOpen = make("actFileOpen", "&Open...", "Open an existing JAL File", "Ctrl+O");
  actFileCloseAll = make("actFileCloseAll", "Close All Fi&les", {}, "Ctrl+Shift+F4");
  actFileCloseAll->setEnabled(false);
  actFileExit = make("actFileExit", "E&xit", "Exit", "Alt+F4");
  actViewStatusbar = make("actViewStatusbar", "&Status Bar", {}, {});
  actViewStatusbar->setCheckable(true);
  actViewStatusbar->setChecked(true);
  actViewLineNumbers = make("actViewLineNumbers", "Line Numbers", {}, {});
  actViewLineNumbers->setCheckable(true);
  actViewLineNumbers->setChecked(true);
  actShowCompResults = make("actShowCompResults", "Show Compiler Messages", "Show Compile Results", {});
  actShowCompResults->setCheckable(true);
  acnCodeExplorer = make("acnCodeExplorer", "Code Explorer", "Hide Code Explorer", {});
  acnCodeExplorer->setCheckable(true);
  acnCodeExplorer->setChecked(true);
  acnRefresh = make("acnRefresh", "Refresh", {}, "F5");
  acnSetAsMain = make("acnSetAsMain", "Set As Main JAL File", "Set File in Active tab as Main JAL File", "Ctrl+M");
  acnSetAsMain->setEnabled(false);

  connect(actFileNew, &QAction::triggered, this, [this] { DoOpenFile(QString()); });
  connect(actFileOpen, &QAction::triggered, this, &TfrmSecMain::FileOpen);
  connect(actFileCloseAll, &QAction::triggered, this, &TfrmSecMain::FileCloseAll);
  connect(actFileExit, &QAction::triggered, this, &QWidget::close);
  connect(actViewStatusbar, &QAction::triggered, this, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
  connect(actViewLineNumbers, &QAction::triggered, this, &TfrmSecMain::ToggleLineNumbers);
  connect(actShowCompResults, &QAction::triggered, this, &TfrmSecMain::ToggleCompResults);
  connect(acnCodeExplorer, &QAction::triggered, this, &TfrmSecMain::ToggleCodeExplorer);
  connect(acnRefresh, &QAction::triggered, this, &TfrmSecMain::RefreshCodeExplorer);
  connect(acnSetAsMain, &QAction::triggered, this, [this] {
    if (!ActiveEditor) return;
    SetMainJALFile(ActiveEditor->GetFileName());
    UpdateSetAsMainEnabled();
  });
}

void TfrmSecMain::CreateMenus() {
  TCommandsDataModule* c = Commands;
  // The compile, tool and help commands start off: CreateToolCommands and
  // ConnectToolCommands connect each one they serve and turn it on.
  const auto off = [this](const char* name, const QString& caption, const QString& shortcut = {}) {
    QAction* a = make(name, caption, {}, shortcut);
    a->setEnabled(false);
    return a;
  };
  QAction* actCompile = off("actCompile", "Compile", "F9");
  QAction* actCompileprogram = off("actCompileprogram", "Compile+Program", "Ctrl+F9");
  QAction* acnProgram = off("acnProgram", "Program..", "Shift+F9");
  QAction* actCompileOptions = off("actCompileOptions", "Environment Options");
  QAction* acnEditPrefs = off("acnEditPrefs", "Editor Preferences");
  QAction* acnCalc = off("acnCalc", "Calculator");
  QAction* acnExplorer = off("acnExplorer", "Explore Active Jal File Folder ", "Ctrl+Alt+E");
  QAction* acnDosPrompt = off("acnDosPrompt", "Command Prompt", "Ctrl+Alt+D");
  QAction* acnTerminal = off("acnTerminal", "Comm. Terminal...", "Ctrl+Alt+T");
  QAction* acnASCII = off("acnASCII", "ASCII Chart", "Ctrl+Alt+A");
  QAction* acnBackUp = off("acnBackUp", "Backup/Zip Current Project Files", "Ctrl+Alt+B");
  QAction* acnStrToJALCMD = off("acnStrToJALCMD", "String To JAL Command", "Ctrl+Alt+J");
  QAction* acthelp = off("acthelp", "Help");
  QAction* actAbout = off("actAbout", "About");

  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("mnuMain"));
  QMenu* mFile = bar->addMenu(QStringLiteral("&File"));
  mFile->setObjectName(QStringLiteral("mFile"));
  mFile->addAction(actFileNew);
  mFile->addAction(actFileOpen);
  mRecentFiles = mFile->addMenu(QStringLiteral("&Recent Files"));
  mRecentFiles->setObjectName(QStringLiteral("mRecentFiles"));
  for (int k = 0; k < 8; ++k) {
    QAction* item = mRecentFiles->addAction(QString());
    item->setObjectName(QStringLiteral("miFileMRU%1").arg(k + 1));
    item->setVisible(false);
    connect(item, &QAction::triggered, this, [this, item] { OpenRecentItem(item->text()); });
    RecentFileItems[size_t(k)] = item;
  }
  mFile->addSeparator();
  mFile->addActions({c->actFileSave, c->actFileSaveAs, c->actFileClose, actFileCloseAll});
  mFile->addSeparator();
  mFile->addActions({c->acnExportRTF, c->acnExportHTML});
  mFile->addSeparator();
  mFile->addActions({c->acnPrintDialog, c->acnPageSetup, c->acnPrnPreview, c->actFilePrint});
  mFile->addSeparator();
  mFile->addAction(actFileExit);
  connect(mFile, &QMenu::aboutToShow, this, [this] { mRecentFiles->setEnabled(Commands->RecentFileCount() > 0); });
  connect(mRecentFiles, &QMenu::aboutToShow, this, [this] {
    for (int k = 0; k < 8; ++k) {
      const QString entry = Commands->RecentFile(k);
      RecentFileItems[size_t(k)]->setText(entry);
      RecentFileItems[size_t(k)]->setVisible(!entry.isEmpty());
    }
  });

  QMenu* mEdit = bar->addMenu(QStringLiteral("&Edit"));
  mEdit->addActions({c->actEditUndo, c->actEditRedo});
  mEdit->addSeparator();
  mEdit->addActions({c->actEditCut, c->actEditCopy, c->actEditPaste, c->actEditDelete, c->actEditSelectAll});
  mEdit->addSeparator();
  mEdit->addActions({c->actComment, c->actUncomment});
  mEdit->addSeparator();
  mEdit->addActions({c->actCopyclipRTF, c->actCopyclipHTML});
  mEdit->addSeparator();
  mEdit->addAction(acnEditPrefs);

  QMenu* mSearch = bar->addMenu(QStringLiteral("Search"));
  mSearch->addActions({c->actSearchFind, c->actSearchFindNext, c->actSearchFindPrev});
  mSearch->addSeparator();
  mSearch->addAction(c->actSearchReplace);
  mSearch->addSeparator();
  mSearch->addAction(c->actGoToLine);

  QMenu* mView = bar->addMenu(QStringLiteral("&View"));
  mView->addActions({actViewStatusbar, actViewLineNumbers, actShowCompResults, acnCodeExplorer});
  mView->addSeparator();
  mView->addAction(acnRefresh);

  QMenu* mCompile = bar->addMenu(QStringLiteral("Compile"));
  mCompile->addActions({actCompile, actCompileprogram, acnProgram});
  mCompile->addSeparator();
  mCompile->addAction(actCompileOptions);

  QMenu* mTools = bar->addMenu(QStringLiteral("Tools"));
  mTools->addActions({acnCalc, acnExplorer, acnDosPrompt});
  mTools->addSeparator();
  mTools->addActions({acnTerminal, acnASCII});
  mTools->addSeparator();
  mTools->addActions({acnBackUp, acnStrToJALCMD});
  mTools->addSeparator();
  mTools->addActions({acnEditPrefs, actCompileOptions});

  QMenu* mHelp = bar->addMenu(QStringLiteral("Help"));
  mHelp->addAction(acthelp);
  mHelp->addSeparator();
  mHelp->addAction(actAbout);

  // Tab menu.
  auto* pctrlPopupMenu = new QMenu(this);
  pctrlPopupMenu->setObjectName(QStringLiteral("pctrlPopupMenu"));
  pctrlPopupMenu->addAction(c->actFileClose);
  pctrlPopupMenu->addSeparator();
  pctrlPopupMenu->addAction(acnSetAsMain);
  connect(pctrlMain, &QWidget::customContextMenuRequested, this,
          [this, pctrlPopupMenu](const QPoint& at) { pctrlPopupMenu->popup(pctrlMain->mapToGlobal(at)); });

  // Window-wide shortcuts work from every control of the window.
  for (QAction* a : c->actions()) addAction(a);
  addActions({actFileNew, actFileOpen, actFileCloseAll, actFileExit, acnRefresh, acnSetAsMain});
}

void TfrmSecMain::CreateToolBar() {
  TCommandsDataModule* c = Commands;
  // Every button has an image: a text button is wide, and at the usual window
  // width the last commands would go behind the bar's extension arrow. The
  // desktop's icon theme first, the style's own picture where it has none.
  struct Timage {
    const char* action;
    const char* theme;
    QStyle::StandardPixmap fallback;
  };
  static constexpr Timage images[] = {
      {"actFileNew", "document-new", QStyle::SP_FileIcon},
      {"actFileOpen", "document-open", QStyle::SP_DialogOpenButton},
      {"actFileSave", "document-save", QStyle::SP_DialogSaveButton},
      {"actFileClose", "document-close", QStyle::SP_DialogCloseButton},
      {"actFilePrint", "document-print", QStyle::SP_ComputerIcon},
      {"acnSetAsMain", "go-home", QStyle::SP_DialogApplyButton},
      {"actShowCompResults", "dialog-information", QStyle::SP_MessageBoxInformation},
      {"acnCodeExplorer", "view-list-tree", QStyle::SP_FileDialogListView},
      {"actSearchFind", "edit-find", QStyle::SP_FileDialogContentsView},
      {"actSearchReplace", "edit-find-replace", QStyle::SP_FileDialogDetailedView},
      {"actGoToLine", "go-jump", QStyle::SP_ArrowDown},
      {"actEditCut", "edit-cut", QStyle::SP_DialogDiscardButton},
      {"actEditCopy", "edit-copy", QStyle::SP_FileLinkIcon},
      {"actEditPaste", "edit-paste", QStyle::SP_DialogResetButton},
      {"actEditUndo", "edit-undo", QStyle::SP_ArrowBack},
      {"actEditRedo", "edit-redo", QStyle::SP_ArrowForward},
      {"actComment", "format-indent-more", QStyle::SP_ArrowRight},
      {"actUncomment", "format-indent-less", QStyle::SP_ArrowLeft},
      {"actCompile", "system-run", QStyle::SP_MediaPlay},
      {"actCompileprogram", "media-seek-forward", QStyle::SP_MediaSeekForward},
      // Not "media-flash": GNOME's theme has its colour picture only 512 pixels wide, which
      // every start decoded and shrank (a sixth of the start there).
      {"acnProgram", "document-send", QStyle::SP_DriveHDIcon},
      {"acnASCII", "accessories-character-map", QStyle::SP_FileDialogInfoView},
      {"acnStrToJALCMD", "insert-text", QStyle::SP_FileDialogNewFolder},
      {"acnTerminal", "utilities-terminal", QStyle::SP_DesktopIcon},
      {"acnCalc", "accessories-calculator", QStyle::SP_DialogHelpButton},
      {"actFileExit", "application-exit", QStyle::SP_DialogCancelButton},
  };
  for (const Timage& i : images)
    if (auto* a = findChild<QAction*>(QLatin1String(i.action))) {
      // As QIcon::fromTheme with a fallback picture gives, the fallback made only where needed.
      QIcon icon = pqt::theme_icon(QLatin1String(i.theme));
      if (icon.isNull() || icon.availableSizes().isEmpty()) icon = standard_icon(i.fallback);
      a->setIcon(icon);
    }
  ToolBar = addToolBar(QStringLiteral("ToolBar"));
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->addAction(actFileNew);
  ToolBar->addAction(actFileOpen);
  ppmnuMRU = new QMenu(this);
  ppmnuMRU->setObjectName(QStringLiteral("ppmnuMRU"));
  if (auto* open_button = qobject_cast<QToolButton*>(ToolBar->widgetForAction(actFileOpen))) {
    open_button->setMenu(ppmnuMRU);
    open_button->setPopupMode(QToolButton::MenuButtonPopup);
  }
  connect(ppmnuMRU, &QMenu::aboutToShow, this, [this] {
    ppmnuMRU->clear();
    for (int k = 0; k < Commands->RecentFileCount(); ++k) {
      const QString entry = Commands->RecentFile(k);
      if (entry.isEmpty()) continue;
      QAction* item = ppmnuMRU->addAction(entry);
      connect(item, &QAction::triggered, this, [this, item] { OpenRecentItem(item->text()); });
    }
  });
  ToolBar->addActions({c->actFileSave, c->actFileClose, c->actFilePrint, acnSetAsMain});
  ToolBar->addSeparator();
  ToolBar->addActions({actShowCompResults, acnCodeExplorer, c->actSearchFind, c->actSearchReplace, c->actGoToLine,
                       c->actEditCut, c->actEditCopy, c->actEditPaste, c->actEditUndo, c->actEditRedo, c->actComment,
                       c->actUncomment});
  ToolBar->addSeparator();
  ToolBar->addAction(actFileExit);
  if (QWidget* b = ToolBar->widgetForAction(acnCodeExplorer)) b->setObjectName(QStringLiteral("tbShowCodeExplorer"));
  if (QWidget* b = ToolBar->widgetForAction(actShowCompResults)) b->setObjectName(QStringLiteral("tbShowCompResults"));
}

void TfrmSecMain::CreateStatusBar() {
  StatusBarWidget = statusBar();
  StatusBarWidget->setObjectName(QStringLiteral("StatusBar"));
  const int widths[4] = {84, 72, 84, 50};
  for (int i = 0; i < 4; ++i) {
    auto* panel = new QLabel(StatusBarWidget);
    panel->setMinimumWidth(widths[i]);
    if (i < 3) panel->setAlignment(Qt::AlignCenter);
    StatusBarWidget->addWidget(panel);
    StatusPanels[size_t(i)] = panel;
  }
}

void TfrmSecMain::CreateDocks() {
  frmCodeExplorer = new TfrmCodeExplorer(this);
  addDockWidget(Qt::LeftDockWidgetArea, frmCodeExplorer);
  frmCompileResult = new TfrmCompileResult(this);
  addDockWidget(Qt::BottomDockWidgetArea, frmCompileResult);
  frmCompileResult->hide();

  connect(frmCodeExplorer, &QDockWidget::visibilityChanged, this,
          [this](bool visible) { DockVisibilityChanged(frmCodeExplorer, acnCodeExplorer, visible); });
  connect(frmCompileResult, &QDockWidget::visibilityChanged, this,
          [this](bool visible) { DockVisibilityChanged(frmCompileResult, actShowCompResults, visible); });
  connect(frmCodeExplorer, &TfrmCodeExplorer::EntryActivated, this,
          [this](TExplorerRoot root, const QString& text) { ExplorerEntryActivated(root, text); });
}
