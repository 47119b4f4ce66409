#include "circuit.h"
#include "device_factory.h"
#include "device_forms.h"
#include "liquid_indicator.h"
#include "rcx_form.h"
#include "shapemore.h"
#include "sim_values.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Tlink : Ircx_link {
  std::vector<std::string> sent;
  void send_peer_bytes(const std::string& b, int32_t) override { sent.push_back(b); }
};

class RcxForm : public ::testing::Test {
protected:
  QMdiArea area;
  tRCX_device* brick = nullptr;
  Tform_RCX* form = nullptr;
  Tlink link;

  void SetUp() override {
    Tform_RCX::reset_wait_ms = 0;
    set_rcx_link(&link);
    circuit().free_devices();
    ASSERT_TRUE(create_device(circuit(), 12));
    brick = circuit().rcx_list[0];
    form = dynamic_cast<Tform_RCX*>(make_device_form(*brick, area));
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override {
    circuit().free_devices();
    QCoreApplication::processEvents();
    set_rcx_link(nullptr);
  }
  template <typename T>
  T* child(const char* name) {
    T* w = form->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
};

}  // namespace

TEST_F(RcxForm, ControlsCarryTheirNames) {
  EXPECT_EQ(brick->window, static_cast<Idevice_window*>(form));
  EXPECT_EQ(form->sub_window()->windowTitle(), "RIS2.0 [1]");
  for (const char* n : {"SpeedButton4", "knop_on", "knop_run", "SpeedButton2", "SpeedButton5", "sb_IR_power",
                        "sb_mannetje", "knop_play_sound", "sb_start", "sb_single_step", "sb_loop", "sb_stop",
                        "sb_single_step_self", "sb_loop_self", "sb_R3", "sb_Rb5"})
    child<QToolButton>(n);
  for (const char* n : {"display_display", "display_programslot"}) child<TIAeverLiquidIndicator>(n);
  for (const char* n : {"label_filename", "Static_reset", "js_view3L", "js_view5R", "js_batt2", "label_motorstate_2",
                        "label_s3_raw", "label_s5_value"})
    child<QLabel>(n);
  for (const char* n : {"lb_sounds", "lb_code_upper", "lb_code_lower"}) child<QListWidget>(n);
  for (const char* n : {"cb_inv0", "cb_inv5", "cb_motor_timebase"}) child<QCheckBox>(n);
  for (int pin = 0; pin <= 10; ++pin) {
    TShapemore* m = form->marker(pin);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->objectName(), QString("ShapeIO_%1").arg(pin));
  }
  EXPECT_EQ(form->marker(3)->brush_colour(), 8388608);
  EXPECT_EQ(form->marker(3)->toolTip(), "NOT connected");
  auto* pages = child<QTabWidget>("PageControl1");
  ASSERT_EQ(pages->count(), 4);
  EXPECT_EQ(pages->tabText(3), "Code");
  EXPECT_TRUE(child<QToolButton>("sb_loop")->isChecked());
}

TEST_F(RcxForm, TestResistorEditAndTrackBar) {
  auto* edit = child<QLineEdit>("Edit_R4");
  auto* bar = child<QSlider>("tb_R4");
  EXPECT_EQ(edit->text(), "10000");
  EXPECT_EQ(bar->value(), 400);
  bar->setValue(300);
  EXPECT_EQ(form->test_resistance(4), 1000);
  EXPECT_EQ(edit->text(), "1000");
  bar->setValue(400);
  EXPECT_EQ(form->test_resistance(4), 10000);
  for (const char* t : {"0", "abc", "-5"}) {
    edit->setText(t);
    EXPECT_EQ(form->test_resistance(4), 10000) << t;
  }
  edit->setText("2000");
  EXPECT_EQ(form->test_resistance(4), 2000);
  EXPECT_EQ(bar->value(), 330);
  EXPECT_EQ(edit->text(), "2000");
  form->set_test_resistance(5, 1000000);
  EXPECT_EQ(child<QSlider>("tb_R5")->value(), 500);  // limited to the bar
  EXPECT_EQ(form->test_resistance(6), 0);
  child<QToolButton>("sb_R3")->click();
  EXPECT_TRUE(brick->test_button_down[0]);
  child<QToolButton>("sb_Rb4")->click();
  EXPECT_TRUE(brick->test_button_down[1]);
  brick->refresh_labels();  // the next 500 ms refresh releases the pulse
  EXPECT_FALSE(brick->test_button_down[1]);
}

TEST_F(RcxForm, BrickButtonsAndDisplay) {
  for (int i = 0; i < 7; ++i) child<QToolButton>("SpeedButton4")->click();
  EXPECT_EQ(brick->display_mode, 0);
  brick->program_slot = 1;
  for (int i = 0; i < 5; ++i) child<QToolButton>("SpeedButton2")->click();
  EXPECT_EQ(brick->program_slot, 1);
  form->refresh_now();
  EXPECT_EQ(child<TIAeverLiquidIndicator>("display_programslot")->Text(), "2");
  child<QToolButton>("knop_on")->click();
  EXPECT_EQ(child<QToolButton>("knop_on")->text(), "Off");
  EXPECT_EQ(child<TIAeverLiquidIndicator>("display_display")->Text(), "00.00");
  child<QToolButton>("knop_on")->click();
  EXPECT_EQ(child<TIAeverLiquidIndicator>("display_display")->Text(), "");
  brick->display_mode = 7;
  brick->variables[0] = 5;
  brick->user_display_point = 2;
  brick->update_display();
  form->refresh_now();
  EXPECT_EQ(child<TIAeverLiquidIndicator>("display_display")->Text(), "00.05");
}

TEST_F(RcxForm, ResetFillsTheListingsAndTheTaskOverviewSelects) {
  brick->program_files[0] = std::string(RCX_FIXTURES) + "/arith.rcx";
  form->file_chosen(QString::fromStdString(brick->program_files[0]));
  EXPECT_EQ(child<QLabel>("label_filename")->text(), "arith.rcx");
  auto* upper = child<QListWidget>("lb_code_upper");
  auto* lower = child<QListWidget>("lb_code_lower");
  ASSERT_EQ(upper->count(), int(brick->listings[0].size()));
  EXPECT_EQ(upper->item(0)->text(), "0000\t--- Start of Task main");
  EXPECT_EQ(lower->item(0)->text(), "007C\t--- Start of Task second");
  EXPECT_EQ(child<QSpinBox>("Spin_memo1")->value(), 1);
  EXPECT_EQ(child<QSpinBox>("Spin_memo1")->maximum(), 1);
  form->Image_tasksMouseDown(40, true);
  EXPECT_EQ(child<QSpinBox>("Spin_memo0")->value(), 1);  // limited to the last listing
  form->Image_tasksMouseDown(5, false);
  EXPECT_EQ(child<QSpinBox>("Spin_memo1")->value(), 0);
  form->show_code_location(0, brick->tasks[0].start + 4);
  EXPECT_EQ(lower->currentRow(), 2);
}

TEST_F(RcxForm, TaskOverviewPicksTaskByColumn) {
  brick->listing_selector_max = 9;
  brick->reset_count = 99;
  form->refresh_now();
  form->Image_tasksMouseDown(40, true);
  EXPECT_EQ(child<QSpinBox>("Spin_memo0")->value(), 2);
}

TEST_F(RcxForm, InfraredTimerParsesTheRing) {
  for (int b : {0x55, 0xFF, 0x00, 0x10, 0xEF, 0x10, 0xEF}) brick->receive_byte(uint8_t(b));
  form->Timer2Timer();
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(uint8_t(link.sent[0][3]), 0xEF);
}

TEST_F(RcxForm, SoundListShowsAndDeletes) {
  brick->play_tone(440, 100);
  brick->play_tone(6, 0);
  form->refresh_now();
  auto* list = child<QListWidget>("lb_sounds");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentRow(), 1);
  list->item(0)->setSelected(true);
  list->item(1)->setSelected(false);
  form->lb_soundsKeyDown(Qt::Key_Delete);
  ASSERT_EQ(list->count(), 1);
  EXPECT_TRUE(list->item(0)->text().startsWith("6\t0\t"));
}

// A stored size above what the window needs is the size it opens with, and
// stays the brick's: the window's own fitting does not replace it.
TEST_F(RcxForm, OpensWithItsStoredSize) {
  const QSize least = form->sub_window()->minimumSizeHint();
  // Shown, as in the main window: a window's resizes then come at once.
  area.show();
  ASSERT_TRUE(create_device(circuit(), 12));
  tRCX_device* other = circuit().rcx_list[1];
  other->window_width = least.width() + 101;
  other->window_height = least.height() + 77;
  auto* opened = dynamic_cast<Tform_RCX*>(make_device_form(*other, area));
  ASSERT_NE(opened, nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(opened->sub_window()->size(), QSize(least.width() + 101, least.height() + 77));
  EXPECT_EQ(other->window_width, least.width() + 101);
  EXPECT_EQ(other->window_height, least.height() + 77);
}

TEST_F(RcxForm, EachTraceStandsBesideItsOwnLabelAtEverySize) {
  area.resize(1400, 1000);
  area.show();
  auto* pages = child<QTabWidget>("PageControl1");
  for (size_t m = 0; m < 3; ++m) brick->motors[m].sense = 500;
  for (int32_t pin = 3; pin <= 5; ++pin) brick->pins[size_t(pin)].state = 512;
  const struct {
    int page;
    const char* graph;
    const char* names[4];
    void (tRCX_device::*draw)();
  } graphs[] = {
      {1, "Image_motors", {"mot-A", "mot-B", "mot-C", "Sense"}, &tRCX_device::draw_motor_graph},
      {2, "Image_sensors", {"Sens-1", "Sens-2", "Sens-3", "Motor"}, &tRCX_device::draw_sensor_graph},
  };
  const QSize least = form->sub_window()->minimumSizeHint();
  for (const QSize size : {least, QSize(700, 560), QSize(1300, 950)}) {
    form->sub_window()->resize(size);
    for (const auto& g : graphs) {
      SCOPED_TRACE(QString("%1 at %2x%3").arg(g.graph).arg(size.width()).arg(size.height()).toStdString());
      pages->setCurrentIndex(g.page);
      QTest::qWait(20);
      auto* graph = child<QWidget>(g.graph);
      // The brick draws to the graph's size, whatever the window's.
      EXPECT_EQ(brick->graph_height, graph->height());
      EXPECT_EQ(brick->graph_width, graph->width());
      for (int i = 0; i < 8; ++i) (brick->*g.draw)();
      const int graph_top = graph->mapToGlobal(QPoint(0, 0)).y();
      int label_middle[4];
      for (int t = 0; t < 4; ++t) {
        QLabel* name = nullptr;
        for (QLabel* l : form->findChildren<QLabel*>())
          if (l->text() == g.names[t] && graph->parentWidget()->isAncestorOf(l)) name = l;
        ASSERT_NE(name, nullptr) << g.names[t];
        // The label's group (a name with its value lines, in the column of
        // groups beside the graph) stands left of the graph.
        QWidget* group = name;
        for (QWidget* w = name; w && w != graph->parentWidget(); w = w->parentWidget())
          if (w->parentWidget() && w->parentWidget()->parentWidget() == graph->parentWidget()) group = w;
        label_middle[t] = group->mapToGlobal(QPoint(0, group->height() / 2)).y() - graph_top;
        EXPECT_LE(group->mapToGlobal(QPoint(group->width(), 0)).x(), graph->mapToGlobal(QPoint(0, 0)).x());
        EXPECT_TRUE(name->isVisibleTo(form));
      }
      // Each trace, as drawn, is nearest to its own label.
      for (int t = 0; t < 4; ++t) {
        const int y = brick->graph_y[size_t(t)][3];
        int nearest = 0;
        for (int k = 1; k < 4; ++k)
          if (std::abs(label_middle[k] - y) < std::abs(label_middle[nearest] - y)) nearest = k;
        EXPECT_EQ(nearest, t) << "trace " << t << " at row " << y << ", its label at " << label_middle[t];
      }
    }
  }
}

TEST_F(RcxForm, MarkersFollowConnectionsAndRenumbering) {
  ASSERT_TRUE(create_device(circuit(), 12));
  tRCX_device* other = circuit().rcx_list[1];
  ASSERT_EQ(circuit().connect_input(brick->pins[3], 2, 0), Tcircuit::Tconnect::done);
  form->refresh_now();
  EXPECT_EQ(form->marker(3)->brush_colour(), 16711680);
  EXPECT_EQ(form->marker(3)->toolTip(), "RIS2.0(2) - Motor-A");
  (void)other;
  ASSERT_TRUE(create_device(circuit(), 12));
  QWidget* third = make_device_form(*circuit().rcx_list[2], area);
  ASSERT_NE(third, nullptr);
  circuit().delete_device(1);
  QCoreApplication::processEvents();
  auto* f3 = dynamic_cast<Tform_RCX*>(third);
  ASSERT_NE(f3, nullptr);
  EXPECT_EQ(f3->sub_window()->windowTitle(), "RIS2.0 [2]");
  form = nullptr;
}

TEST_F(RcxForm, InvertBoxesSetTheFlags) {
  child<QCheckBox>("cb_inv1")->click();
  child<QCheckBox>("cb_inv4")->click();
  EXPECT_TRUE(brick->motor_invert[1]);
  EXPECT_TRUE(brick->sensor_invert[1]);
  EXPECT_FALSE(brick->motor_invert[0]);
}

TEST_F(RcxForm, StopSelectsTheCurrentLinesAndSensorLabelsShowTheModes) {
  brick->load_program_file(std::string(RCX_FIXTURES) + "/arith.rcx");
  form->refresh_now();
  // Task 0 waits at its Wait(50) after these milliseconds.
  stop_request = false;
  for (int i = 0; i < 300; ++i) {
    flag_100us = true;
    flag_1ms = i % 10 == 0;
    brick->execute1();
  }
  flag_100us = flag_1ms = false;
  stop_request = true;
  brick->stopped();
  auto* upper = child<QListWidget>("lb_code_upper");
  ASSERT_GE(upper->currentRow(), 0);
  const QString line = upper->currentItem()->text();
  EXPECT_EQ(line.left(4).toInt(nullptr, 16), brick->tasks[0].pc);

  brick->sources[11][0] = 32;
  brick->sources[12][0] = 321;
  brick->sources[11][1] = 160;
  brick->sources[9][1] = -45;
  child<QTabWidget>("PageControl1")->setCurrentIndex(2);
  EXPECT_EQ(brick->shown_page, 2);
  brick->refresh_labels();
  form->refresh_now();
  EXPECT_EQ(child<QLabel>("label_s3_mode")->text(), "Bool");
  EXPECT_EQ(child<QLabel>("label_s3_raw")->text(), "321");
  EXPECT_EQ(child<QLabel>("label_s4_mode")->text(), "C");
  EXPECT_EQ(child<QLabel>("label_s4_value")->text(), "-4.5");
}

TEST_F(RcxForm, SpaceInTheListingsPressesTheRunButtons) {
  auto* start = child<QToolButton>("sb_start");
  auto* stop = child<QToolButton>("sb_stop");
  auto* loop = child<QToolButton>("sb_loop");
  form->code_key(Qt::Key_Space);  // Loop is down: pressed again, nothing changes
  EXPECT_TRUE(loop->isChecked());
  start->setChecked(true);
  form->code_key(Qt::Key_A);
  EXPECT_TRUE(start->isChecked());
  form->code_key(Qt::Key_Space);
  EXPECT_TRUE(stop->isChecked());
  form->code_key(Qt::Key_Space);
  EXPECT_TRUE(start->isChecked());
  child<QToolButton>("sb_loop_self")->setChecked(true);
  posttrigger_count = 25;
  form->code_key(Qt::Key_Space);
  EXPECT_TRUE(brick->own_loop);
  EXPECT_EQ(brick->own_loop_countdown, 25);
  posttrigger_count = 0;
}

TEST_F(RcxForm, ResetWaitCountsAsARunSoACloseMeanwhileIsQueued) {
  Tform_RCX::reset_wait_ms = 40;
  bool running_meanwhile = false, notice_meanwhile = false;
  QTimer::singleShot(5, form, [&] {
    running_meanwhile = simulation_running;
    notice_meanwhile = child<QLabel>("Static_reset")->isVisibleTo(form);
  });
  simulation_running = false;
  brick->do_reset();
  Tform_RCX::reset_wait_ms = 0;
  EXPECT_TRUE(running_meanwhile);
  EXPECT_TRUE(notice_meanwhile);
  EXPECT_FALSE(simulation_running);
  EXPECT_FALSE(child<QLabel>("Static_reset")->isVisibleTo(form));
}
