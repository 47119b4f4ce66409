// The main window's tool bar, side panels, status bar and menus, and the
// View menu's items: the tool bar groups, the panels and the project manager.
#include "main_window.h"

#include "project_manager.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

void TForm_Benchora::build_tool_bar() {
  ToolBar = addToolBar("ToolBar");
  ToolBar->setObjectName("ToolBar");
  struct Tbutton {
    const char* name;
    const char* caption;
    const char* hint;
    void (TForm_Benchora::*slot)();
    bool toggle;
  };
  const Tbutton buttons[] = {
      {"knop_new", "New", "New file", &TForm_Benchora::knop_newClick, false},
      {"knop_open", "Open", "Open file", &TForm_Benchora::knop_openClick, false},
      {"knop_save", "Save", "Save file", &TForm_Benchora::knop_saveClick, false},
      {"PreviewBtn", "Overview", "Circuit Overview", &TForm_Benchora::PreviewBtnClick, false},
      {"PrintBtn", "Print", "Print", &TForm_Benchora::PrintBtnClick, false},
      {"sb_Corvix", "JAL", "", &TForm_Benchora::sb_CorvixClick, false},
      {"sb_BricxCC", "BricxCC", "Launch BricxCC", &TForm_Benchora::sb_BricxCCClick, false},
      {"sb_start", "Run", "Compile + Program + Run", &TForm_Benchora::sb_startClick, false},
      {"sb_single_step", "Step", "Single Step", &TForm_Benchora::sb_single_stepClick, false},
      {"sb_loop", "Loop", "Loop", &TForm_Benchora::sb_loopClick, false},
      {"sb_stop", "Stop", "Run", &TForm_Benchora::sb_stopClick, false},
      {"InfoBtn", "Help", "Program Help", &TForm_Benchora::Help_Program1Click, false},
      {"HelpBtn", "Sheets", "Data Sheets", &TForm_Benchora::help_DataSheets1Click, false},
      {"knop_rekenm", "Calc", "Start Calculator", &TForm_Benchora::knop_rekenmClick, true},
      {"sb_Corvix_connected", "PIC", "PIC connected to Corvix", &TForm_Benchora::sb_Corvix_connectedClick, true},
  };
  auto add = [this](const Tbutton& b) {
    auto* button = new QToolButton(ToolBar);
    button->setObjectName(b.name);
    button->setText(b.caption);
    button->setToolTip(b.hint);
    button->setAutoRaise(true);
    button->setCheckable(b.toggle);
    if (b.slot) connect(button, &QToolButton::clicked, this, b.slot);
    tool_items_[b.name] = ToolBar->addWidget(button);
    buttons_[b.name] = button;
  };
  for (const Tbutton& b : buttons) add(b);
  buttons_["sb_Corvix"]->setEnabled(false);
  buttons_["sb_BricxCC"]->setEnabled(false);
  ToolBar->addSeparator();
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (int k = 1; k <= 5; ++k) {
    auto* button = new QToolButton(ToolBar);
    const QString name = QString("sb_pic%1").arg(k);
    button->setObjectName(name);
    button->setText(QString::number(k));
    button->setToolTip(QString("PIC %1 active").arg(k));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setEnabled(false);
    group->addButton(button);
    tool_items_[name] = ToolBar->addWidget(button);
    buttons_[name] = button;
  }
  buttons_["sb_pic4"]->setChecked(true);
  Edit1 = new QLineEdit(ToolBar);
  Edit1->setObjectName("Edit1");
  Edit1->setReadOnly(true);
  Edit1->setMaximumWidth(80);
  tool_items_["Edit1"] = ToolBar->addWidget(Edit1);
  add({"sb_email", "Report", "Report a Problem", &TForm_Benchora::sb_emailClick, false});
  add({"SpeedButton1", "", "", &TForm_Benchora::SpeedButton1Click, false});
}

namespace {
// Stands in for a dock's title bar, which the side panels do not have. The
// empty layout gives it a size of 0 by 0; a bare widget has no size hint
// and would make the dock's minimum height negative.
QWidget* no_title_bar(QWidget* dock) {
  auto* bar = new QWidget(dock);
  auto* layout = new QVBoxLayout(bar);
  layout->setContentsMargins(0, 0, 0, 0);
  return bar;
}
}  // namespace

void TForm_Benchora::build_panels() {
  Panel_left = new QDockWidget("Panel_left", this);
  Panel_left->setObjectName("Panel_left");
  Panel_left->setFeatures(QDockWidget::NoDockWidgetFeatures);
  Panel_left->setTitleBarWidget(no_title_bar(Panel_left));
  Panel_left->setWidget(new QWidget(Panel_left));
  addDockWidget(Qt::LeftDockWidgetArea, Panel_left);
  Panel_right = new QDockWidget("Panel_right", this);
  Panel_right->setObjectName("Panel_right");
  Panel_right->setFeatures(QDockWidget::NoDockWidgetFeatures);
  Panel_right->setTitleBarWidget(no_title_bar(Panel_right));
  Memo1 = new QPlainTextEdit(Panel_right);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  // A partner may send without end: the log keeps its newest lines (which
  // also keeps no undo history of them).
  Memo1->setMaximumBlockCount(link_log_lines);
  Panel_right->setWidget(Memo1);
  addDockWidget(Qt::RightDockWidgetArea, Panel_right);
}

void TForm_Benchora::build_status_bar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("barStatus");
  const int widths[6] = {80, 100, 80, 80, 150, 50};
  for (int i = 0; i < 6; ++i) {
    status_panels_[i] = new QLabel(bar);
    status_panels_[i]->setObjectName(QString("barStatus_panel%1").arg(i));
    status_panels_[i]->setMinimumWidth(widths[i]);
    if (i == 0) status_panels_[i]->setAlignment(Qt::AlignCenter);
    bar->addWidget(status_panels_[i]);
  }
  status_panels_[1]->setText("freq=100000");
}

void TForm_Benchora::build_menus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("File1");
  auto add = [this](QMenu* menu, const char* name, const char* text, const QKeySequence& key,
                    void (TForm_Benchora::*slot)()) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add(file, "NewSimulation1", "New Simulation", QKeySequence("Ctrl+N"), &TForm_Benchora::knop_newClick);
  add(file, "Open1", "&Open...", QKeySequence("Ctrl+O"), &TForm_Benchora::knop_openClick);
  add(file, "Save1", "&Save", QKeySequence("Ctrl+S"), &TForm_Benchora::knop_saveClick);
  add(file, "SaveAs1", "Save &As...", QKeySequence(), &TForm_Benchora::SaveAs1Click);
  file->addSeparator();
  add(file, "SettingsGeneral1", "Settings General ...", QKeySequence(), &TForm_Benchora::SettingsGeneral1Click);
  add(file, "PrinterSetup1", "Printer Setup...", QKeySequence(), &TForm_Benchora::PrinterSetup1Click);
  add(file, "CircuitOverview1", "Circuit Overview ...", QKeySequence(), &TForm_Benchora::PreviewBtnClick);
  add(file, "Print1", "&Print...", QKeySequence("Ctrl+P"), &TForm_Benchora::PrintBtnClick);
  file->addSeparator();
  add(file, "Exit1", "E&xit", QKeySequence(), &TForm_Benchora::Exit1Click);

  QMenu* view = menuBar()->addMenu("&View");
  QMenu* bars = view->addMenu("&Toolbars");
  const char* texts[8] = {"File",       "Search",          "Compile",    "Help",
                          "Status bar", "Filename Header", "Left Panel", "Right Panel"};
  for (int i = 0; i < 8; ++i) {
    view_items_[i] = new QAction(texts[i], this);
    view_items_[i]->setObjectName(toolbar_items[i]);
    view_items_[i]->setCheckable(true);
    view_items_[i]->setChecked(true);
    connect(view_items_[i], &QAction::triggered, this, [this, i] { apply_view_item(i); });
  }
  for (int i = 0; i < 4; ++i) bars->addAction(view_items_[i]);
  view->addAction(view_items_[5]);
  ProjectOverview1 = add(view, "ProjectOverview1", "Project Overview", QKeySequence("F4"),
                         &TForm_Benchora::ProjectOverview1Click);
  ProjectOverview1->setCheckable(true);
  ProjectOverview1->setChecked(true);
  ProjectOverview1->installEventFilter(this);
  // Its ticked state is only stored.
  ShowTemplates1 = view->addAction("T&emplates");
  ShowTemplates1->setObjectName("ShowTemplates1");
  ShowTemplates1->setShortcut(QKeySequence("F9"));
  ShowTemplates1->setCheckable(true);
  view->addAction(view_items_[6]);
  view->addAction(view_items_[7]);
  view->addAction(view_items_[4]);

  QMenu* control = menuBar()->addMenu("&Control");
  add(control, "Run1", "&Run", QKeySequence("F5"), &TForm_Benchora::sb_startClick);
  add(control, "Stop1", "&Stop", QKeySequence("Ctrl+F5"), &TForm_Benchora::sb_stopClick);
  add(control, "Reset1", "Rese&t", QKeySequence("F8"), &TForm_Benchora::Reset1Click);
  add(control, "LaunchCorvix1", "Launch Corvix", QKeySequence(), &TForm_Benchora::sb_CorvixClick);
  LaunchBricxcc1 = add(control, "LaunchBricxcc1", "&Launch Bricxcc", QKeySequence(), &TForm_Benchora::sb_BricxCCClick);
  connect(control, &QMenu::aboutToShow, this, [this] { LaunchBricxcc1->setEnabled(circuit().rcx_count > 0); });
  QMenu* help = menuBar()->addMenu("&Help");
  add(help, "Help_Program1", "Program", QKeySequence(), &TForm_Benchora::Help_Program1Click);
  add(help, "help_DataSheets1", "Data Sheets", QKeySequence(), &TForm_Benchora::help_DataSheets1Click);
  add(help, "help_CorvixHomepage1", "Benchora Homepage", QKeySequence(), &TForm_Benchora::help_CorvixHomepage1Click);
  add(help, "About1", "&About...", QKeySequence(), &TForm_Benchora::AboutClick);
}

void TForm_Benchora::apply_view_item(int item) {
  const bool on = view_items_[item]->isChecked();
  auto show = [this](std::initializer_list<const char*> names, bool visible) {
    for (const char* n : names) tool_items_[n]->setVisible(visible);
  };
  switch (item) {
    case 0: show({"knop_new", "knop_open", "knop_save", "PreviewBtn", "PrintBtn"}, on); break;
    case 2: show({"sb_BricxCC", "sb_start", "sb_stop"}, on); break;
    case 3: show({"InfoBtn", "HelpBtn"}, on); break;
    case 4: statusBar()->setVisible(on); break;
    case 5: TabControl_files->setVisible(on); break;
    case 6: show_panel(Panel_left, settings_.panel_left, on); break;
    case 7: show_panel(Panel_right, settings_.panel_right, on); break;
    default: break;
  }
  if (item < 4) {
    bool any = false;
    for (int i = 0; i < 4; ++i) any = any || view_items_[i]->isChecked();
    ToolBar->setVisible(any);
  }
}

void TForm_Benchora::show_panel(QDockWidget* panel, int32_t& width, bool on) {
  // A hidden panel has no width of its own: it keeps the one it had when it
  // was last shown (or the stored one) and takes it again when shown.
  if (!on && panel->isVisible() && !restoring_view_) width = panel->width();
  panel->setVisible(on);
  if (on) resizeDocks({panel}, {width}, Qt::Horizontal);
}

void TForm_Benchora::ProjectOverview1Click() {
  guarded([&] {
    if (!project_manager_) return;
    const bool on = ProjectOverview1->isChecked();
    QWidget* holder = project_manager_->parentWidget();
    QDockWidget* dock = holder == Panel_left ? Panel_left : holder == Panel_right ? Panel_right : nullptr;
    project_manager_->setVisible(on);
    if (dock) dock->setVisible(on);
    if (on && !dock) {
      project_manager_->raise();
      project_manager_->activateWindow();
    }
  });
}

bool TForm_Benchora::eventFilter(QObject* watched, QEvent* event) {
  // F4 on a floating project manager that is shown but not in use brings it
  // to the front rather than hiding it; the menu item shows and hides it.
  if (watched == ProjectOverview1 && event->type() == QEvent::Shortcut && project_manager_ &&
      project_manager_->isWindow() && project_manager_->isVisible() &&
      QApplication::activeWindow() != project_manager_) {
    project_manager_->raise();
    project_manager_->activateWindow();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm_Benchora::project_overview_closed() { ProjectOverview1->setChecked(false); }
