#include "circuit.h"
#include "device_factory.h"
#include "host.h"
#include "pic/pic14_coreform.h"
#include "run_control.h"
#include "scope_form.h"
#include "shapemore.h"
#include "sim_values.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A scope window (never shown) over a model with a power supply only, its
// chart 300 x 200 pixels and the default colours.
class Scope_form : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    set_host(&rec);
    simulation_running = false;
    simulation_frequency = 1000000;
    actions.run = [this] { calls += "run "; };
    actions.single_step = [this] { calls += "step "; };
    actions.loop = [this] { calls += "loop "; };
    actions.stop = [this] { calls += "stop "; };
    form = std::make_unique<TForm_scope>(model, actions);
    model.table.colours = {0, 255, 65280, 16776960, 65535, 32768, 255};
    form->image_resized(QSize(300, 200));
  }
  void TearDown() override {
    form.reset();
    set_host(nullptr);
    circuit().free_devices();
  }
  QRgb pixel(int x, int y) const { return form->image().pixel(x, y) & 0xFFFFFF; }
  template <class T>
  T* child(const char* name) const {
    return form->findChild<T*>(name);
  }

  Trecording_host rec;
  Tscope model{circuit()};
  Tscope_actions actions;
  std::string calls;
  std::unique_ptr<TForm_scope> form;
};

constexpr QRgb red = 0xFF0000, lime = 0x00FF00, aqua = 0x00FFFF, yellow = 0xFFFF00, black = 0;

TEST_F(Scope_form, FullRedrawLaysOutBitsAnalogTracesAndZoom) {
  // Power-supply pins: a digital signal, an 8-bit register value and an analog trace.
  model.add_signal(0, 0, signal_kind_pin, 0, 1, "");
  model.add_signal(0, 0, signal_kind_mcu, 0, 8, "");
  model.add_signal(0, 1, signal_kind_analog, 0, 8, "");
  auto h = [&](int n) -> std::vector<int32_t>& { return model.recorder.history(n); };
  for (int i = 0; i < scope_history; ++i) {
    h(0)[size_t(i)] = i & 1;
    h(1)[size_t(i)] = 0x81;
    h(2)[size_t(i)] = 1000;
  }
  model.view.view_position = 0;
  form->redraw();
  // The first row shows sample 0 (view 0 plus the write index): the digital bit at x 4 is low.
  EXPECT_EQ(pixel(4, 0), lime);
  EXPECT_EQ(pixel(4, 1), red);
  // The 8-bit value starts at 14: bit 7 at 14 + 8, bit 0 at 14 + 40.
  EXPECT_EQ(pixel(14 + 8, 5), red);
  EXPECT_EQ(pixel(14 + 12, 5), lime);
  EXPECT_EQ(pixel(14 + 40, 5), red);
  // The analog trace starts at 64: baseline at +25, value 1000 at +50.
  EXPECT_EQ(pixel(64 + 25, 5), yellow);
  EXPECT_EQ(pixel(64 + 50, 5), aqua);
  EXPECT_EQ(pixel(64 + 40, 5), black);

  // At zoom 1/4 a sample takes four rows: rows 0-3 show one sample, row 4 the next.
  model.view.updown_click(-2);
  EXPECT_EQ(child<QLabel>("label_compression")->text(), "C=1/4");
  EXPECT_EQ(pixel(4, 0), pixel(4, 3));
  EXPECT_NE(pixel(4, 3), pixel(4, 4));
  // The header sections are as wide as the columns.
  const auto* header = child<Tscope_header>("HeaderControl1");
  ASSERT_EQ(header->sections.size(), 3u);
  EXPECT_EQ(header->sections[0].width, 14);
  EXPECT_EQ(header->sections[1].width, 50);
  EXPECT_EQ(header->sections[2].width, 61);
  EXPECT_EQ(header->section_at(20), 1);
}

TEST_F(Scope_form, MouseMarkersLampsAndResize) {
  model.add_signal(0, 0, signal_kind_pin, 0, 1, "");
  form->image_mouse_down(Qt::LeftButton, 10);
  form->image_mouse_up();
  EXPECT_EQ(model.view.left_marker, 10);
  EXPECT_EQ(child<TShapemore>("Shape_left")->brush_colour(), 65280);
  EXPECT_FALSE(child<QLineEdit>("Edit_compression_sampling")->isEnabled());
  // The right button while the left marker is active turns the lamps round.
  form->image_mouse_down(Qt::RightButton, 40);
  form->image_mouse_up();
  EXPECT_EQ(model.view.right_marker, 40);
  EXPECT_EQ(child<TShapemore>("Shape_left")->brush_colour(), 32768);
  EXPECT_EQ(child<TShapemore>("Shape_right")->brush_colour(), 255);
  EXPECT_EQ(model.view.status_samples, "Samples= 30");
  // Up moves the active (right) marker one row; a resize forgets both.
  form->Edit_dummyKeyDown(Qt::Key_Up);
  EXPECT_EQ(model.view.right_marker, 39);
  form->image_resized(QSize(300, 180));
  EXPECT_EQ(model.view.left_marker, -1);
  EXPECT_EQ(model.view.right_marker, -1);
  EXPECT_EQ(model.view.live.image_height, 180);
  // No markers during a run.
  simulation_running = true;
  form->image_mouse_down(Qt::LeftButton, 10);
  simulation_running = false;
  EXPECT_EQ(model.view.left_marker, -1);
}

TEST_F(Scope_form, SpaceTogglesRunAndStopAndRepeatsStepAndLoop) {
  auto* run = child<QToolButton>("sb_start");
  auto* stop = child<QToolButton>("sb_stop");
  ASSERT_TRUE(stop->isChecked());
  form->Edit_dummyKeyDown(Qt::Key_Space);
  EXPECT_TRUE(run->isChecked());
  form->Edit_dummyKeyDown(Qt::Key_Space);
  EXPECT_TRUE(stop->isChecked());
  child<QToolButton>("sb_loop")->click();
  form->Edit_dummyKeyDown(Qt::Key_Space);
  EXPECT_EQ(calls, "run stop loop loop ");
  // Keys are swallowed by the capture edit.
  QTest::keyClick(child<QLineEdit>("Edit_dummy"), Qt::Key_A);
  EXPECT_EQ(child<QLineEdit>("Edit_dummy")->text(), "7");
}

TEST_F(Scope_form, BreakSetsEditedInTheGridReachTheModel) {
  model.add_signal(0, 0, signal_kind_register, 0, 8, "");
  model.add_signal(0, 1, signal_kind_analog, 0, 8, "");
  auto* tabs = child<QTabBar>("Tabs_breakpoints");
  auto* grid = child<QTableWidget>("sg_breakpoints");
  child<QTabWidget>("PageControl")->setCurrentIndex(1);
  for (int i = 0; i < 3; ++i) form->knop_addClick();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(model.table.break_count, 3);
  // Conditions for set 1, then set 3; a tab change keeps each.
  grid->item(0, 1)->setText("1XXX  XX0X");
  tabs->setCurrentIndex(2);
  grid->item(1, 1)->setText("-512");
  tabs->setCurrentIndex(0);
  EXPECT_EQ(grid->item(0, 1)->text(), "1XXX  XX0X");
  EXPECT_EQ(model.table.records[0].break_conditions[0], "1XXX  XX0X");
  EXPECT_EQ(model.table.records[1].break_conditions[2], "-512");
  EXPECT_EQ(model.table.records[0].cond_mask[0], 0x82);
  EXPECT_EQ(model.table.records[0].cond_value[0], 0x80);
  EXPECT_EQ(grid->item(1, 0)->text(), "0-" + QString::fromStdString(circuit().device(0)->pins[1].name).remove(' '));

  // Removing set 2 of 3 (after the question) leaves "1" and "2", the second with set 3's conditions.
  rec.use_default_answer = false;
  tabs->setCurrentIndex(1);
  form->knop_deleteClick();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(1), "2");
  EXPECT_EQ(model.table.records[1].break_conditions[1], "-512");
  EXPECT_EQ(child<QListWidget>("clb_break_enabled")->count(), 2);

  // Leaving the page commits the texts of the two edits.
  child<QLineEdit>("Edit_posttrigger")->setText("25");
  child<QTabWidget>("PageControl")->setCurrentIndex(0);
  EXPECT_EQ(posttrigger_count, 25);
}

TEST(Scope_form_masks, ConditionMasksFollowTheKindAndBitSize) {
  struct Tcase {
    int32_t k, bits;
    const char* mask;
  };
  const Tcase cases[] = {
      {signal_kind_pin, 1, ">N;_"},          {signal_kind_register, 8, ">NNNN  NNNN;_"},
      {signal_kind_stack, 4, ">NNNN;_"},     {signal_kind_mcu, 14, ">NN  NNNN  NNNN  NNNN;_"},
      {signal_kind_mcu, 8, ">NNNN  NNNN;_"}, {signal_kind_analog, 8, ""},
  };
  for (const Tcase& c : cases) {
    tsignals s;
    s.k = c.k;
    s.set_bitsize(c.bits);
    EXPECT_EQ(TForm_scope::condition_mask(s), QString(c.mask)) << c.k << "/" << c.bits;
  }
}

TEST_F(Scope_form, HeaderPopupDeletesAndTogglesAnalog) {
  model.add_signal(0, 0, signal_kind_pin, 0, 1, "");
  model.add_signal(0, 2, signal_kind_mcu, 50, 13, "");
  auto* analog = form->findChild<QAction*>("Analog1");
  form->header_popup(0, QPoint());
  EXPECT_FALSE(analog->isEnabled());
  form->header_popup(1, QPoint());
  EXPECT_TRUE(analog->isEnabled());
  std::fill(model.recorder.history(1).begin(), model.recorder.history(1).end(), 1000);
  analog->trigger();
  EXPECT_TRUE(model.table.records[1].d2a);
  EXPECT_TRUE(child<Tscope_header>("HeaderControl1")->sections[1].owner_drawn);
  EXPECT_EQ(child<Tscope_header>("HeaderControl1")->sections[1].width, 61);
  // The chart follows at once: the trace of 1000 stands at 14 + 50, its baseline at 14 + 25.
  EXPECT_EQ(pixel(14 + 50, 5), aqua);
  EXPECT_EQ(pixel(14 + 25, 5), yellow);
  form->header_popup(1, QPoint());
  EXPECT_EQ(analog->text(), "Digital");
  // Dragging the first section onto the second swaps them.
  form->header_drag(0, 1);
  EXPECT_EQ(model.table.records[0].k, signal_kind_mcu);
  // A power-supply signal goes without a question.
  form->header_popup(1, QPoint());
  form->findChild<QAction*>("Delete1")->trigger();
  EXPECT_EQ(model.table.count, 1);
  EXPECT_TRUE(rec.questions.empty());
}

TEST_F(Scope_form, ColourDialogTakesThePanelsOnOkOnly) {
  TForm_scope_colors dialog;
  const std::array<int32_t, 7> colours{0, 255, 65280, 16776960, 65535, 32768, 255};
  dialog.set_colours(colours);
  EXPECT_EQ(dialog.colours(), colours);
  dialog.choose_colour = [](QColor& c) {
    c = QColor(1, 2, 3);
    return true;
  };
  dialog.Panel_logical_highClick(2);
  EXPECT_EQ(dialog.colours()[2], 0x030201);

  form->run_colour_dialog = [](TForm_scope_colors& d) {
    d.choose_colour = [](QColor& c) {
      c = QColor(0, 0, 128);
      return true;
    };
    d.Panel_logical_highClick(0);
    return false;
  };
  form->show_scope_colors();
  EXPECT_EQ(model.table.colours[0], 0);
  form->run_colour_dialog = [](TForm_scope_colors& d) {
    d.choose_colour = [](QColor& c) {
      c = QColor(0, 0, 128);
      return true;
    };
    d.Panel_logical_highClick(0);
    return true;
  };
  form->show_scope_colors();
  EXPECT_EQ(model.table.colours[0], 0x800000);
}

TEST_F(Scope_form, LiveRowsArePaintedFromTheHistories) {
  model.add_signal(0, 0, signal_kind_pin, 0, 1, "");
  model.recorder.bind();
  simulation_running = true;
  model.set_running(true);
  model.table.edit_compression_sampling = "1";
  model.set_running(true);
  for (int i = 0; i < 5; ++i) {
    model.sample_tick();
    ++tick_count;
  }
  simulation_running = false;
  // The live timer paints the rows drawn since its last firing.
  ASSERT_TRUE(test_support::wait_until([&] { return pixel(4, 4) != black; }, 5000));
  // Five rows were drawn live from the power supply's first pin.
  const QRgb first = pixel(4, 0);
  EXPECT_TRUE(first == red || first == lime);
  EXPECT_EQ(pixel(4, 4), first);
  EXPECT_EQ(pixel(4, 6), black);
}

// After a run of a counting PIC, which the scope records as changes, the
// chart shows each row's sample: RB0 and the low three bits of PORTB.
TEST_F(Scope_form, TheChartAfterARunShowsTheRecordedSamples) {
  ASSERT_TRUE(create_device(circuit(), 2));
  auto& pic = dynamic_cast<tPIC_14_coreform&>(*circuit().devices[1]);
  // TRISB := 0; loop: incf PORTB,f; goto loop
  const uint16_t words[] = {0x1683, 0x0186, 0x1283, 0x0A86, 0x2803};
  for (size_t i = 0; i < std::size(words); ++i) pic.program[i] = words[i];
  pic.predecode();
  model.add_signal(1, 8, signal_kind_pin, 0, 1, "");
  model.add_signal(1, 6, signal_kind_register, 0, 8, "");
  Trun_control run(circuit());
  run.set_scope(&model);
  run.stop_at_tick = tick_count + 30011;
  run.sb_startClick();
  form->redraw();
  int32_t m = model.view.first_sample_of_view();
  for (int row = 0; row < 200; ++row, m = (m + 1) % scope_history) {
    SCOPED_TRACE(row);
    // The loop takes three cycles: PORTB counts up every third sample.
    const auto& portb = model.recorder.history(1);
    if (row + 3 < 200) {
      EXPECT_EQ(portb[size_t((m + 3) % scope_history)], (portb[size_t(m)] + 1) & 255);
    }
    EXPECT_EQ(pixel(4, row), model.recorder.history(0)[size_t(m)] ? red : lime);
    // PORTB's bits 2, 1, 0 stand at 14 + 32, 36 and 40.
    for (int bit = 0; bit < 3; ++bit)
      EXPECT_EQ(pixel(14 + 40 - 4 * bit, row), (model.recorder.history(1)[size_t(m)] >> bit) & 1 ? red : lime);
  }
}

// A counting PIC on the chart: RB0, PORTB, the program counter, a counter
// drawn as an analog trace.
class Scope_form_run : public Scope_form {
protected:
  void SetUp() override {
    Scope_form::SetUp();
    ASSERT_TRUE(create_device(circuit(), 2));
    auto& pic = dynamic_cast<tPIC_14_coreform&>(*circuit().devices[1]);
    // TRISB := 0; loop: incf PORTB,f; incf 0x20,f; goto loop
    const uint16_t words[] = {0x1683, 0x0186, 0x1283, 0x0A86, 0x0AA0, 0x2803};
    for (size_t i = 0; i < std::size(words); ++i) pic.program[i] = words[i];
    pic.predecode();
    model.add_signal(1, 8, signal_kind_pin, 0, 1, "");
    model.add_signal(1, 6, signal_kind_register, 0, 8, "");
    model.add_signal(1, 0, signal_kind_mcu, signal_pc, 13, "");
    model.add_signal(1, 0x20, signal_kind_mcu, 0, 8, "");
    model.toggle_analog(4);
  }
  void run(uint64_t ticks) {
    Trun_control r(circuit());
    r.set_scope(&model);
    r.stop_at_tick = tick_count + ticks;
    r.sb_startClick();
  }
};

// The rows a run draws live are the samples a full redraw shows in them,
// bit for bit: the live rows hold the newest samples round the image from
// the live row on, the redraw after the run the same samples from the top.
TEST_F(Scope_form_run, LiveRowsDrawWhatAFullRedrawDraws) {
  model.table.edit_compression_sampling = "1";
  run(30011);
  const QImage redrawn = form->image().copy();
  form->paint_live_rows();
  const QImage& live = form->image();
  const int h = model.view.live.image_height;
  const int live_row = model.view.live.live_row;
  const int32_t newest = model.recorder.write_index;
  // Up to the analog trace, which the live drawing draws from the row
  // before and the redraw into the row after.
  const int digital_width = 8 + 32 + 10 + 10 + 52 + 10 + 4 + 10;
  int compared = 0;
  for (int row = 1; row < h; ++row) {
    const int32_t sample = (model.view.first_sample_of_view() + row) % scope_history;
    const int ago = (newest - sample + scope_history) % scope_history;
    const int live_at = ((live_row - 1 - ago) % h + h) % h;
    ASSERT_EQ(model.view.live.row_sample[size_t(live_at)], sample) << row;
    for (int x = 0; x < digital_width; ++x) {
      ASSERT_EQ(live.pixel(x, live_at), redrawn.pixel(x, row)) << "row " << row << " x " << x;
      ++compared;
    }
  }
  EXPECT_EQ(compared, (h - 1) * digital_width);
}

// While a run draws, the window repaints only the rows it added: what it
// shows (offscreen, the window's backing store) is the image, at every
// point where the run processes events.
TEST_F(Scope_form_run, TheWindowShowsTheLiveRowsAsTheImageHoldsThem) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  model.table.edit_compression_sampling = "97";
  QWidget* chart = form->findChild<QWidget*>("Image");
  ASSERT_NE(chart, nullptr);
  int checks = 0, differences = 0;
  rec.on_process_events = [&](int) {
    form->paint_live_rows();
    QApplication::processEvents();
    auto* shown = dynamic_cast<QImage*>(form->backingStore()->paintDevice());
    ASSERT_NE(shown, nullptr);
    const QImage part = shown->copy(QRect(chart->mapTo(form.get(), QPoint(0, 0)), chart->size()));
    ++checks;
    if (part.convertToFormat(QImage::Format_RGB32) != form->image()) ++differences;
  };
  run(200011);
  rec.on_process_events = nullptr;
  EXPECT_GE(checks, 20);
  EXPECT_EQ(differences, 0);
}

TEST_F(Scope_form, FiredSetsGetAYellowOrRedBarBeforeTheirCaption) {
  for (int i = 0; i < 3; ++i) model.add_break_set();
  model.table.sets[0].enabled = model.table.sets[1].enabled = true;
  model.table.sets[0].fired = 1;
  model.table.sets[1].fired = 2;
  model.table.sets[2].fired = 1;  // not ticked: no bar
  model.show_stop_result(0);
  auto* list = child<QListWidget>("clb_break_enabled");
  ASSERT_EQ(list->count(), 3);
  form->show();
  QApplication::processEvents();
  const QImage shot = list->viewport()->grab().toImage();
  auto bar_colour = [&](int row) {
    const QRect r = list->visualItemRect(list->item(row));
    for (int x = r.left(); x < r.right(); ++x) {
      const QRgb c = shot.pixel(x, r.center().y()) & 0xFFFFFF;
      if (c == yellow || c == red) return c;
    }
    return black;
  };
  EXPECT_EQ(bar_colour(0), yellow);
  EXPECT_EQ(bar_colour(1), red);
  EXPECT_EQ(bar_colour(2), black);
  EXPECT_TRUE(child<QToolButton>("sb_stop")->isChecked());
}

TEST_F(Scope_form, TheKeyCaptureEditIsTheActiveControl) {
  form->show();
  EXPECT_EQ(form->focusWidget(), child<QLineEdit>("Edit_dummy"));
  EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(Scope_form, ArrowsDuringARunChangeTheCompressionAndLeaveTheZoomStep) {
  model.view.live.display_compression = 4;
  simulation_running = true;
  form->UpDown_buttonClick(true);
  form->UpDown_buttonClick(true);
  EXPECT_EQ(model.view.live.display_compression, 16u);
  form->UpDown_buttonClick(false);
  EXPECT_EQ(model.view.live.display_compression, 8u);
  for (int i = 0; i < 10; ++i) form->UpDown_buttonClick(true);
  EXPECT_EQ(model.view.live.display_compression, 100u);  // 20000 div 200
  simulation_running = false;
  // After the run one click up zooms from 1 to 2.
  form->UpDown_buttonClick(true);
  EXPECT_EQ(model.view.zoom_value, 2.0);
  EXPECT_EQ(child<QLabel>("label_compression")->text(), "C=2");
}

TEST_F(Scope_form, GridEditsSurviveATableChangeWhileTheBreakPointsPageIsShown) {
  ASSERT_TRUE(create_device(circuit(), 31));
  model.add_signal(1, 0, signal_kind_pin, 0, 1, "");
  model.add_signal(0, 0, signal_kind_pin, 0, 1, "");
  child<QTabWidget>("PageControl")->setCurrentIndex(1);
  form->knop_addClick();
  auto* grid = child<QTableWidget>("sg_breakpoints");
  grid->item(0, 1)->setText("1");
  grid->item(1, 1)->setText("0");
  // Device 1 goes while the grid still holds the typed conditions.
  model.remove_device_signals(1);
  ASSERT_EQ(model.table.count, 1);
  EXPECT_EQ(model.table.records[0].break_conditions[0], "0");
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 1)->text(), "0");
  // A signal added now keeps the edit of the one before it.
  grid->item(0, 1)->setText("1");
  model.add_signal(0, 1, signal_kind_pin, 0, 1, "");
  EXPECT_EQ(model.table.records[0].break_conditions[0], "1");
  EXPECT_EQ(grid->item(0, 1)->text(), "1");
}

TEST_F(Scope_form, SampleReductionArrowsWorkOnlyDuringARun) {
  auto* spin = child<QSpinBox>("spin_sample_reduction");
  auto* shown = child<QLabel>("Label_sample_reduction");
  EXPECT_FALSE(spin->isEnabled());
  EXPECT_EQ(shown->text(), "1");
  model.enable_sample_reduction(true);
  EXPECT_TRUE(spin->isEnabled());
  spin->setValue(7);
  EXPECT_EQ(model.recorder.sample_reduction, 200);
  EXPECT_EQ(shown->text(), "200");
  spin->setValue(14);
  EXPECT_EQ(shown->text(), "50000");
  model.enable_sample_reduction(false);
  EXPECT_FALSE(spin->isEnabled());
}

}  // namespace
