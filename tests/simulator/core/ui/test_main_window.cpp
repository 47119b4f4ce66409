#include "support/user_folders.h"
#include "support/benchora_home.h"
#include "support/find_window.h"
#include "support/hostile_fixtures.h"
#include "circuit.h"
#include "device_forms.h"
#include "main_window.h"
#include "preferences_form.h"
#include "project_manager.h"
#include "support/modal_answer.h"
#include "signal_close.h"
#include "startup_windows.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

using test_support::find_window;

namespace {

std::string read(const QString& path) { return base::read_file(path.toStdString()).value_or("<missing>"); }

// A program folder with the catalogue and the example's hex file, and a
// circuit with one PIC16F628 running it.
class Main_window : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    test_support::make_benchora_home(home);
    closing_down = false;
  }
  void TearDown() override {
    others.reset();
    window.reset();
    closing_down = false;
  }
  void start(const QStringList& args, bool expect_devices = true) {
    window = std::make_unique<TForm_Benchora>(args);
    others = std::make_unique<Tstartup_windows>(create_startup_windows(*window));
    window->show();
    if (expect_devices) wait_for([] { return circuit().device_count > 0; }, 2000);
    else wait_for([] { return false; }, 100);
  }
  // As the program starts: the windows beside the main window are made once
  // it has been drawn.
  void start_as_the_program(const QStringList& args) {
    window = std::make_unique<TForm_Benchora>(args);
    others = std::make_unique<Tstartup_windows>();
    window->make_startup_windows_when_drawn([this] { *others = create_startup_windows(*window); });
    window->show();
    wait_for([this] { return !others->windows.empty(); }, 2000);
  }
  static void wait_for(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QToolButton* button(const char* name) { return window->findChild<QToolButton*>(name); }

  QTemporaryDir home;
  std::unique_ptr<TForm_Benchora> window;
  std::unique_ptr<Tstartup_windows> others;
};

TEST_F(Main_window, RunsTheCircuitStopsAndWritesTheFilesOnClose) {
  // A hex file name on the command line opens the circuit of the same name.
  start({home.filePath("blink.hex")});
  ASSERT_EQ(circuit().device_count, 1);
  EXPECT_EQ(circuit().pic_count, 1);
  EXPECT_EQ(window->windowTitle(), "Benchora (V0.8)  blink.jss");
  EXPECT_TRUE(button("sb_Corvix")->isEnabled());
  EXPECT_TRUE(button("sb_pic1")->isEnabled() && button("sb_pic1")->isChecked());
  EXPECT_FALSE(button("sb_pic2")->isEnabled());
  auto* tree = others->project_manager->findChild<QTreeWidget*>("TreeView_execute");
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  EXPECT_EQ(tree->topLevelItem(1)->text(0), "Fast Devices");
  EXPECT_EQ(tree->topLevelItem(1)->childCount(), 1);
  auto* available = others->project_manager->findChild<QTreeWidget*>("TreeView_available");
  EXPECT_EQ(available->topLevelItem(0)->text(0), "Available Devices");
  EXPECT_GT(available->topLevelItem(0)->childCount(), 0);

  const uint64_t ticks_before = tick_count;
  bool stopped_while_running = false;
  QTimer::singleShot(200, [&] {
    stopped_while_running = simulation_running;
    button("sb_stop")->click();
  });
  button("sb_start")->click();  // returns when the run has ended
  EXPECT_TRUE(stopped_while_running);
  EXPECT_FALSE(simulation_running);
  EXPECT_GT(tick_count, ticks_before + 10000);
  EXPECT_FALSE(window->findChild<QLineEdit*>("Edit1")->text().isEmpty());
  EXPECT_EQ(window->findChild<QLabel*>("barStatus_panel1")->text(), "freq=1000000");

  QFile::remove(home.filePath("blink.jss"));
  EXPECT_TRUE(window->close());
  EXPECT_EQ(circuit().device_count, 0);
  const std::string jss = read(home.filePath("blink.jss"));
  EXPECT_NE(jss.find("[DEVICES]\na=1\nd1=2\ns1=0\np1=100,100,180,240,examples/blink628.hex,4000000,"),
            std::string::npos)
      << jss;
  const std::string ini = read(home.filePath("benchora.ini"));
  EXPECT_NE(ini.find("[Main form]\nleft="), std::string::npos);
  EXPECT_NE(ini.find("[Opened Files]\ncircuit=blink.jss\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[Simulation Files]\naantal=1\nsf1=blink.jss\n"), std::string::npos);
  EXPECT_NE(ini.find("[Toolbars]\nmniFileToolbar=1\n"), std::string::npos);
}

// Counts the paints of a window that cover at least half of it.
class Twhole_paints : public QObject {
public:
  int count = 0;
  bool counting = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (counting && event->type() == QEvent::Paint) {
      const QRect r = static_cast<QPaintEvent*>(event)->rect();
      const QSize whole = static_cast<QWidget*>(watched)->size();
      if (2 * r.width() * r.height() >= whole.width() * whole.height()) ++count;
    }
    return false;
  }
};

TEST_F(Main_window, AStopFromOutsideTheRunEndsItSoonAndTheWindowsUpdateMeanwhile) {
  start({home.filePath("blink.jss")});
  ASSERT_EQ(circuit().device_count, 1);
  QWidget* scope = find_window("Form_scope");
  ASSERT_TRUE(scope);
  scope->show();
  auto* shown_ms = scope->findChild<QLabel*>("Label1");
  ASSERT_TRUE(shown_ms);
  Twhole_paints whole_paints;
  scope->installEventFilter(&whole_paints);
  // What the scope shows of the simulated time, looked at while the run goes
  // on; once the run's first updates have settled, its counter alone changes.
  QStringList seen;
  int changes_counted = 0;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!simulation_running || (!seen.isEmpty() && seen.back() == shown_ms->text())) return;
    seen << shown_ms->text();
    if (whole_paints.counting) ++changes_counted;
    whole_paints.counting = seen.size() >= 6;
  });
  look.start();
  // The press comes from another thread at a moment the run does not choose,
  // as a user's click does; the run would otherwise go on for ever.
  using clock = std::chrono::steady_clock;
  std::atomic<int64_t> pressed_at{0};
  QToolButton* stop = button("sb_stop");
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    pressed_at = clock::now().time_since_epoch().count();
    QMetaObject::invokeMethod(
        stop, [stop] { stop->click(); }, Qt::QueuedConnection);
  });
  // Should Stop go unanswered, the run still ends, many seconds later.
  window->run_control().stop_at_tick = tick_count + 500000000;
  button("sb_start")->click();  // returns when the run has ended
  const auto answered = clock::now();
  window->run_control().stop_at_tick = UINT64_MAX;
  user.join();
  look.stop();
  scope->removeEventFilter(&whole_paints);
  EXPECT_FALSE(simulation_running);
  ASSERT_NE(pressed_at.load(), 0);
  const auto waited = answered - clock::time_point(clock::duration(pressed_at.load()));
  // Events are taken every 50 ms of a run; the wide margin is for busy machines.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 1500);
  EXPECT_GE(seen.size(), 8) << seen.join(" ").toStdString();
  // A new count repaints the label, not the whole scope window.
  EXPECT_GE(changes_counted, 2);
  EXPECT_LE(whole_paints.count, 1) << changes_counted << " changes";
  EXPECT_TRUE(window->close());
}

TEST_F(Main_window, CloseDuringARunWaitsForTheLoopAndThenCloses) {
  start({home.filePath("blink.jss")});
  ASSERT_EQ(circuit().device_count, 1);
  bool refused = false;
  QTimer::singleShot(150, [&] { refused = !window->close(); });
  button("sb_start")->click();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(closing_down);
  QFile::remove(home.filePath("blink.jss"));
  wait_for([&] { return !window->isVisible(); }, 2000);
  EXPECT_FALSE(window->isVisible());
  EXPECT_NE(read(home.filePath("blink.jss")).find("d1=2"), std::string::npos);
}

TEST_F(Main_window, SigtermClosesThroughTheNormalClose) {
  start({}, false);
  // No argument and no settings: no circuit; the settings still get written.
  EXPECT_EQ(circuit().device_count, 0);
  Tsignal_close signals_;
  QObject::connect(&signals_, &Tsignal_close::requested, window.get(), &QWidget::close);
  std::raise(SIGTERM);
  wait_for([&] { return !window->isVisible(); }, 2000);
  EXPECT_FALSE(window->isVisible());
  EXPECT_NE(read(home.filePath("benchora.ini")).find("[Opened Files]\ncircuit=\n"), std::string::npos);
}

// The windows beside the main window are made after its first picture
// (at the first activation when the project manager is docked into it) and
// take what the first activation read: a start and a close write back, byte
// for byte, what a start with the windows made before the activation writes.
TEST_F(Main_window, WindowsMadeOnceTheMainWindowShowsTakeTheirSettings) {
  const auto stop = [this] {
    ASSERT_TRUE(window->close());
    others.reset();
    window.reset();
    closing_down = false;
  };
  for (const char* dock : {"", "Panel_left"}) {
    SCOPED_TRACE(dock);
    // Settings and a circuit unlike the defaults.
    start({home.filePath("blink.jss")});
    ASSERT_NE(others->project_manager, nullptr);
    find_window<Tform_preferences>("form_preferences")->set_general(true, true, 1);
    find_window("Form_memo")->setGeometry(120, 130, 300, 200);
    find_window("Form_scope")->setGeometry(500, 90, 377, 366);
    if (*dock) {
      others->project_manager->setWindowFlags(Qt::Widget);
      window->findChild<QDockWidget*>(dock)->setWidget(others->project_manager);
    }
    stop();
    const std::string ini = read(home.filePath("benchora.ini"));
    const std::string jss = read(home.filePath("blink.jss"));
    ASSERT_NE(ini.find("cb_projectmanager_stay_on_top=1"), std::string::npos) << ini;

    std::string written[2][2];
    for (const bool made_late : {false, true}) {
      SCOPED_TRACE(made_late);
      base::write_file_atomic(home.filePath("benchora.ini").toStdString(), ini);
      base::write_file_atomic(home.filePath("blink.jss").toStdString(), jss);
      if (made_late) start_as_the_program({});
      else start({});
      // The side panels take their stored widths once the layout has run.
      wait_for([] { return false; }, 300);
      ASSERT_NE(others->project_manager, nullptr);
      Tform_include_tree* manager = window->project_manager();
      EXPECT_TRUE(manager->isVisible());
      EXPECT_EQ(manager->parentWidget() == window->findChild<QDockWidget*>("Panel_left"), *dock != '\0');
      EXPECT_EQ(manager->files(), std::vector<std::string>{"blink.jss"});
      auto* tree = manager->findChild<QTreeWidget*>("TreeView_execute");
      EXPECT_EQ(tree->topLevelItem(1)->childCount(), 1);
      auto* available = manager->findChild<QTreeWidget*>("TreeView_available");
      ASSERT_EQ(available->topLevelItemCount(), 1);
      EXPECT_GT(available->topLevelItem(0)->childCount(), 0);
      EXPECT_TRUE(find_window<Tform_preferences>("form_preferences")->stay_on_top());
      EXPECT_EQ(find_window("Form_memo")->geometry(), QRect(120, 130, 300, 200));
      EXPECT_EQ(find_window("Form_scope")->height(), 366);
      stop();
      written[made_late][0] = read(home.filePath("benchora.ini"));
      written[made_late][1] = read(home.filePath("blink.jss"));
    }
    EXPECT_EQ(written[1][0], written[0][0]);
    EXPECT_EQ(written[1][1], written[0][1]);
    QFile::remove(home.filePath("benchora.ini"));
  }
}

TEST_F(Main_window, LastOpenedCircuitComesFromTheSettings) {
  base::write_file_atomic(home.filePath("benchora.ini").toStdString(),
                          "[Opened Files]\ncircuit=blink.jss\n[Toolbars]\nRightPanel1=0\nmniStatusbar=0\n");
  start({});
  EXPECT_EQ(circuit().device_count, 1);
  EXPECT_EQ(window->session().current_file, home.filePath("blink.jss").toStdString());
  EXPECT_TRUE(window->findChild<QWidget*>("Panel_right")->isHidden());
  EXPECT_TRUE(window->findChild<QWidget*>("barStatus")->isHidden());
  EXPECT_TRUE(window->close());
  const std::string ini = read(home.filePath("benchora.ini"));
  EXPECT_NE(ini.find("mniStatusbar=0\nFilenameHeader1=1\nLeftPanel1=1\nRightPanel1=0\n"), std::string::npos) << ini;
}

// A PIC whose hex file is gone: one message naming the file when the
// circuit loads, answered as a user would.
TEST_F(Main_window, APicWithoutItsHexFileSaysSoOnceAtLoad) {
  test_support::Tinteractive_scope interactive;
  ASSERT_TRUE(QFile::remove(home.filePath("examples/blink628.hex")));
  auto first = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  auto second = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok, 2000);
  start({home.filePath("blink.jss")});
  ASSERT_TRUE(test_support::wait_until([&] { return first->answered || second->answered; }));
  // Until the second watcher has given up: a later box would be its.
  wait_for([] { return false; }, 2100);
  EXPECT_EQ(int(first->answered) + int(second->answered), 1);
  const QString text = first->answered ? first->text : second->text;
  EXPECT_TRUE(text.contains("blink628.hex")) << text.toStdString();
  EXPECT_TRUE(text.contains("not found")) << text.toStdString();
}

TEST_F(Main_window, AFileReadInPartIsLeftAsItWas) {
  // Type 32 names no device kind: the rest loads, the file stays.
  const std::string original =
      "[DEVICES]\na=2\nd1=32\np1=1,1,\nd2=2\np2=100,100,180,240,examples/blink628.hex,4000000,\n"
      "[D1]\nIO1=2,9\n";
  base::write_file_atomic(home.filePath("part.jss").toStdString(), original);
  start({home.filePath("part.jss")});
  EXPECT_EQ(circuit().device_count, 1);
  EXPECT_TRUE(window->session().read_incomplete);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(read(home.filePath("part.jss")), original);
}

// The damaged circuits of tests/fixtures/hostile, opened as a user opens
// them: a box names the file and what is wrong, and the close leaves the
// file byte for byte as it was.
TEST_F(Main_window, ADamagedCircuitSaysWhatIsWrongAndTheCloseLeavesIt) {
  test_support::Tinteractive_scope interactive;
  for (const test_support::Thostile_case& c : test_support::hostile_cases("damaged_circuits.txt")) {
    SCOPED_TRACE(c.file);
    const std::string original = test_support::hostile_fixture(c.file);
    const QString path = home.filePath(QString::fromStdString(c.file));
    base::write_file_atomic(path.toStdString(), original);
    auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    start({path}, false);
    ASSERT_TRUE(test_support::wait_until([&] { return box->answered; }, 5000));
    EXPECT_TRUE(box->text.contains("\"" + path + "\"")) << box->text.toStdString();
    EXPECT_TRUE(box->text.contains(QString::fromStdString(c.says))) << box->text.toStdString();
    EXPECT_TRUE(window->session().read_incomplete);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(read(path), original);
    others.reset();
    window.reset();
    closing_down = false;
  }
}

// A named file that does not exist yet is a new circuit: no box, and the
// close writes what the user built.
TEST_F(Main_window, ANamedFileThatDoesNotExistOpensAsANewCircuit) {
  test_support::Tinteractive_scope interactive;
  const QString path = home.filePath("new.jss");
  auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok, 1000);
  start({path}, false);
  EXPECT_FALSE(window->session().read_incomplete);
  EXPECT_EQ(window->windowTitle(), "Benchora (V0.8)  new.jss");
  ASSERT_TRUE(window->create_device(2));
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(box->answered) << box->text.toStdString();
  EXPECT_NE(read(path).find("[DEVICES]\na=1\nd1=2\n"), std::string::npos) << read(path);
}

TEST_F(Main_window, OpenDuringARunWaitsForTheLoop) {
  start({home.filePath("blink.jss")});
  base::write_file_atomic(home.filePath("empty.jss").toStdString(), "[DEVICES]\na=0\n");
  int32_t devices_at_stop = -1;
  QTimer::singleShot(150, [&] {
    window->open_file(home.filePath("empty.jss"));
    devices_at_stop = circuit().device_count;
  });
  button("sb_start")->click();
  EXPECT_EQ(devices_at_stop, 1);  // nothing freed under the running loop
  wait_for([] { return circuit().device_count == 0; }, 1000);
  EXPECT_EQ(circuit().device_count, 0);
  EXPECT_EQ(window->session().current_file, home.filePath("empty.jss").toStdString());
  EXPECT_EQ(window->windowTitle(), "Benchora (V0.8)  empty.jss");
  EXPECT_TRUE(window->close());
}

// Warnings Qt prints while the main window starts.
QStringList qt_warnings;
void collect_warning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg) qt_warnings << text;
}

TEST_F(Main_window, StartsWithoutLayoutWarnings) {
  qt_warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(collect_warning);
  start({home.filePath("blink.jss")});
  wait_for([] { return false; }, 100);
  qInstallMessageHandler(previous);
  QStringList layout_warnings;
  for (const QString& w : qt_warnings)
    if (w.contains("setMinimumSize") || w.contains("Negative")) layout_warnings << w;
  EXPECT_TRUE(layout_warnings.isEmpty()) << layout_warnings.join("\n").toStdString();
  EXPECT_TRUE(window->close());
}

TEST_F(Main_window, AHiddenSidePanelKeepsItsStoredWidth) {
  base::write_file_atomic(home.filePath("benchora.ini").toStdString(),
                          "[Toolbars]\nLeftPanel1=0\nRightPanel1=0\nPanel_left=120\nPanel_right=130\n");
  start({}, false);
  auto* left = window->findChild<QWidget*>("Panel_left");
  EXPECT_TRUE(left->isHidden());
  EXPECT_TRUE(window->close());
  EXPECT_NE(read(home.filePath("benchora.ini")).find("LeftPanel1=0\nRightPanel1=0\nPanel_left=120\nPanel_right=130\n"),
            std::string::npos);
  // Shown again, a panel takes its stored width; hidden, it keeps it.
  others.reset();
  window.reset();
  closing_down = false;
  start({}, false);
  window->findChild<QAction*>("LeftPanel1")->trigger();
  wait_for([] { return false; }, 50);
  left = window->findChild<QWidget*>("Panel_left");
  EXPECT_TRUE(left->isVisible());
  EXPECT_EQ(left->width(), 120);
  window->resize(900, 500);
  wait_for([] { return false; }, 50);
  const int shown_width = left->width();
  window->findChild<QAction*>("LeftPanel1")->trigger();
  EXPECT_TRUE(window->close());
  const std::string ini = read(home.filePath("benchora.ini"));
  EXPECT_NE(ini.find("LeftPanel1=0\nRightPanel1=0\nPanel_left=" + std::to_string(shown_width) + "\nPanel_right=130\n"),
            std::string::npos)
      << ini;
}

TEST_F(Main_window, CloseDuringAModalBoxWaitsForTheBoxAndItsCaller) {
  // A message box is a nested event loop inside code that is still at work
  // (reading a file, a command): a close arriving there (SIGTERM, Exit) must
  // not free the circuit under it.
  start({home.filePath("blink.jss")});
  ASSERT_EQ(circuit().device_count, 1);
  QDialog box(window.get());
  box.setModal(true);
  QTimer::singleShot(50, [&] { window->close(); });
  QTimer::singleShot(1500, &box, &QDialog::reject);  // only if the close left it open
  QElapsedTimer t;
  t.start();
  box.exec();
  EXPECT_LT(t.elapsed(), 1000);  // the close ended the box
  EXPECT_EQ(circuit().device_count, 1);
  EXPECT_TRUE(window->isVisible());
  QFile::remove(home.filePath("blink.jss"));
  wait_for([&] { return !window->isVisible(); }, 2000);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(circuit().device_count, 0);
  EXPECT_NE(read(home.filePath("blink.jss")).find("d1=2"), std::string::npos);
}

TEST_F(Main_window, CloseDuringADialogOfARunEndsTheDialogTheRunAndTheProgram) {
  start({home.filePath("blink.jss")});
  ASSERT_EQ(circuit().device_count, 1);
  bool box_ended_by_close = false;
  QTimer::singleShot(150, [&] {
    // A dialog opened from the tool bar while the loop runs.
    QDialog box(window.get());
    box.setModal(true);
    QTimer::singleShot(50, [&] { window->close(); });
    QTimer::singleShot(1500, &box, &QDialog::reject);
    QElapsedTimer t;
    t.start();
    box.exec();
    box_ended_by_close = t.elapsed() < 1000;
  });
  button("sb_start")->click();
  EXPECT_TRUE(box_ended_by_close);
  QFile::remove(home.filePath("blink.jss"));
  wait_for([&] { return !window->isVisible(); }, 2000);
  EXPECT_FALSE(window->isVisible());
  EXPECT_NE(read(home.filePath("blink.jss")).find("d1=2"), std::string::npos);
}

TEST_F(Main_window, SaveAsDuringARunWritesAtOnceAndStopsTheRun) {
  start({home.filePath("blink.jss")});
  const QString copy = home.filePath("copy.jss");
  bool written_during_run = false, still_running = false;
  QTimer::singleShot(150, [&] {
    window->session().save_as(copy.toStdString());
    written_during_run = QFile::exists(copy);
    still_running = simulation_running;
  });
  button("sb_start")->click();  // returns when the run has ended
  EXPECT_TRUE(written_during_run);
  EXPECT_TRUE(still_running);  // Stop was pressed; the loop ends at its next check
  EXPECT_FALSE(simulation_running);
  EXPECT_EQ(window->windowTitle(), "Benchora (V0.8)  copy.jss");
  EXPECT_NE(read(copy).find("d1=2"), std::string::npos);
  EXPECT_TRUE(window->close());
  EXPECT_NE(read(home.filePath("benchora.ini")).find("sf2=copy.jss\n"), std::string::npos);
}

TEST_F(Main_window, AProjectGroupEntryStoredWithBackslashesIsNotAddedTwice) {
  QFile::copy(home.filePath("blink.jss"), home.filePath("examples/b.jss"));
  base::write_file_atomic(home.filePath("benchora.ini").toStdString(),
                          "[Simulation Files]\naantal=1\nsf1=examples\\b.jss\n");
  start({home.filePath("examples/b.jss")});
  EXPECT_TRUE(window->close());
  const std::string ini = read(home.filePath("benchora.ini"));
  EXPECT_NE(ini.find("[Simulation Files]\naantal=1\nsf1=examples\\b.jss\n"), std::string::npos) << ini;
}

TEST_F(Main_window, TheScopeAndTheCalculatorAreToolWindowsOfTheMainWindowOnly) {
  start({home.filePath("blink.jss")});
  for (const char* name : {"Form_scope", "form_calculator"}) {
    SCOPED_TRACE(name);
    QWidget* w = find_window(name);
    ASSERT_NE(w, nullptr);
    // Above the main window, which the desktop keeps them over; never above
    // every program's windows (tests/simulator/core/ui/xvfb: with a window
    // manager).
    EXPECT_TRUE(w->windowFlags() & Qt::Tool);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->parentWidget(), window.get());
    w->show();
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), window->windowHandle());
  }
  // A box of the program shows with the scope where it was.
  QWidget* scope = find_window("Form_scope");
  const QRect placed = scope->geometry();
  test_support::Tinteractive_scope interactive;
  bool shown_meanwhile = false;
  auto about = test_support::answer_modal("AboutBox", [&](QWidget* box) {
    shown_meanwhile = scope->isVisible();
    test_support::press_text(box, "OK");
  });
  window->AboutClick();
  EXPECT_TRUE(about->answered);
  EXPECT_TRUE(shown_meanwhile);
  EXPECT_EQ(scope->geometry(), placed);
}

TEST_F(Main_window, PlacementsFitTheScreenAndTheFirstStartShowsTheWholeToolBar) {
  // Stored far larger than any screen (as a placement from twice the scale).
  base::write_file_atomic(home.filePath("benchora.ini").toStdString(),
                          "[Main form]\nleft=-40\ntop=-40\nwidth=26800\nheight=15200\n");
  start({home.filePath("blink.jss")});
  const QRect area = window->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(window->geometry())) << window->geometry().width();
  EXPECT_TRUE(window->close());
  others.reset();
  window.reset();

  // No settings at all: the tool bar is not cut, unless the screen is
  // narrower than the tool bar itself.
  QFile::remove(home.filePath("benchora.ini"));
  start({home.filePath("blink.jss")});
  auto* tool_bar = window->findChild<QToolBar*>("ToolBar");
  ASSERT_NE(tool_bar, nullptr);
  EXPECT_GE(tool_bar->width(), std::min(tool_bar->sizeHint().width(), area.width() - 16));
  EXPECT_TRUE(area.contains(window->geometry()));
}

TEST_F(Main_window, ACircuitThatIsNotThereIsNotKeptForTheNextStart) {
  // A stored group entry whose file has gone, and a circuit named in a
  // folder that does not exist, so that not even the close can write it.
  base::write_file_atomic(home.filePath("benchora.ini").toStdString(),
                          "[Simulation Files]\naantal=2\nsf1=blink.jss\nsf2=gone.jss\n");
  const QString nowhere = home.filePath("no-such-folder/typo.jss");
  start({nowhere}, false);
  test_support::Tinteractive_scope interactive;
  // Whatever the close has to say about the file it cannot write, the user
  // reads and confirms it.
  auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok, 3000);
  EXPECT_TRUE(window->close());
  test_support::wait_until([&] { return !window->isVisible(); }, 3000);
  const std::string ini = read(home.filePath("benchora.ini"));
  EXPECT_NE(ini.find("[Opened Files]\ncircuit=\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[Simulation Files]\naantal=1\nsf1=blink.jss\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("typo"), std::string::npos) << ini;
}

// The user types a name into the real save dialog and confirms it.
std::shared_ptr<test_support::Tmodal_result> save_dialog_answers(const QString& file) {
  return test_support::answer_file_dialog("SaveDialog1", file);
}

TEST_F(Main_window, AFailedSaveAsKeepsTheOldName) {
  test_support::Tinteractive_scope interactive;
  start({home.filePath("blink.jss")});
  const std::string blink = home.filePath("blink.jss").toStdString();
  // A name under a plain file cannot be created, whoever runs the test. (Not /proc: the dialog's
  // file list would read /proc/kmsg, which waits for ever when run as root.)
  base::write_file_atomic(home.filePath("plain_file").toStdString(), "x");
  const QString unwritable = home.filePath("plain_file/cannot_write.jss");
  auto dialog = save_dialog_answers(unwritable);
  auto failure = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  window->findChild<QAction*>("SaveAs1")->trigger();
  EXPECT_TRUE(dialog->answered);
  EXPECT_TRUE(failure->answered);
  EXPECT_NE(failure->text.indexOf(unwritable + "\" could not be written"), -1) << failure->text.toStdString();
  EXPECT_EQ(window->session().current_file, blink);
  EXPECT_EQ(window->windowTitle(), "Benchora (V0.8)  blink.jss");

  // Later saves and the close use the old name, and no box comes back.
  QFile::remove(home.filePath("blink.jss"));
  auto at_close = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok, 1000);
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(at_close->answered);
  EXPECT_NE(read(home.filePath("blink.jss")).find("d1=2"), std::string::npos);
  const std::string ini = read(home.filePath("benchora.ini"));
  EXPECT_NE(ini.find("[Opened Files]\ncircuit=blink.jss\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("cannot_write"), std::string::npos) << ini;
}

TEST_F(Main_window, ClosingAFileReadInPartAfterChangesAsksSaveAsOverwriteOrDiscard) {
  // Type 32 names no device kind: the rest loads, the file is left alone.
  const std::string original =
      "[DEVICES]\na=2\nd1=32\np1=1,1,\nd2=2\np2=100,100,180,240,examples/blink628.hex,4000000,\n"
      "[D1]\nIO1=2,9\n";
  struct Tcase {
    bool change;
    const char* answer;
    bool saved, overwritten;
  };
  const Tcase cases[] = {{true, "Save As...", true, false},
                         {true, "Overwrite", false, true},
                         {true, "Discard", false, false},
                         {false, nullptr, false, false}};
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "no change");
    test_support::Tinteractive_scope interactive;
    base::write_file_atomic(home.filePath("part.jss").toStdString(), original);
    QFile::remove(home.filePath("saved.jss"));
    // Two boxes at load: the device kind that does not exist, then the file read in part.
    auto unknown_kind = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    auto read_in_part = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    start({home.filePath("part.jss")});
    test_support::wait_until([&] { return read_in_part->answered; }, 5000);
    EXPECT_TRUE(unknown_kind->answered);
    EXPECT_TRUE(read_in_part->answered);
    ASSERT_EQ(circuit().device_count, 1);
    if (c.change) {
      window->request_delete_device(1);
      wait_for([] { return circuit().device_count == 0; }, 2000);
    }
    auto question = test_support::answer_modal(
        "Box_read_in_part",
        [&c](QWidget* w) {
          if (c.answer) test_support::press_text(w, c.answer);
        },
        c.change ? 10000 : 1000);
    auto dialog = save_dialog_answers(home.filePath("saved.jss"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(question->answered, c.change);
    if (c.overwritten) {
      EXPECT_NE(read(home.filePath("part.jss")).find("[DEVICES]\na=0\n"), std::string::npos);
    } else {
      EXPECT_EQ(read(home.filePath("part.jss")), original);
    }
    EXPECT_EQ(QFile::exists(home.filePath("saved.jss")), c.saved);
    if (c.saved) {
      EXPECT_NE(read(home.filePath("saved.jss")).find("[DEVICES]\na=0\n"), std::string::npos);
    }
    others.reset();
    window.reset();
    closing_down = false;
  }
}

// A plain window for the PIC16F627 (type 3), as a device kind's window
// code would make one.
class Test_form : public QWidget, public Idevice_window {
public:
  explicit Test_form(Tdevice& d) : device(&d) {}
  bool exists() const override { return true; }
  void device_destroyed() override {
    device = nullptr;
    if (QWidget* frame = parentWidget()) frame->deleteLater();
    else deleteLater();
  }
  Tdevice* device;
};

TEST_F(Main_window, TabsBringTheirWindowForwardOnlyWhenTheUserChangesThem) {
  static const bool registered = [] {
    register_device_form(3, 3, [](Tdevice& d, QMdiArea& area) -> QWidget* {
      auto* form = new Test_form(d);
      d.window = form;
      area.addSubWindow(form)->show();
      return form;
    });
    return true;
  }();
  (void)registered;
  base::write_file_atomic(home.filePath("two.jss").toStdString(),
                          "[DEVICES]\na=2\nd1=3\np1=100,100,\nd2=3\np2=100,100,\n");
  start({home.filePath("two.jss")});
  ASSERT_EQ(circuit().device_count, 2);
  QMdiArea* area = window->mdi_area();
  auto* tabs = window->findChild<QTabBar*>("TabControl_files");
  ASSERT_EQ(tabs->count(), 2);
  QWidget* first = dynamic_cast<QWidget*>(circuit().devices[1]->window);
  QWidget* second = dynamic_cast<QWidget*>(circuit().devices[2]->window);
  ASSERT_TRUE(first && second);
  auto front = [&] { return area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr; };

  // The user picks a tab: its device's window comes to the front.
  tabs->setCurrentIndex(0);
  EXPECT_EQ(front(), first);
  tabs->setCurrentIndex(1);
  EXPECT_EQ(front(), second);
  // A device window that becomes active selects its tab, nothing more.
  area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
  window->device_window_activated(first->parentWidget());
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(front(), first);
  // Selecting a device's tab from outside (the link) only selects it.
  window->select_tab_of_device(2);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(front(), first);
  window->select_tab_of_device(7);  // no such device: nothing changes
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_TRUE(window->close());
}

#ifdef BENCHORA_DRIVEN
// The program as a user runs it, its calculator shown with a line in it:
// File > Exit, SIGTERM and SIGINT each end the process, every time, and
// the calculator's text is in "calculator.txt" afterwards.
TEST_F(Main_window, EveryCloseEndsTheProgramAndKeepsTheCalculatorsText) {
  const QString calculator = home.filePath("calculator.txt");
  struct Tcase {
    const char* how;
    int signal;
  };
  const Tcase cases[] = {{"exit", 0}, {"term", SIGTERM}, {"int", SIGINT}};
  for (int round = 0; round < 3; ++round) {
    for (const Tcase& c : cases) {
      SCOPED_TRACE(std::string(c.how) + " " + std::to_string(round));
      QFile::remove(calculator);
      QProcess program;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("QT_QPA_PLATFORM", "offscreen");
      env.insert("BENCHORA_DRIVEN_CLOSE", c.how);
      program.setProcessEnvironment(env);
      program.setProcessChannelMode(QProcess::SeparateChannels);
      program.start(BENCHORA_DRIVEN, {home.filePath("blink.jss")});
      ASSERT_TRUE(program.waitForStarted(5000));
      bool up = false;
      test_support::wait_until(
          [&] {
            up = up || program.readAllStandardOutput().contains("up");
            return up || program.state() != QProcess::Running;
          },
          20000);
      ASSERT_TRUE(up) << program.readAllStandardError().toStdString();
      if (c.signal) ::kill(pid_t(program.processId()), c.signal);
      const bool ended = program.waitForFinished(10000);
      if (!ended) {
        program.kill();
        program.waitForFinished(2000);
      }
      EXPECT_TRUE(ended) << "still running after the close";
      EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
      EXPECT_NE(read(calculator).find("\n20000000\n0\n5\n1\na+b =\n"), std::string::npos) << read(calculator);
      EXPECT_NE(read(home.filePath("blink.jss")).find("d1=2"), std::string::npos);
    }
  }
}
#endif

TEST_F(Main_window, CreatingAPicEnablesItsButtonsAtOnce) {
  start({}, false);
  EXPECT_FALSE(button("sb_Corvix")->isEnabled());
  EXPECT_TRUE(button("sb_pic4")->isChecked());  // the designed state
  ASSERT_TRUE(window->create_device(2));        // no refresh yet
  EXPECT_TRUE(button("sb_Corvix")->isEnabled());
  EXPECT_TRUE(button("sb_pic1")->isEnabled() && button("sb_pic1")->isChecked());
  EXPECT_FALSE(button("sb_pic2")->isEnabled());
  EXPECT_TRUE(window->close());
}

}  // namespace

int main(int argc, char** argv) {
  test_support::Tuser_folders user_folders;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("BENCHORA_NONINTERACTIVE", "1");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
