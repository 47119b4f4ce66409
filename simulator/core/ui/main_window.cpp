#include "main_window.h"

#include "sim_file.h"
#include "about_box.h"
#include "calculator_form.h"
#include "changed_on_disk_box.h"
#include "circuit_overview.h"
#include "circuit_memo.h"
#include "doc_overview.h"
#include "msg_glob.h"
#include "new_device_window.h"
#include "preferences_form.h"
#include "project_manager.h"
#include "qt/link.h"
#include "qt/startup_probe.h"
#include "qt/window_fit.h"
#include "base/paths.h"
#include "base/settings_folder.h"
#include "device_factory.h"
#include "device_forms.h"
#include "guarded.h"
#include "nested_wait.h"
#include "pickers.h"
#include "pin_levels.h"
#include "printer.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QMessageBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

namespace {

const char* const caption_prefix = "Benchora (V0.8)  ";
const char* const open_filters = "Simulation Files (*.jss);;All files (*.*)";
// Height of the main window at the first start: a PIC window and its
// devices fit in the window area.
constexpr int first_start_height = 640;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The widget behind a device's window, or null when it has none.
QWidget* window_widget(Tdevice* d) { return d ? dynamic_cast<QWidget*>(d->window) : nullptr; }

}  // namespace

QString program_folder() {
  const QByteArray home = qgetenv("BENCHORA_HOME");
  QString folder = home.isEmpty() ? QCoreApplication::applicationDirPath()
                                  : QFileInfo(QString::fromLocal8Bit(home)).absoluteFilePath();
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

QString settings_folder() {
  return qs(base::settings_folder(program_folder().toStdString(), "benchora",
                                  {"benchora.ini", "calculator.txt", "devices.ini", "qzw_keywords.txt",
                                   "qzw_commands.txt", "qzw_constants.txt"}));
}

TForm_Benchora::TForm_Benchora(const QStringList& arguments, QWidget* parent, std::span<const Tdevice_kind> kinds)
    : QMainWindow(parent), run_(circuit()), kinds_(kinds), session_(circuit(), run_) {
  setObjectName("Form_Benchora");
  setWindowTitle("Benchora (V0.8)");
  // Names on the command line mean the folder the program was started in.
  for (const QString& a : arguments) arguments_ << QFileInfo(a).absoluteFilePath();
  set_host(&host_);
  install_pickers();

  simulation_frequency = 100000;
  simulation_dt = 1.0 / 100000;
  stop_request = true;
  scope_names_changed = true;
  app_directory = program_folder().toStdString();
  settings_directory = settings_folder().toStdString();

  mdi_ = new QMdiArea(this);
  mdi_->setObjectName("MDIArea");
  TabControl_files = new QTabBar(this);
  TabControl_files->setObjectName("TabControl_files");
  auto* centre = new QWidget(this);
  auto* layout = new QVBoxLayout(centre);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(TabControl_files);
  // A hidden panel that SpeedButton1 shows with its figure.
  Panel1 = new QWidget(centre);
  Panel1->setObjectName("Panel1");
  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(220, 190);
  (new QVBoxLayout(Panel1))->addWidget(Image1);
  Panel1->hide();
  layout->addWidget(Panel1);
  layout->addWidget(mdi_, 1);
  setCentralWidget(centre);
  build_tool_bar();
  build_panels();
  build_status_bar();
  build_menus();

  host_.on_frequency = [this](const std::string& t) { status_panels_[1]->setText(qs(t)); };
  host_.on_elapsed = [this](const std::string& t) { Edit1->setText(qs(t)); };
  // The scope samples every tick and keeps its sections in the circuit file.
  run_.set_scope(&scope_);
  session_.set_scope(&scope_);
  session_.set_scope_sections(&scope_);
  session_.create_device = [this](int32_t type) { return create_device(type); };
  session_.on_circuit_changed = [this] {
    attach_device_windows();
    fill_execute_tree();
    fill_device_tabs();
    update_processor_buttons();
  };
  session_.on_file_named = [this](const std::string& f) { file_named(f); };
  session_.before_losing_changes = [this] { ask_before_losing_changes(); };
  session_.ask_changed_on_disk = [this](bool closing) {
    return ask_changed_on_disk(this, qs(session_.current_file), closing, [this] { return choose_save_name(); });
  };
  run_.on_close = [this] { close(); };
  run_.on_delete = [this](int32_t i, bool restart) {
    session_.delete_device(i, restart);
    update_pic_buttons();
  };

  connect(TabControl_files, &QTabBar::currentChanged, this, [this](int tab) {
    guarded([&] {
      if (tab < 0) return;
      Tdevice* d = circuit().device(TabControl_files->tabData(tab).toInt());
      if (d && focus_device(*d)) return;
      QWidget* w = window_widget(d);
      if (!d || !w) return;
      for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub != w && sub->widget() != w) continue;
        if (sub->isMinimized()) sub->showNormal();
        mdi_->setActiveSubWindow(sub);
      }
    });
  });

  Timer_stop = new QTimer(this);
  Timer_stop->setObjectName("Timer_stop");
  Timer_stop->setInterval(100);
  connect(Timer_stop, &QTimer::timeout, this, [this] {
    // A box ended by a close may still be unwinding its loop, with its
    // caller at work: its tick may come inside that loop. Wait until the
    // loop has returned (or, should the box have run no loop of its own,
    // a few ticks).
    if (close_loop_level_ > 0) {
      if (QThread::currentThread()->loopLevel() >= close_loop_level_ && ++close_waits_ < 20) return;
      close_loop_level_ = 0;
    }
    guarded([&] { run_.timer_stop_step(); });
  });
  Timer_stop->start();
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, [this] { guarded([&] { run_.timer1_step(); }); });
  Timer1->start();
  build_link();
  resize(687, 426);
  // What the first picture does not need.
  pqt::after_first_paint(*this, [this] {
    link_endpoint();
    make_startup_windows();
  });
}

TForm_Benchora::~TForm_Benchora() {
  if (!closed_) circuit().free_devices();
  settings_directory.clear();
  set_peer_link(nullptr);
  link_endpoint_.reset();
  set_host(nullptr);
}

void TForm_Benchora::guarded(const std::function<void()>& work) { run_guarded(work); }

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

void TForm_Benchora::set_project_manager(Tform_include_tree* form) {
  project_manager_ = form;
  TreeView_execute = form ? form->findChild<QTreeWidget*>("TreeView_execute") : nullptr;
  TreeView_available = form ? form->findChild<QTreeWidget*>("TreeView_available") : nullptr;
}

QString TForm_Benchora::settings_path() const { return settings_folder() + "benchora.ini"; }

void TForm_Benchora::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (first_activation_) QTimer::singleShot(0, this, [this] { activated(); });
}

void TForm_Benchora::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) activated();
}

void TForm_Benchora::activated() {
  guarded([&] {
    if (first_activation_) {
      first_activate();
      raise();
      if (project_manager_ && project_manager_->isWindow() && project_manager_->isVisible()) project_manager_->raise();
    }
    if (closing_down) return;
    QMdiSubWindow* front = mdi_->activeSubWindow();
    if (front) device_window_activated(front->widget());
  });
}

void TForm_Benchora::first_activate() {
  first_activation_ = false;
  base::Tini_document doc;
  std::string error;
  if (auto text = base::read_file(settings_path().toStdString(), &error)) doc.parse(*text);
  else if (QFileInfo::exists(settings_path()))
    host().show_message("The settings file \"" + settings_path().toStdString() + "\" could not be read: " + error);
  settings_ = read_settings(doc);
  const Tplacement& p = settings_.main_form;
  const bool placed_before = doc.value_exists("Main form", "width");
  if (placed_before) {
    pqt::place_window(*this, QRect(p.left, p.top, p.width, p.height));
  } else {
    // The first start: wide enough for the whole tool bar and tall enough
    // for a PIC window beside its devices, at the screen's top left.
    const QRect area = pqt::available_area(geometry());
    pqt::place_window(*this, QRect(area.left(), area.top(), std::max(p.width, ToolBar->sizeHint().width() + 16),
                                   std::max(p.height, first_start_height)));
  }
  ProjectOverview1->setChecked(settings_.form_projectmanager);
  if (stored_dock()) make_startup_windows();
  apply_startup_window_settings();
  startup_settings_applied_ = true;
  std::string file = settings_.circuit;
  if (!arguments_.isEmpty()) file = base::change_extension(arguments_.front().toStdString(), ".jss");
  if (!file_name_fits_settings(file)) file.clear();
  session_.current_file = file;
  restoring_view_ = true;
  for (int i = 0; i < 8; ++i) {
    view_items_[i]->setChecked(!settings_.toolbars[size_t(i)]);
    view_items_[i]->trigger();
  }
  restoring_view_ = false;
  load_catalogue();
  if (!file.empty()) session_.load_simulation();
  else session_.refresh_circuit();
  place_scope_beside();
  // BENCHORA_RUN_TICKS=N, for measuring the window's speed: once the window
  // is up, run N ticks as Run does, print the ticks and the run's
  // milliseconds (as Edit1 shows them) and the part of them spent on the
  // windows' events on stdout, and close.
  if (const qulonglong ticks = qEnvironmentVariable("BENCHORA_RUN_TICKS").toULongLong(); ticks > 0) {
    QTimer::singleShot(0, this, [this, ticks] {
      // The windows are made and drawn first, as they are when a user
      // presses Run.
      make_startup_windows();
      QCoreApplication::processEvents();
      const uint64_t first = tick_count;
      const qint64 events_before = host_.events_ns();
      run_.stop_at_tick = tick_count + ticks;
      sb_startClick();
      run_.stop_at_tick = UINT64_MAX;
      std::printf("ticks=%llu\nelapsed_ms=%s\nevents_ms=%.1f\n", static_cast<unsigned long long>(tick_count - first),
                  Edit1->text().toUtf8().constData(), double(host_.events_ns() - events_before) / 1e6);
      std::fflush(stdout);
      close();
    });
  }
  pqt::report_startup_at_next_paint(*this, "BENCHORA_STARTUP_PROBE");
}

QDockWidget* TForm_Benchora::stored_dock() const {
  return settings_.dock_projectmanager == "Panel_left"    ? Panel_left
         : settings_.dock_projectmanager == "Panel_right" ? Panel_right
                                                          : nullptr;
}

void TForm_Benchora::apply_startup_window_settings() {
  if (preferences_)
    preferences_->set_general(settings_.cb_projectmanager_stay_on_top, settings_.cb_projectmanager_shortnames,
                              settings_.rg_outlook);
  if (project_manager_) {
    QDockWidget* dock = stored_dock();
    // Hidden or not, a docked project manager stays in its panel: F4 shows it
    // there, and the next close stores that panel again.
    if (dock) {
      project_manager_->setWindowFlags(Qt::Widget);
      dock->setWidget(project_manager_);
    }
    project_manager_->setVisible(settings_.form_projectmanager);
    project_manager_->set_files(settings_.simulation_files);
  }
  if (memo_) {
    const Tplacement& o = settings_.overview_form;
    pqt::place_window(*memo_, QRect(o.left, o.top, o.width, o.height));
  }
}

void TForm_Benchora::place_scope_beside() {
  // Rather than over this window, when the screen has room.
  if (!scope_window_) return;
  const QRect frame = scope_window_->frameGeometry();
  const QRect moved = pqt::beside(frame, frameGeometry(), pqt::available_area(frameGeometry()));
  if (moved != frame) scope_window_->move(moved.topLeft());
}

void TForm_Benchora::make_startup_windows_when_drawn(std::function<void()> make) {
  make_startup_windows_ = std::move(make);
}

void TForm_Benchora::make_startup_windows() {
  if (!make_startup_windows_ || closing_down) return;
  guarded(std::exchange(make_startup_windows_, {}));
}

void TForm_Benchora::startup_windows_made() {
  // Made before: the first activation gives them their settings.
  if (!startup_settings_applied_) return;
  guarded([&] {
    apply_startup_window_settings();
    fill_catalogue_tree();
    fill_execute_tree();
    place_scope_beside();
  });
}

void TForm_Benchora::load_catalogue() {
  catalogue_ = ::load_catalogue(user_file("devices.ini"));
  if (!catalogue_.problem.empty()) host().show_message(catalogue_.problem);
  fill_catalogue_tree();
}

void TForm_Benchora::fill_catalogue_tree() {
  if (!TreeView_available) return;
  TreeView_available->clear();
  auto* root = new QTreeWidgetItem(TreeView_available, QStringList(qs(catalogue_.root.name)));
  std::function<void(QTreeWidgetItem*, const Tcatalogue_node&)> add = [&](QTreeWidgetItem* item,
                                                                          const Tcatalogue_node& node) {
    for (const Tcatalogue_node& child : node.children)
      add(new QTreeWidgetItem(item, QStringList(qs(child.name))), child);
  };
  add(root, catalogue_.root);
  root->setExpanded(true);
}

bool TForm_Benchora::create_device(int32_t type) {
  const int32_t before = circuit().pic_count;
  const bool created = ::create_device(circuit(), type, kinds_);
  if (created && circuit().pic_count > before) update_pic_buttons();
  if (created) update_processor_buttons();
  return created;
}

void TForm_Benchora::add_log_line(const QString& line) { Memo1->appendPlainText(line); }

void TForm_Benchora::insert_device(int32_t type) {
  const bool created = create_device(type);
  refresh_circuit();
  if (created) guarded([&] { place_new_device_window(*this, *circuit().devices[size_t(circuit().device_count)]); });
}

void TForm_Benchora::refresh_circuit() {
  guarded([&] { session_.refresh_circuit(); });
}

void TForm_Benchora::attach_device_windows() {
  Tcircuit& c = circuit();
  for (int32_t i = 1; i <= c.device_count; ++i)
    if (!c.devices[i]->window->exists()) make_device_form(*c.devices[i], *mdi_);
}

void TForm_Benchora::fill_execute_tree() {
  if (!TreeView_execute) return;
  TreeView_execute->clear();
  QTreeWidgetItem* roots[3];
  roots[speed_static] = new QTreeWidgetItem(TreeView_execute, QStringList("Static Devices"));
  roots[speed_fast] = new QTreeWidgetItem(TreeView_execute, QStringList("Fast Devices"));
  roots[speed_slow] = new QTreeWidgetItem(TreeView_execute, QStringList("Slow Devices"));
  const Tcircuit& c = circuit();
  for (int32_t i = 1; i <= c.device_count; ++i) {
    const Tdevice& d = *c.devices[i];
    auto* item = new QTreeWidgetItem(roots[d.speed <= speed_static ? int(d.speed) : int(speed_fast)],
                                     QStringList(qs(d.name + " (" + std::to_string(d.index) + ")")));
    item->setData(0, Qt::UserRole, d.index);
  }
  TreeView_execute->expandAll();
}

void TForm_Benchora::fill_device_tabs() {
  const QSignalBlocker block(TabControl_files);
  while (TabControl_files->count() > 0) TabControl_files->removeTab(0);
  const Tcircuit& c = circuit();
  for (int32_t i = 1; i <= c.device_count; ++i) {
    const Tdevice& d = *c.devices[i];
    const int tab = TabControl_files->addTab(qs(d.name + " (" + std::to_string(d.index) + ")"));
    if (d.window->exists()) TabControl_files->setTabData(tab, d.index);
  }
}

void TForm_Benchora::update_pic_buttons() {
  const int32_t n = circuit().pic_count;
  for (int k = 1; k <= 5; ++k) buttons_[QString("sb_pic%1").arg(k)]->setEnabled(n >= k);
  if (n == 1) buttons_["sb_pic1"]->setChecked(true);
}

void TForm_Benchora::update_processor_buttons() {
  buttons_["sb_Corvix"]->setEnabled(circuit().pic_count > 0);
  buttons_["sb_BricxCC"]->setEnabled(circuit().rcx_count > 0);
}

void TForm_Benchora::device_window_activated(QWidget* window) {
  if (!window) return;
  for (int tab = 0; tab < TabControl_files->count(); ++tab) {
    const QVariant data = TabControl_files->tabData(tab);
    if (!data.isValid()) continue;
    QWidget* w = window_widget(circuit().device(data.toInt()));
    if (w && (w == window || w->parentWidget() == window || window->parentWidget() == w)) {
      const QSignalBlocker block(TabControl_files);
      TabControl_files->setCurrentIndex(tab);
      return;
    }
  }
}

void TForm_Benchora::select_tab_of_device(int32_t index) {
  for (int tab = 0; tab < TabControl_files->count(); ++tab) {
    const QVariant data = TabControl_files->tabData(tab);
    if (data.isValid() && data.toInt() == index) {
      // Only the user's own tab change brings the device's window forward.
      const QSignalBlocker block(TabControl_files);
      TabControl_files->setCurrentIndex(tab);
      return;
    }
  }
}

void TForm_Benchora::connect_input(tio_pin& pin, int32_t d, int32_t p) {
  guarded([&] { session_.connect_input(pin, d, p); });
}

void TForm_Benchora::link_input_by_name(Tdevice& device, int32_t pin, int32_t m, const std::string& name) {
  guarded([&] { session_.link_input_by_name(device, pin, m, name); });
}

void TForm_Benchora::request_delete_device(int32_t index) {
  guarded([&] { session_.request_delete_device(index); });
}

void TForm_Benchora::file_named(const std::string& file) {
  setWindowTitle(caption_prefix + qs(base::file_name_of(file)));
  const std::string stored = relative_path(file);
  if (project_manager_) {
    project_manager_->add_or_select(stored);
    return;
  }
  // Stored entries may use "\" between folders.
  for (const std::string& entry : settings_.simulation_files)
    if (base::to_slashes(entry) == stored) return;
  settings_.simulation_files.push_back(stored);
}

void TForm_Benchora::sb_startClick() {
  guarded([&] { run_.sb_startClick(); });
}
void TForm_Benchora::sb_single_stepClick() {
  guarded([&] { run_.sb_single_stepClick(); });
}
void TForm_Benchora::sb_loopClick() {
  guarded([&] { run_.sb_loopClick(); });
}
void TForm_Benchora::sb_stopClick() {
  guarded([&] { run_.sb_stopClick(); });
}

void TForm_Benchora::open_file(const QString& name) {
  guarded([&] { session_.open_file(name.toStdString()); });
}

void TForm_Benchora::choose_and_open(const QString& name) {
  if (Tqt_host::noninteractive()) return;
  const QString current = qs(session_.current_file);
  QFileDialog dialog(this, "Open", current.isEmpty() ? program_folder() : QFileInfo(current).absolutePath());
  dialog.setObjectName("OpenDialog1");
  dialog.setNameFilter(open_filters);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix("jss");
  if (!name.isEmpty()) dialog.selectFile(QFileInfo(name).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  open_file(dialog.selectedFiles().front());
}

void TForm_Benchora::knop_newClick() {
  guarded([&] { choose_and_open(QString()); });
}
void TForm_Benchora::knop_openClick() {
  guarded([&] { choose_and_open(qs(session_.current_file)); });
}
void TForm_Benchora::knop_saveClick() {
  guarded([&] { session_.save_simulation(true); });
}

QString TForm_Benchora::choose_save_name() {
  if (Tqt_host::noninteractive()) return {};
  const QString current = qs(session_.current_file);
  QFileDialog dialog(this, "Save Current File",
                     current.isEmpty() ? program_folder() : QFileInfo(current).absolutePath());
  dialog.setObjectName("SaveDialog1");
  dialog.setNameFilter("Simulation Files (*.jss);;All files (*)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("jss");
  if (!current.isEmpty()) dialog.selectFile(QFileInfo(current).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void TForm_Benchora::SaveAs1Click() {
  guarded([&] {
    const QString name = choose_save_name();
    if (!name.isEmpty()) session_.save_as(name.toStdString());
  });
}

void TForm_Benchora::ask_before_losing_changes() {
  while (session_.unsaved_changes() && !Tqt_host::noninteractive()) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    "The simulation file \"" + qs(session_.current_file) +
                        "\" was not read as a whole and is not rewritten automatically; the circuit has changed "
                        "since.\nSave it under another name, overwrite the file with the circuit as it is now, or "
                        "discard the changes?",
                    QMessageBox::Save | QMessageBox::Discard, this);
    box.setObjectName("Box_read_in_part");
    box.button(QMessageBox::Save)->setText("Save As...");
    QPushButton* overwrite = box.addButton("Overwrite", QMessageBox::DestructiveRole);
    box.setEscapeButton(QMessageBox::Discard);
    box.setDefaultButton(QMessageBox::Save);
    box.exec();
    if (box.clickedButton() == overwrite) {
      session_.save_simulation(true);
    } else if (box.clickedButton() == box.button(QMessageBox::Save)) {
      const QString name = choose_save_name();
      if (!name.isEmpty()) session_.save_as(name.toStdString());
    } else {
      return;
    }
  }
}

void TForm_Benchora::Exit1Click() { close(); }

void TForm_Benchora::AboutClick() {
  guarded([&] {
    TAboutBox box(this);
    if (QScreen* s = screen()) box.move(s->availableGeometry().center() - box.rect().center());
    box.exec();
  });
}

void TForm_Benchora::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  mdi_->tileSubWindows();
}

void TForm_Benchora::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  // Goodbye at every close request.
  if (link_endpoint_) link_endpoint_->broadcast(InterProgramMessageId, link_.own_window, link_goodbye);
  if (!closing_down) {
    if (circuit().rcx_count > 0 && link_.peer_linked)
      link_.post_logged(link_.peer_window, link_peer_goodbye, link_.own_window);
    if (circuit().pic_count > 0 && link_.ide_linked && link_endpoint_)
      link_endpoint()->post(link_.ide_window, InterProgramMessageId, 0, link_goodbye);
    closing_down = true;
    stop_request = true;
    run_.pending_action = action_close;
    run_.timer_stop_enabled = true;
  }
  // A modal box or dialog runs a nested loop inside code that is still at
  // work (a file being read, a command, a run); closing now would free the
  // circuit under it, and a run would wait for the box forever. The box is
  // ended and Timer_stop closes the window once that code has returned.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    run_.pending_action = action_close;
    run_.timer_stop_enabled = true;
    close_loop_level_ = QThread::currentThread()->loopLevel();
    close_waits_ = 0;
    modal->close();
    event->ignore();
    return;
  }
  // During a run the close waits: the loop ends at its next check and
  // Timer_stop closes the window again.
  if (simulation_running) {
    event->ignore();
    return;
  }
  finish_close();
  event->accept();
}

void TForm_Benchora::finish_close() {
  closed_ = true;
  run_.timer_stop_enabled = false;
  // A window that never came up has read no settings and no circuit:
  // writing them would only replace what the files hold with defaults.
  if (!first_activation_) {
    guarded([&] { session_.close(); });
    guarded([&] { save_settings(); });
  }
  if (on_closed) on_closed();
}

void TForm_Benchora::save_settings() {
  settings_.circuit = session_.current_file;
  const QRect g = geometry();
  settings_.main_form = {g.left(), g.top(), g.width(), g.height()};
  const bool docked_left = project_manager_ && project_manager_->parentWidget() == Panel_left;
  const bool docked_right = project_manager_ && project_manager_->parentWidget() == Panel_right;
  settings_.dock_projectmanager = docked_left ? "Panel_left" : docked_right ? "Panel_right" : "";
  settings_.form_projectmanager = ProjectOverview1->isChecked();
  settings_.form_templates = ShowTemplates1->isChecked();
  if (project_manager_) settings_.simulation_files = project_manager_->files();
  if (preferences_) {
    settings_.cb_projectmanager_stay_on_top = preferences_->stay_on_top();
    settings_.cb_projectmanager_shortnames = preferences_->short_names();
    settings_.rg_outlook = preferences_->outlook();
  }
  if (memo_) {
    const QRect o = memo_->geometry();
    settings_.overview_form = {o.left(), o.top(), o.width(), o.height()};
  }
  // Names of files that are not there (a mistyped argument, a circuit that
  // was never written) are not kept for the next start.
  const auto missing = [](const std::string& name) { return !QFileInfo(qs(absolute_path(name))).isFile(); };
  if (!settings_.circuit.empty() && missing(settings_.circuit)) settings_.circuit.clear();
  std::erase_if(settings_.simulation_files, missing);
  for (int i = 0; i < 8; ++i) settings_.toolbars[size_t(i)] = view_items_[i]->isChecked();
  if (Panel_left->isVisible()) settings_.panel_left = Panel_left->width();
  if (Panel_right->isVisible()) settings_.panel_right = Panel_right->width();
  const std::string path = settings_path().toStdString();
  try {
    base::Tini_file(path).update([this](base::Tini_document& doc) { write_settings(doc, settings_); });
  } catch (const std::exception& e) {
    host().show_message("The settings file \"" + path + "\" could not be written:\n" + e.what());
  }
}

// ---- the windows created after this one ----

void TForm_Benchora::set_circuit_memo(TForm_memo* form) {
  memo_ = form;
  if (memo_) memo_->set_printer([this] { return printer(); });
}

void TForm_Benchora::set_calculator(Tform_calculator* form) {
  calculator_ = form;
  if (calculator_) calculator_->on_closed = [this] { buttons_["knop_rekenm"]->setChecked(false); };
}

Tpreferences TForm_Benchora::preferences() {
  // What the user stored, also when asked before the window was made.
  make_startup_windows();
  return preferences_ ? preferences_->values() : Tpreferences{};
}

int32_t TForm_Benchora::selected_pic() const {
  for (int k = 1; k <= 5; ++k)
    if (buttons_.at(QString("sb_pic%1").arg(k))->isChecked()) return k;
  return 0;
}

// ---- the link ----

pqt::Ilink_endpoint* TForm_Benchora::link_endpoint() {
  if (link_endpoint_) return link_endpoint_.get();
  link_endpoint_ = pqt::make_link_endpoint();
  link_.own_window = link_endpoint_->handle();
  if (!link_endpoint_->problem().isEmpty()) Memo1->appendPlainText(link_endpoint_->problem());
  link_endpoint_->on_message = [this](const pqt::Tlink_message& m) { link_message(m); };
  // Hello to every window of the desktop's programs.
  link_endpoint_->broadcast(InterProgramMessageId, link_.own_window, link_hello);
  return link_endpoint_.get();
}

void TForm_Benchora::build_link() {
  register_inter_program_message();
  link_.post = [this](uint32_t target, int32_t code, uint32_t w) {
    return link_endpoint()->post(target, InterProgramMessageId, w, code);
  };
  link_.log = [this](const std::string& line) { Memo1->appendPlainText(qs(line)); };
  link_.show_ide_linked = [this](bool down) {
    QToolButton* b = buttons_["sb_Corvix_connected"];
    const QSignalBlocker block(b);
    b->setChecked(down);
  };
  // Closing frees the circuit: never inside the handler that asked for it.
  link_.close_program = [this] { QTimer::singleShot(0, this, [this] { close(); }); };
  link_.bring_to_front = [this] {
    raise();
    activateWindow();
  };
  link_.select_tab = [this](int32_t d) { select_tab_of_device(d); };
  link_.pick_source = [this](int32_t d, int32_t p) {
    int32_t sd = -1, sp = -1;
    pin_source(d, p, sd, sp);
    tio_pin* pin = circuit().pin_of(d, p);
    if (!pin) return;
    select_source(*pin, sd, sp);
    // The pin may have gone while the picker was open.
    if (sd != -2 && circuit().pin_of(d, p) == pin) connect_input(*pin, sd, sp);
  };
  link_.selected_pic = [this] { return selected_pic(); };
  link_.hand_hex_file = [](int32_t k, const std::string& file) {
    if (Iprogram_device* pic = circuit().pic_program(k)) pic->take_program_file(file);
  };
  link_.rcx_program_folder = [this] { return base::folder_of(absolute_path(preferences().edit_bricxcc)); };
  link_.download = [this](const std::string& file) { run_.request_download(file); };
  link_.unreadable = [this](const std::string& file) { Memo1->appendPlainText(qs(file) + " could not be read"); };
  run_.on_download = [this](const std::string& file) {
    if (Ilink_rcx* brick = link_.brick(1)) brick->load_program_file(file);
  };
  // The bricks' replies reach the partner through it.
  set_peer_link(&link_);
}

void TForm_Benchora::link_message(const pqt::Tlink_message& m) {
  if (m.message != InterProgramMessageId) return;
  guarded([&] { link_.handle(m.lparam, m.wparam); });
}

bool TForm_Benchora::launch(const QString& program, const QString& parameters, bool wait, const std::string& setting) {
  const std::string where = " The program is set in " + setting + ".";
  if (program.trimmed().isEmpty()) {
    host().show_message("No program to start is set." + where);
    return false;
  }
  // A name without a folder is looked for on the PATH.
  const bool exists = program.contains('/') ? QFileInfo(program).isFile()
                                            : !QStandardPaths::findExecutable(program.trimmed()).isEmpty();
  if (!exists) {
    host().show_message("Could not start \"" + program.toStdString() + "\": there is no such program." + where);
    return false;
  }
  ExecFile1.CommandLine = program;
  ExecFile1.Parameters = parameters;
  ExecFile1.Wait = wait;
  ExecFile1.WaitStyle = pqt::TWaitStyle::wSuspend;
  ExecFile1.Associate = false;
  if (ExecFile1.Execute()) return true;
  const QString reason = ExecFile1.error_text();
  host().show_message("Could not start \"" + program.toStdString() + "\"" +
                      (reason.isEmpty() ? std::string() : ":\n" + reason.toStdString()) + "." + where);
  return false;
}

void TForm_Benchora::sb_CorvixClick() {
  guarded([&] {
    if (simulation_running) run_.sb_stopClick();
    const int32_t k = selected_pic();
    std::string hex;
    if (const Iprogram_device* pic = circuit().pic_program(k)) hex = pic->program_file();
    const Tpreferences p = preferences();
    if (link_.ide_linked) {
      const std::string hand_off = base::change_extension(absolute_path(p.Edit_Corvix), ".hfn");
      base::write_file_atomic(hand_off, hex + "\n");
      link_endpoint()->post(link_.ide_window, InterProgramMessageId, 0, link_hex_written);
      return;
    }
    // The hex file is one argument, whatever it holds (a quote in it is
    // written as three).
    QString argument = qs(hex);
    if (!argument.isEmpty()) argument = "\"" + argument.replace("\"", "\"\"\"") + "\"";
    launch(qs(program_to_start(p.Edit_Corvix)), argument, false,
           "File > Settings General ..., page \"Corvix\", field \"Corvix (including full path)\"");
  });
}

void TForm_Benchora::sb_Corvix_connectedClick() {
  guarded([&] {
    QToolButton* button = buttons_["sb_Corvix_connected"];
    if (button->isChecked()) {
      if (link_.ide_linked) return;
      link_endpoint()->broadcast(InterProgramMessageId, link_.own_window, link_hello);
      wait_processing_events(1000, [this] { return link_.ide_linked; });
      if (link_.ide_linked) return;
      sb_CorvixClick();
      wait_processing_events(1000, [this] { return link_.ide_linked; });
      link_endpoint()->broadcast(InterProgramMessageId, link_.own_window, link_hello);
      // The button shows the link: nobody answered (yet), so it is up; a
      // late answer presses it again.
      if (!link_.ide_linked) link_.show_ide_linked(false);
    } else if (link_.ide_linked) {
      // The button follows the partner's answer (1202).
      link_endpoint()->post(link_.ide_window, InterProgramMessageId, 0, link_goodbye);
    }
  });
}

void TForm_Benchora::sb_BricxCCClick() {
  guarded([&] {
    const Tpreferences p = preferences();
    // A name relative to the program folder means that folder, as for the
    // other programs, whatever folder this program was started in.
    launch(qs(program_to_start(p.edit_bricxcc)), qs(p.edit_bricxCC_pars), false,
           "File > Settings General ..., page \"RCX\", field \"BricxCC (including full path)\"");
  });
}

void TForm_Benchora::Reset1Click() {
  guarded([&] {
    const Tpreferences p = preferences();
    const bool wait = p.cb_wait_until_runned;
    showMinimized();
    // Parameters keep their case: file names here are case-sensitive.
    launch(qs(program_to_start(p.Edit_progrun)), qs(p.Edit_parsrun).trimmed(), wait,
           "the key \"Edit_progrun\" of the section \"Programmer\" in " + settings_path().toStdString());
    showNormal();
    activateWindow();
    raise();
  });
}

// ---- other commands ----

void TForm_Benchora::SettingsGeneral1Click() {
  guarded([&] {
    if (preferences_) preferences_->show_modal();
  });
}

// Made at its first use: finding the printers loads the print system, which start-up need not wait for.
Iprinter* TForm_Benchora::printer() {
  if (!printer_tried_) {
    printer_tried_ = true;
    QString problem;
    printer_ = make_printer(true, &problem);
    if (!printer_) host().show_message(problem.toStdString());
  }
  return printer_.get();
}

void TForm_Benchora::PrinterSetup1Click() {
  guarded([&] {
    if (Tqt_host::noninteractive()) return;
    if (Iprinter* p = printer()) p->choose(this, "PrinterSetupDialog1");
  });
}

void TForm_Benchora::circuit_overview(bool show) {
  if (!memo_) return;
  memo_->set_lines(::circuit_overview(circuit()));
  if (show) memo_->show_modal();
}

void TForm_Benchora::PreviewBtnClick() {
  guarded([&] { circuit_overview(true); });
}

void TForm_Benchora::PrintBtnClick() {
  guarded([&] {
    circuit_overview(false);
    if (memo_) memo_->knop_printClick();
  });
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

void TForm_Benchora::Help_Program1Click() {
  guarded([&] { open_help_file(absolute_path(preferences().Edit_prog_doc)); });
}

void TForm_Benchora::help_DataSheets1Click() {
  guarded([&] {
    const std::string sheets = preferences().Edit_datasheets;
    QString folder = qs(base::folder_of(sheets));
    show_datasheets_overview(folder, settings_path(), sheets, this);
  });
}

void TForm_Benchora::help_CorvixHomepage1Click() {
  guarded([&] {
    const std::string address = QString::fromStdString(preferences().Edit_Benchora).trimmed().toStdString();
    if (address.empty())
      host().show_message(
          "No home page address is set. Enter one under File > Settings General ..., "
          "page Addresses, \"Benchora  Homepage\".");
    else host().open_url(address);
  });
}

void TForm_Benchora::knop_rekenmClick() {
  guarded([&] {
    if (calculator_) calculator_->setVisible(buttons_["knop_rekenm"]->isChecked());
  });
}

void TForm_Benchora::sb_emailClick() {
  guarded([&] {
    save_settings();
    session_.save_simulation();
    if (preferences_ && preferences_->outlook() < 0) {
      const Tanswer a = host().ask("Are you using OUTLOOK (not OUTLOOK EXPRESS) as your default email client ?", false,
                                   Tanswer::no);
      preferences_->set_general(preferences_->stay_on_top(), preferences_->short_names(), a == Tanswer::yes ? 0 : 1);
    }
    QStringList files;
    const QString settings = settings_path();
    if (QFileInfo::exists(settings)) files << settings;
    const QString current = qs(session_.current_file);
    if (!current.isEmpty() && QFileInfo::exists(current)) files << current;
    for (int32_t k = 1; k <= circuit().pic_count; ++k)
      if (const Iprogram_device* pic = circuit().pic_program(k)) files << qs(pic->program_file());
    // The attachments are gathered in a folder of their own, which stays
    // for the user whatever the mail program does.
    QTemporaryDir folder(QDir::tempPath() + "/benchora-report-XXXXXX");
    folder.setAutoRemove(false);
    QStringList arguments = {"--subject", "Benchora problems/questions/suggestions", "--body",
                             "(some files are automatically attached !)\n\nmy problem/remark is:"};
    for (const QString& f : files) {
      if (f.isEmpty() || !QFileInfo(f).isFile()) continue;
      const QString copy = folder.path() + "/" + QFileInfo(f).fileName();
      if (QFile::exists(copy) || !QFile::copy(f, copy)) continue;
      arguments << "--attach" << copy;
    }
    arguments << qs(support_address(base::Tini_file(settings.toStdString()).load()));
    const QString mailer = QStandardPaths::findExecutable("xdg-email");
    if (!folder.isValid() || mailer.isEmpty() || !QProcess::startDetached(mailer, arguments))
      host().show_message("Error sending mail");
  });
}

void TForm_Benchora::SpeedButton1Click() {
  guarded([&] {
    Panel1->show();
    QPixmap figure(220, 190);
    figure.fill(Qt::white);
    QPainter painter(&figure);
    painter.setPen(QPen(Qt::blue, 1));
    // Lines from the edges to each other: a curve drawn of straight lines.
    for (int k = 0; k <= 20; ++k) {
      painter.drawLine(10, 10 + k * 8, 10 + k * 10, 170);
      painter.drawLine(210, 170 - k * 8, 210 - k * 10, 10);
    }
    painter.end();
    Image1->setPixmap(figure);
  });
}
