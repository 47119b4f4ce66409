// The main window's frame: its parts made and freed, the idle update of the
// caption, the status bar and the commands, the code explorer's refresh and
// its jumps, and the line-number switch.

#include "main_window.h"

#include "code_explorer.h"
#include "commands_module.h"
#include "compile_results.h"
#include "edit_app_intfs.h"
#include "tool_commands.h"

#include "logic/main_window_rules.h"
#include "logic/program_folder.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

// Two triggers keep the window current. A tab change makes the front document active and refills
// the code explorer, and a 200 ms timer brings commands, status panels and caption up to date.
// Both do nothing once shut_down_ is set. The timer starts after the actions, panels and docks
// have been created, because UpdateActions uses them without checking for null.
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

// A window that was already shut down skips Shutdown here. The rest must follow this order, since
// ~QMainWindow would delete the remaining children only after this class's members are gone.
TfrmSecMain::~TfrmSecMain() {
  if (!shut_down_) Shutdown();
  // The docks go with the base class, after this window's own parts: their
  // hide must not reach this window's handlers then.
  for (QObject* dock : {static_cast<QObject*>(frmCodeExplorer), static_cast<QObject*>(frmCompileResult)})
    disconnect(dock, nullptr, this, nullptr);
  // Documents go before the module whose highlighter their lexers use.
  delete pctrlMain;
  // Deleting a child takes it off its parent's list, so the base class does not delete the page
  // control or this module a second time.
  delete Commands;
}

void TfrmSecMain::UpdateMainCaption() {
  const auto doc = ActiveEditor;
  setWindowTitle(main_caption(doc != nullptr, doc ? doc->GetFileName() : QString(), doc && doc->GetModified()));
}

void TfrmSecMain::UpdateStatusBarPanels() {
  const auto doc = ActiveEditor;
  if (!doc) {
    // Only the first three of the four panels describe the document; the fourth is left alone.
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
  // isVisible() is false while the window itself is hidden, so the mark is taken afresh on each
  // tick.
  actViewStatusbar->setChecked(statusBar()->isVisible());
  UpdateToolActions();
  UpdateStatusBarPanels();
  UpdateMainCaption();
}

void TfrmSecMain::RefreshCodeExplorer() {
  if (shut_down_) return;
  try {
    const int after = storage_.ReadInteger(keys::frmEditorPrefs, keys::rgExpCollapse_ItemIndex, 2);
    // Makes the document of the front tab the active one first, so that the tree is not filled
    // from the one active before.
    ActivateEditor();
    const auto doc = ActiveEditor;
    if (!doc) {
      frmCodeExplorer->ClearAll();
      return;
    }
    QTreeView* tree = frmCodeExplorer->tvCodeExplorer;
    // Painting is held while the tree is refilled. The catch below switches it on again too, or an
    // exception from here on would leave the tree frozen.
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

// An include entry "delay" is looked up as "delay.jal", starting from the active document's name,
// and is opened only if it exists. Entries under the other roots become a search text, prefix plus
// name, for the active document.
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
