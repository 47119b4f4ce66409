// Benchora's windows in real windows, where the desktop places and stacks
// them: run under tests/support/xvfb_run.sh (an X server of its own, with
// the window manager openbox where it is installed).
#include "x_windows.h"

#include "base/ini.h"
#include "circuit.h"
#include "main_window.h"
#include "project_manager.h"
#include "sim_values.h"
#include "startup_windows.h"
#include "support/benchora_home.h"
#include "support/find_window.h"
#include "support/modal_answer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using test_support::find_window;
using test_support::wait_until;

namespace {

class Real_windows : public ::testing::Test {
protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb")
      GTEST_SKIP() << "needs an X server: tests/support/xvfb_run.sh runs this test on one of its own";
    ASSERT_TRUE(x.usable());
    ASSERT_TRUE(home.isValid());
    test_support::make_benchora_home(home);
    closing_down = false;
    manager = qgetenv("STACKING") == "openbox";
    // The window manager has taken the screen before the first window maps.
    if (manager) ASSERT_TRUE(wait_until([&] { return x.window_manager_running(); }, 10000));
  }
  void TearDown() override {
    if (other.state() != QProcess::NotRunning) {
      other.closeWriteChannel();
      if (!other.waitForFinished(3000)) other.kill();
      other.waitForFinished(3000);
    }
    others.reset();
    window.reset();
    closing_down = false;
  }
  void start() {
    window = std::make_unique<TForm_Benchora>(QStringList{home.filePath("blink.jss")});
    // As the program starts: the other windows once the main window is drawn.
    window->make_startup_windows_when_drawn(
        [&] { others = std::make_unique<Tstartup_windows>(create_startup_windows(*window)); });
    window->show();
    ASSERT_TRUE(wait_until([] { return circuit().device_count > 0; }, 5000));
    ASSERT_TRUE(wait_until([&] { return shown(window.get()) && shown(scope()) && shown(window->project_manager()); }))
        << "main " << shown(window.get()) << ", scope " << shown(scope()) << ", project manager "
        << shown(window->project_manager()) << ", made " << bool(others);
  }
  static bool shown(QWidget* w) { return w && w->windowHandle() && w->windowHandle()->isExposed(); }
  QWidget* scope() const { return find_window("Form_scope"); }
  // Its place in the window manager's stacking, the lowest 0; -1 when not
  // stacked (yet).
  int level(uint32_t id) const { return int(x.stacking().indexOf(id)); }
  int level(QWidget* w) const { return level(uint32_t(w->winId())); }
  // Another program's dialog over `where`, in front as a user's click
  // brings it; its window's id.
  uint32_t other_dialog_over(const QRect& where) {
    other.start(QStringLiteral(OTHER_PROGRAM), {QString::number(where.x()), QString::number(where.y()),
                                                QString::number(where.width()), QString::number(where.height())});
    if (!other.waitForStarted(5000)) return 0;
    if (!wait_until([&] { return other.canReadLine(); }, 10000)) return 0;
    const uint32_t id = other.readLine().trimmed().toUInt();
    wait_until([&] { return level(id) >= 0; }, 5000);
    return id;
  }

  test_support::Tx_display x;
  bool manager = false;
  QTemporaryDir home;
  QProcess other;
  std::unique_ptr<TForm_Benchora> window;
  std::unique_ptr<Tstartup_windows> others;
};

TEST_F(Real_windows, TheScopeAndTheProjectManagerStayAboveBenchoraButNotAboveAnotherProgram) {
  ASSERT_NO_FATAL_FAILURE(start());
  QWidget* pm = window->project_manager();
  for (QWidget* w : {scope(), pm, static_cast<QWidget*>(find_window("form_calculator"))}) {
    SCOPED_TRACE(w->objectName().toStdString());
    // A tool window of the main window: the desktop keeps it above that
    // window, and never above every window of the screen.
    EXPECT_TRUE(w->windowFlags() & Qt::Tool);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->parentWidget(), window.get());
    if (!w->isVisible()) continue;
    EXPECT_EQ(x.transient_for(uint32_t(w->winId())), uint32_t(window->winId()));
    EXPECT_FALSE(x.atoms(uint32_t(w->winId()), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(x.atoms(uint32_t(w->winId()), "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_UTILITY"));
  }
  if (!manager) {
    std::printf("openbox is not installed: the stacking by a window manager is not checked\n");
    return;
  }
  // Benchora's tool windows above its main window.
  ASSERT_TRUE(wait_until([&] { return level(window.get()) >= 0 && level(scope()) >= 0; }));
  EXPECT_GT(level(scope()), level(window.get()));
  EXPECT_GT(level(pm), level(window.get()));

  // Another program's dialog over the scope comes in front of it, its
  // buttons in sight.
  const uint32_t dialog = other_dialog_over(scope()->frameGeometry());
  ASSERT_NE(dialog, 0u) << other.readAllStandardError().toStdString();
  EXPECT_TRUE(wait_until([&] { return level(dialog) > level(scope()); }, 5000))
      << "dialog " << level(dialog) << ", scope " << level(scope());
  // While Benchora runs and stops, and its scope draws the result, the
  // dialog stays in front.
  window->run_control().stop_at_tick = tick_count + 5000000;
  window->sb_startClick();  // returns when the run has ended
  window->run_control().stop_at_tick = UINT64_MAX;
  EXPECT_FALSE(simulation_running);
  wait_until([] { return false; }, 300);
  EXPECT_GT(level(dialog), level(scope()));

  // A click into Benchora's main window brings it forward with its tool
  // windows above it.
  window->raise();
  window->activateWindow();
  EXPECT_TRUE(wait_until([&] { return level(window.get()) > level(dialog); }, 5000));
  EXPECT_TRUE(wait_until([&] { return level(scope()) > level(window.get()) && level(pm) > level(window.get()); }, 5000))
      << "main " << level(window.get()) << ", scope " << level(scope()) << ", project manager " << level(pm);
  EXPECT_TRUE(window->close());
}

TEST_F(Real_windows, NewDeviceWindowsOpenCascadingInSightBesideTheProjectManager) {
  ASSERT_NO_FATAL_FAILURE(start());
  QWidget* pm = window->project_manager();
  ASSERT_TRUE(pm->isWindow());
  QMdiArea* area = window->mdi_area();
  const QRect area_rect(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
  // The first start puts the project manager over the main window's left.
  ASSERT_TRUE(pm->frameGeometry().intersects(area_rect));
  std::vector<QRect> placed;
  for (int i = 0; i < 4; ++i) {
    window->insert_device(6);  // "LED bar"
    Tdevice* led_bar = circuit().devices[size_t(circuit().device_count)];
    auto* form = dynamic_cast<QWidget*>(led_bar->window);
    ASSERT_NE(form, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(wait_until([&] { return shown(window.get()) && sub->isVisible(); }));
    const QRect global(area->viewport()->mapToGlobal(sub->pos()), sub->size());
    SCOPED_TRACE(i);
    EXPECT_FALSE(global.intersects(pm->frameGeometry()));
    EXPECT_FALSE(global.intersects(scope()->frameGeometry()));
    EXPECT_TRUE(area_rect.contains(global.topLeft())) << global.x() << "," << global.y();
    // The device keeps the place as its window's Top and Left.
    EXPECT_EQ(QPoint(led_bar->window_left, led_bar->window_top), sub->pos());
    for (const QRect& before : placed) EXPECT_NE(before.topLeft(), global.topLeft());
    if (!placed.empty()) EXPECT_GT(global.top(), placed.back().top());
    placed.push_back(global);
  }
  EXPECT_TRUE(window->close());
}

}  // namespace
