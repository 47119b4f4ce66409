#include "main_window.h"

#include "code_explorer.h"
#include "commands_module.h"
#include "compile_results.h"
#include "edit_app_intfs.h"
#include "editor_form.h"
#include "editor_tab_sheet.h"
#include "include_lookup.h"
#include "standard_icons.h"
#include "tool_commands.h"

#include "logic/line_utils.h"
#include "logic/main_window_rules.h"
#include "logic/program_folder.h"
#include "logic/text_file.h"
#include "qt/message_box.h"
#include "qt/theme_icons.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

const QString& main_section() { return keys::frmSecMain; }

// Settings writes report their failure instead of letting it reach the
// event loop.
template <class F>
void guarded(QWidget* parent, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    pqt::show_error(parent, application_title(), QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace

TfrmSecMain::TfrmSecMain(QWidget* parent) : QMainWindow(parent), storage_(settings_file_path()) {
  setObjectName(QStringLiteral("frmSecMain"));
  Commands = new TCommandsDataModule(this);

  pctrlMain = new QTabWidget(this);
  pctrlMain->setObjectName(QStringLiteral("pctrlMain"));
  pctrlMain->setDocumentMode(true);
  pctrlMain->setContextMenuPolicy(Qt::CustomContextMenu);
  setCentralWidget(pctrlMain);

  CreateActions();
  CreateMenus();
  ConnectToolCommands(*this);
  CreateToolBar();
  CreateStatusBar();
  CreateDocks();

  connect(pctrlMain, &QTabWidget::currentChanged, this, [this] {
    if (shut_down_) return;
    ActivateEditor();
    RefreshCodeExplorer();
  });

  idle_timer_ = new QTimer(this);
  idle_timer_->setInterval(200);
  connect(idle_timer_, &QTimer::timeout, this, &TfrmSecMain::UpdateActions);
  idle_timer_->start();
  CreateToolCommands();
  UpdateMainCaption();
}

TfrmSecMain::~TfrmSecMain() {
  if (!shut_down_) Shutdown();
  // The docks go with the base class, after this window's own parts: their
  // hide must not reach this window's handlers then.
  for (QObject* dock : {static_cast<QObject*>(frmCodeExplorer), static_cast<QObject*>(frmCompileResult)})
    disconnect(dock, nullptr, this, nullptr);
  // Documents go before the module whose highlighter their lexers use.
  delete pctrlMain;
  delete Commands;
}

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
  // Commands whose behaviour comes with later work are shown, but off.
  const auto later = [this](const char* name, const QString& caption, const QString& shortcut = {}) {
    QAction* a = make(name, caption, {}, shortcut);
    a->setEnabled(false);
    return a;
  };
  QAction* actCompile = later("actCompile", "Compile", "F9");
  QAction* actCompileprogram = later("actCompileprogram", "Compile+Program", "Ctrl+F9");
  QAction* acnProgram = later("acnProgram", "Program..", "Shift+F9");
  QAction* actCompileOptions = later("actCompileOptions", "Environment Options");
  QAction* acnEditPrefs = later("acnEditPrefs", "Editor Preferences");
  QAction* acnCalc = later("acnCalc", "Calculator");
  QAction* acnExplorer = later("acnExplorer", "Explore Active Jal File Folder ", "Ctrl+Alt+E");
  QAction* acnDosPrompt = later("acnDosPrompt", "Command Prompt", "Ctrl+Alt+D");
  QAction* acnTerminal = later("acnTerminal", "Comm. Terminal...", "Ctrl+Alt+T");
  QAction* acnASCII = later("acnASCII", "ASCII Chart", "Ctrl+Alt+A");
  QAction* acnBackUp = later("acnBackUp", "Backup/Zip Current Project Files", "Ctrl+Alt+B");
  QAction* acnStrToJALCMD = later("acnStrToJALCMD", "String To JAL Command", "Ctrl+Alt+J");
  QAction* acthelp = later("acthelp", "Help");
  QAction* actAbout = later("actAbout", "About");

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

void TfrmSecMain::DockVisibilityChanged(QDockWidget* dock, QAction* command, bool visible) {
  if (visible && !dock->property("laid_out").toBool()) {
    // First showing this run: the panel takes its stored size.
    dock->setProperty("laid_out", true);
    // After the layout placed it; sizing now would be undone by that.
    if (!restoring_) QTimer::singleShot(0, this, [this, dock] { ApplyDockSize(dock); });
  }
  // Only what the user does counts: not the window's own show, hide or close.
  if (restoring_ || shut_down_ || !isVisible() || isMinimized()) return;
  if (visible) {
    command->setChecked(true);
  } else {
    SaveDocking();
    command->setChecked(false);
  }
  acnCodeExplorer->setToolTip(acnCodeExplorer->isChecked() ? "Hide Code Explorer" : "Show Code Explorer");
  actShowCompResults->setToolTip(actShowCompResults->isChecked() ? "Hide Compile Results" : "Show Compile Results");
}

void TfrmSecMain::ToggleCodeExplorer() {
  // The action toggled its check mark already.
  frmCodeExplorer->setVisible(acnCodeExplorer->isChecked());
  acnCodeExplorer->setToolTip(acnCodeExplorer->isChecked() ? "Hide Code Explorer" : "Show Code Explorer");
}

void TfrmSecMain::ToggleCompResults() {
  frmCompileResult->setVisible(actShowCompResults->isChecked());
  actShowCompResults->setToolTip(actShowCompResults->isChecked() ? "Hide Compile Results" : "Show Compile Results");
}

// ---- Start-up ---------------------------------------------------------------

void TfrmSecMain::FirstShow(const QStringList& command_line) {
  if (first_shown_) return;
  first_shown_ = true;
  // Placement first, so the window appears where it was.
  RestoreFormStorage();
  if (!isVisible()) show();
  ApplyDockSizes();
  guarded(this, [&] { Commands->LoadHighlighterFiles(*Commands->SynJALSyn); });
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

void TfrmSecMain::RestoreFormStorage() {
  restoring_ = true;
  const base::Tini_document ini = storage_.load();
  const int left = read_form_integer(ini, main_section(), "Left", -1);
  const int top = read_form_integer(ini, main_section(), "Top", -1);
  const int width = read_form_integer(ini, main_section(), "Width", -1);
  const int height = read_form_integer(ini, main_section(), "Height", -1);
  if (width > 0 && height > 0) {
    if (left >= 0 && top >= 0) setGeometry(left, top, width, height);
    else resize(width, height);
  } else if (QScreen* s = screen()) {
    // First start: a size to work in, not the layout's minimum.
    setGeometry(default_window_placement(s->availableGeometry()));
  }
  if (read_form_integer(ini, main_section(), "WindowState", 0) == 2) setWindowState(Qt::WindowMaximized);

  statusBar()->setVisible(read_form_bool(ini, main_section(), keys::StatusBar_Visible, true));
  actViewStatusbar->setChecked(statusBar()->isVisible());
  acnCodeExplorer->setChecked(read_form_bool(ini, main_section(), keys::acnCodeExplorer_Checked, true));
  actShowCompResults->setChecked(read_form_bool(ini, main_section(), keys::actShowCompResults_Checked, false));
  acnCodeExplorer->setToolTip(acnCodeExplorer->isChecked() ? "Hide Code Explorer" : "Show Code Explorer");
  actShowCompResults->setToolTip(actShowCompResults->isChecked() ? "Hide Compile Results" : "Show Compile Results");

  Commands->RecentFiles().load(ini);
  LoadDocking();
  restoring_ = false;
}

void TfrmSecMain::LoadDocking() {
  const base::Tini_document ini = storage_.load();
  const auto flag = [&](const QString& key, bool def) { return read_form_bool(ini, main_section(), key, def); };
  if (flag(keys::LeftDockPanelVisible, true)) {
    addDockWidget(Qt::LeftDockWidgetArea, frmCodeExplorer);
    frmCodeExplorer->setVisible(acnCodeExplorer->isChecked());
  }
  if (flag(keys::RightDockPanelVisible, false)) {
    addDockWidget(Qt::RightDockWidgetArea, frmCodeExplorer);
    frmCodeExplorer->setVisible(acnCodeExplorer->isChecked());
  }
  if (flag(keys::BottomDockPanelVisible, true)) {
    addDockWidget(Qt::BottomDockWidgetArea, frmCompileResult);
    frmCompileResult->setVisible(actShowCompResults->isChecked());
  }
  if (flag(keys::TopDockPanelVisible, false)) {
    addDockWidget(Qt::TopDockWidgetArea, frmCompileResult);
    frmCompileResult->setVisible(actShowCompResults->isChecked());
  }
  ApplyDockSizes();
}

void TfrmSecMain::ApplyDockSizes() {
  ApplyDockSize(frmCodeExplorer);
  ApplyDockSize(frmCompileResult);
}

void TfrmSecMain::ApplyDockSize(QDockWidget* dock) {
  const base::Tini_document ini = storage_.load();
  const Qt::DockWidgetArea area = dockWidgetArea(dock);
  const bool horizontal = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
  const QString& key = area == Qt::LeftDockWidgetArea    ? keys::LeftDockPanelWidth
                       : area == Qt::RightDockWidgetArea ? keys::RightDockPanelWidth
                       : area == Qt::TopDockWidgetArea   ? keys::TopDockPanelHeight
                                                         : keys::BottomDockPanelHeight;
  if (horizontal) {
    const int width = dock_panel_width(read_form_integer(ini, main_section(), key, default_dock_width));
    dock->resize(width, dock->height());
    resizeDocks({dock}, {width}, Qt::Horizontal);
  } else {
    const int height = dock_panel_height(read_form_integer(ini, main_section(), key, default_dock_height));
    dock->resize(dock->width(), height);
    resizeDocks({dock}, {height}, Qt::Vertical);
  }
}

void TfrmSecMain::SaveDocking() {
  struct Tpanel {
    Qt::DockWidgetArea area;
    const QString& visible_key;
    const QString& size_key;
    bool horizontal;
  };
  const Tpanel panels[] = {
      {Qt::LeftDockWidgetArea, keys::LeftDockPanelVisible, keys::LeftDockPanelWidth, true},
      {Qt::RightDockWidgetArea, keys::RightDockPanelVisible, keys::RightDockPanelWidth, true},
      {Qt::TopDockWidgetArea, keys::TopDockPanelVisible, keys::TopDockPanelHeight, false},
      {Qt::BottomDockWidgetArea, keys::BottomDockPanelVisible, keys::BottomDockPanelHeight, false},
  };
  guarded(this, [&] {
    storage_.update([&](base::Tini_document& ini) {
      for (const Tpanel& p : panels) {
        QDockWidget* held = nullptr;
        int count = 0;
        for (QDockWidget* d : {static_cast<QDockWidget*>(frmCodeExplorer), static_cast<QDockWidget*>(frmCompileResult)})
          if (!d->isFloating() && dockWidgetArea(d) == p.area) {
            held = d;
            ++count;
          }
        if (count == 1) {
          // A window never laid out this run has no size of its own yet.
          if (held->property("laid_out").toBool())
            write_form_integer(ini, main_section(), p.size_key, p.horizontal ? held->width() : held->height());
          write_form_bool(ini, main_section(), p.visible_key, true);
        } else {
          write_form_bool(ini, main_section(), p.visible_key, false);
        }
      }
    });
  });
}

// ---- Documents --------------------------------------------------------------

TEditorTabSheet* TfrmSecMain::Sheet(int index) const {
  return qobject_cast<TEditorTabSheet*>(pctrlMain->widget(index));
}
int TfrmSecMain::SheetCount() const { return pctrlMain->count(); }

void TfrmSecMain::CreateDocumentTab() { EditorCollection->CreateTabSheet(pctrlMain); }

void TfrmSecMain::DoOpenFile(const QString& file_name) {
  QString name = file_name;
  std::optional<QByteArray> bytes;
  if (!name.isEmpty()) {
    name = QFileInfo(name).absoluteFilePath();
    // A device, a folder or a huge file would read without end or fill the memory, and lines the
    // control cannot lay out in a few seconds would keep it busy at every change. The bytes read
    // for the check are the ones the document opens with.
    if (const QString problem = document_problem(name, bytes); !problem.isEmpty()) {
      pqt::show_error(this, application_title(), problem);
      return;
    }
    Commands->RemoveRecentFile(name);
    if (EditorCollection->GetEditorCount() == 1) {
      const auto only = EditorCollection->GetEditor(0);
      if (is_startup_placeholder(1, only->GetFileName(), only->GetModified(), program_folder())) only->Close();
    }
    for (int i = EditorCollection->GetEditorCount() - 1; i >= 0; --i) {
      const auto doc = EditorCollection->GetEditor(i);
      // Names that differ in case are two files here.
      if (doc && doc->GetFileName() == name) {
        doc->Activate();
        RefreshCodeExplorer();
        return;
      }
    }
  }
  const int before = EditorCollection->GetEditorCount();
  const auto doc = EditorCollection->CreateTabSheet(pctrlMain);
  if (!doc || EditorCollection->GetEditorCount() == before) return;
  doc->OpenFile(name, std::move(bytes));
  doc->UpdateHighlighter();
  UpdateSetAsMainEnabled();
  RefreshCodeExplorer();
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

void TfrmSecMain::ActivateEditor() {
  UpdateMainCaption();
  auto* sheet = qobject_cast<TEditorTabSheet*>(pctrlMain->currentWidget());
  if (!sheet) return;
  const QString hint = sheet->Hint();
  for (int i = EditorCollection->GetEditorCount() - 1; i >= 0; --i) {
    const auto doc = EditorCollection->GetEditor(i);
    if (!doc || !document_matches_hint(doc->GetFileName(), hint)) continue;
    const TBufferCoord pos = doc->GetCaretPos();
    doc->Activate();
    doc->SetCaretPos(pos);
    if (!HasMainJALFile()) {
      SetMainJALFile(hint);
      UpdateSetAsMainEnabled();
    }
  }
}

QString TfrmSecMain::GetMainJALFIle() const {
  for (int i = 0; i < SheetCount(); ++i)
    if (TEditorTabSheet* s = Sheet(i); s && s->Highlighted()) return s->Hint();
  return {};
}

bool TfrmSecMain::HasMainJALFile() const {
  for (int i = 0; i < SheetCount(); ++i)
    if (TEditorTabSheet* s = Sheet(i); s && s->Highlighted()) return true;
  return false;
}

void TfrmSecMain::ClearMainJALFile() {
  for (int i = 0; i < SheetCount(); ++i)
    if (TEditorTabSheet* s = Sheet(i)) s->SetHighlighted(false);
}

void TfrmSecMain::SetMainJALFile(const QString& path) {
  ClearMainJALFile();
  for (int i = 0; i < SheetCount(); ++i) {
    TEditorTabSheet* s = Sheet(i);
    if (!s || s->Hint() != path) continue;
    s->SetHighlighted(true);
    guarded(this, [&] { storage_.WriteString(main_section(), keys::LastOpenFile, path); });
    return;
  }
}

void TfrmSecMain::UpdateSetAsMainEnabled() {
  acnSetAsMain->setEnabled(set_as_main_enabled(ActiveEditor != nullptr,
                                               ActiveEditor ? ActiveEditor->GetFileName() : QString(),
                                               GetMainJALFIle()));
}

bool TfrmSecMain::IsFileInTab(const QString& path) const {
  for (int i = 0; i < SheetCount(); ++i)
    if (TEditorTabSheet* s = Sheet(i); s && s->Hint() == path) return true;
  return false;
}

bool TfrmSecMain::AnyDocumentModified() const {
  for (int i = 0; i < EditorCollection->GetEditorCount(); ++i)
    if (const auto doc = EditorCollection->GetEditor(i); doc && doc->GetModified()) return true;
  return false;
}

QString TfrmSecMain::GetFullJALFilename(const QString& reference_file, const QString& name) const {
  return ::GetFullJALFilename(storage_.file_name(), reference_file, name);
}

void TfrmSecMain::UpdateMainCaption() {
  const auto doc = ActiveEditor;
  setWindowTitle(main_caption(doc != nullptr, doc ? doc->GetFileName() : QString(), doc && doc->GetModified()));
}

void TfrmSecMain::UpdateStatusBarPanels() {
  const auto doc = ActiveEditor;
  if (!doc) {
    for (int i = 0; i < 3; ++i) StatusPanels[size_t(i)]->clear();
    return;
  }
  const TBufferCoord pos = doc->GetCaretPos();
  StatusPanels[0]->setText(caret_panel_text(pos.Line, pos.Char));
  StatusPanels[1]->setText(doc->GetModified() ? QStringLiteral("Modified") : QString());
  StatusPanels[2]->setText(doc->GetEditorState());
}

void TfrmSecMain::UpdateActions() {
  if (shut_down_) return;
  Commands->UpdateActions();
  actFileCloseAll->setEnabled(EditorCollection && EditorCollection->GetEditorCount() > 0);
  actViewStatusbar->setChecked(statusBar()->isVisible());
  UpdateToolActions();
  UpdateStatusBarPanels();
  UpdateMainCaption();
}

void TfrmSecMain::RefreshCodeExplorer() {
  if (shut_down_) return;
  try {
    const int after = storage_.ReadInteger(keys::frmEditorPrefs, keys::rgExpCollapse_ItemIndex, 2);
    ActivateEditor();
    const auto doc = ActiveEditor;
    if (!doc) {
      frmCodeExplorer->ClearAll();
      return;
    }
    QTreeView* tree = frmCodeExplorer->tvCodeExplorer;
    tree->setUpdatesEnabled(false);
    frmCodeExplorer->SetSource(doc->GetExplorerSource());
    tree->setUpdatesEnabled(true);
    switch (explorer_after_refresh(after)) {
      case TExplorerAfterRefresh::Collapse: frmCodeExplorer->CollapseAll(); break;
      case TExplorerAfterRefresh::Expand: frmCodeExplorer->ExpandAll(); break;
      case TExplorerAfterRefresh::Leave: break;
    }
  } catch (...) {
    // A failed refresh keeps what the tree shows.
    frmCodeExplorer->tvCodeExplorer->setUpdatesEnabled(true);
  }
}

void TfrmSecMain::ExplorerEntryActivated(int root, const QString& text) {
  ActivateEditor();
  const auto doc = ActiveEditor;
  if (root == erIncludes) {
    const QString full = GetFullJALFilename(doc ? doc->GetFileName() : QString(), text + ".jal");
    if (!full.isEmpty() && QFileInfo::exists(full)) DoOpenFile(full);
    return;
  }
  if (doc) doc->GotoDeclaration(declaration_prefix(TExplorerRoot(root)) + text);
}

void TfrmSecMain::WMRefreshExplorer() { RefreshCodeExplorer(); }

void TfrmSecMain::WMOpenIncludeFile(const QString& file_name) {
  if (shut_down_) return;
  ActivateEditor();
  if (!ActiveEditor) return;
  const QString name = QFileInfo(file_name).fileName().contains(QLatin1Char('.')) ? file_name : file_name + ".jal";
  const QString full = GetFullJALFilename(GetMainJALFIle(), name);
  if (!full.isEmpty() && QFileInfo::exists(full)) DoOpenFile(full);
}

void TfrmSecMain::OpenRecentItem(const QString& caption) {
  const QString file = TRecentFiles::file_of_caption(caption);
  if (QFileInfo::exists(file)) DoOpenFile(file);
}

void TfrmSecMain::FileOpen() {
  QString folder;
  if (ActiveEditor && !ActiveEditor->GetFileName().isEmpty())
    folder = QFileInfo(ActiveEditor->GetFileName()).absolutePath();
  for (const QString& f : Commands->AskOpenFileNames(folder))
    if (QFileInfo::exists(f)) DoOpenFile(f);
}

void TfrmSecMain::FileCloseAll() {
  const QString main_file = GetMainJALFIle();
  for (int i = EditorCollection->GetEditorCount() - 1; i >= 1; --i)
    if (const auto doc = EditorCollection->GetEditor(i); doc && doc->GetFileName() != main_file) doc->Close();
  if (EditorCollection->GetEditorCount() == 1) EditorCollection->GetEditor(0)->Close();
}

void TfrmSecMain::ToggleLineNumbers() {
  ActivateEditor();
  const auto doc = ActiveEditor;
  if (!doc) {
    // The action toggled itself; without a document nothing changes.
    actViewLineNumbers->setChecked(!actViewLineNumbers->isChecked());
    return;
  }
  doc->SetGutterVisible(actViewLineNumbers->isChecked());
}

// ---- Close ------------------------------------------------------------------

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

void TfrmSecMain::SaveFormStorage() {
  guarded(this, [&] {
    storage_.update([&](base::Tini_document& ini) {
      // The inner area, restored as the inner area (setGeometry), never as the frame's place.
      const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
      write_form_integer(ini, main_section(), "Left", g.x());
      write_form_integer(ini, main_section(), "Top", g.y());
      write_form_integer(ini, main_section(), "Width", g.width());
      write_form_integer(ini, main_section(), "Height", g.height());
      write_form_integer(ini, main_section(), "WindowState", isMaximized() ? 2 : 0);
      write_form_bool(ini, main_section(), keys::StatusBar_Visible, statusBar()->isVisible());
      write_form_bool(ini, main_section(), keys::acnCodeExplorer_Checked, acnCodeExplorer->isChecked());
      write_form_bool(ini, main_section(), keys::actShowCompResults_Checked, actShowCompResults->isChecked());
    });
  });
  SaveDocking();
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
    guarded(this, [&] { storage_.update([&](base::Tini_document& ini) { Commands->RecentFiles().save(ini); }); });
  ActiveEditor.reset();
  ActiveEditCommands.reset();
  ActiveFileCommands.reset();
  ActiveSearchCommands.reset();
}
