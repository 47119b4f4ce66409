// The main window's start-up and close: its construction, the first
// activation that reads the settings and the circuit, the windows made beside
// it, and the close that ends the run and writes the settings.
#include "main_window.h"

#include "base/paths.h"
#include "base/settings_folder.h"
#include "calculator_form.h"
#include "changed_on_disk_box.h"
#include "circuit_memo.h"
#include "device_forms.h"
#include "guarded.h"
#include "main_window_shared.h"
#include "msg_glob.h"
#include "pickers.h"
#include "pin_levels.h"
#include "preferences_form.h"
#include "printer.h"
#include "project_manager.h"
#include "qt/link.h"
#include "qt/startup_probe.h"
#include "qt/window_fit.h"
#include "sim_file.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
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

// Height of the main window at the first start: a PIC window and its
// devices fit in the window area.
constexpr int first_start_height = 640;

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

void TForm_Benchora::Exit1Click() { close(); }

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
