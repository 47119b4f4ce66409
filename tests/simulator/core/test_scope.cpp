// The scope model: table, sampling, break sets, trigger, file sections.
#include "circuit_test_devices.h"
#include "device_factory.h"
#include "run_control.h"
#include "pic/pic14_core.h"
#include "pic/pic14_coreform.h"
#include "scope.h"
#include "sim_session.h"
#include "support/test_dir.h"

#include <gtest/gtest.h>

namespace {

class Scope : public ::testing::Test {
protected:
  void SetUp() override {
    set_host(&host_);
    circuit().free_devices();
    stop_request = step_request = loop_request = false;
    scope_triggered = false;
    posttrigger_counter = 0;
  }
  void TearDown() override {
    circuit().free_devices();
    set_host(nullptr);
  }
  void add_devices(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(create_test_device(circuit(), test_type_device));
  }
  Trecording_host host_;
};

TEST(ScopeParse, DigitalAndAnalogConditions) {
  struct Tcase {
    const char* text;
    bool analog;
    int32_t mask, value;
  } cases[] = {
      {"1XXX  XX0X", false, 0x82, 0x80},
      {"10", false, 3, 2},
      {"", false, 0, 0},
      {"512", true, 0, 512},
      {"-512", true, 1, 512},
      {"", true, -1, 0},
      {"abc", true, 0, 1},
  };
  for (const Tcase& c : cases) {
    int32_t m = 99, v = 99;
    parse_condition(c.text, c.analog, m, v);
    EXPECT_EQ(m, c.mask) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(ScopeParse, SampleReductionTable) {
  EXPECT_EQ(sample_reduction_of(0), 1);
  EXPECT_EQ(sample_reduction_of(7), 200);
  EXPECT_EQ(sample_reduction_of(14), 50000);
}

TEST_F(Scope, RegisterConditionTriggersOnPattern) {
  add_devices(1);
  Tscope s(circuit());
  s.add_signal(1, 1, signal_kind_pin, 0, 1, "");
  s.add_break_set();
  s.table.sets[0].enabled = true;
  s.table.records[0].break_conditions[0] = "1";
  s.table.parse_break_conditions();
  posttrigger_count = 10;
  tio_pin& out = circuit().devices[1]->pins[1];
  out.state = 0;
  s.sample_tick();
  EXPECT_FALSE(scope_triggered);
  out.state = 1;
  for (int i = 0; i < 10; ++i) s.sample_tick();
  EXPECT_TRUE(scope_triggered);
  EXPECT_FALSE(stop_request);  // trigger sample plus 9
  s.sample_tick();
  EXPECT_TRUE(stop_request);  // ...plus 10: no processor, so Stop ends at once
  EXPECT_EQ(scope_break_number, 1);
  EXPECT_EQ(s.table.sets[0].fired, 1);
}

TEST_F(Scope, AnalogThresholdAndTwoSetsMatching) {
  add_devices(1);
  Tscope s(circuit());
  s.add_signal(1, 4, signal_kind_analog, 0, 1, "");
  s.add_break_set();
  s.add_break_set();
  s.add_break_set();
  for (int b = 0; b < 3; ++b) s.table.sets[size_t(b)].enabled = true;
  s.table.records[0].break_conditions = {"512", "", "-512"};
  s.table.parse_break_conditions();
  posttrigger_count = 100;
  circuit().devices[1]->pins[4].state = 511;
  s.sample_tick();  // sets 2 and 3 match: 3 is reported
  EXPECT_EQ(scope_break_number, 3);
  EXPECT_EQ(s.table.sets[0].fired, 0);
  EXPECT_EQ(s.table.sets[1].fired, 1);
  EXPECT_EQ(s.table.sets[2].fired, 1);
}

TEST_F(Scope, LoopStopsAfterPosttriggerPlusOneSamplesAndRunShowsResult) {
  add_devices(1);
  Trun_control run(circuit());
  Tscope s(circuit(), &run);
  run.set_scope(&s);
  s.add_signal(1, 1, signal_kind_pin, 0, 1, "");
  s.table.edit_posttrigger = "25";
  s.commit_breakpoint_grid();
  s.set_sample_reduction_position(1);  // every second tick
  const uint64_t before = tick_count;
  run.sb_loopClick();
  EXPECT_EQ(tick_count - before, 51u);  // samples at ticks 1, 3, ... 51
  EXPECT_EQ(s.view.status_break, "Break=" + std::to_string(scope_break_number));
  EXPECT_EQ(s.view.right_marker, s.view.live.image_height - 2);  // clamped to H - 2
}

TEST_F(Scope, ManualStopAndInvertedSet) {
  add_devices(1);
  Tscope s(circuit());
  s.add_signal(1, 1, signal_kind_pin, 0, 1, "");
  s.add_break_set();
  s.table.sets[0].enabled = true;
  s.table.sets[0].invert = true;
  s.table.records[0].break_conditions[0] = "1";
  s.table.parse_break_conditions();
  posttrigger_count = 0;
  circuit().devices[1]->pins[1].state = 1;
  s.sample_tick();
  ASSERT_TRUE(scope_triggered);
  s.show_stop_result(s.view.live.image_height);
  EXPECT_EQ(s.view.status_break, "Break=1");
  EXPECT_EQ(s.table.set_caption(1), "-1");
  // Inverted: fires when the signal differs from its pattern.
  scope_triggered = false;
  s.sample_tick();
  EXPECT_FALSE(scope_triggered);
  circuit().devices[1]->pins[1].state = 0;
  s.sample_tick();
  EXPECT_TRUE(scope_triggered);
  EXPECT_EQ(s.table.sets[0].fired, 2);
  s.table.set_enabled(1, false);
  s.table.set_enabled(1, true);
  EXPECT_EQ(s.table.set_caption(1), "1");
  scope_triggered = false;
  s.show_stop_result(s.view.live.image_height);
  EXPECT_EQ(s.view.status_break, "Manual Stop");
}

TEST_F(Scope, RemoveDeviceSignalsRenumbersAndKeepsHistories) {
  add_devices(5);
  Tscope s(circuit());
  for (int d = 1; d <= 5; ++d) s.add_signal(d, 1, signal_kind_pin, 0, 1, "");
  for (int n = 0; n < 5; ++n) s.recorder.history(n)[7] = 100 + n + 1;
  ASSERT_TRUE(circuit().delete_device(3));
  s.remove_device_signals(3);
  ASSERT_EQ(s.table.count, 4);
  const int32_t ds[4] = {1, 2, 3, 4}, hs[4] = {101, 102, 104, 105};
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(s.table.records[size_t(n)].d, ds[n]);
    EXPECT_EQ(s.recorder.history(n)[7], hs[n]);
  }
  EXPECT_EQ(s.table.section_text(3), "3-" + circuit().devices[3]->pins[1].name);
}

TEST_F(Scope, DeleteAsksExceptForPowerSupplyAndReorderMovesHistories) {
  add_devices(1);
  Tscope s(circuit());
  s.add_signal(0, 0, signal_kind_pin, 0, 1, "");
  s.add_signal(1, 2, signal_kind_pin, 0, 1, "");
  s.add_signal(1, 3, signal_kind_pin, 0, 1, "");
  s.delete_signal(1);
  EXPECT_TRUE(host_.questions.empty());
  ASSERT_EQ(s.table.count, 2);
  s.delete_signal(1);  // the default answer is No
  ASSERT_EQ(host_.questions.size(), 1u);
  EXPECT_EQ(host_.questions[0], "Delete Signal dev/pin=1/2\nAre you sure ?");
  EXPECT_EQ(s.table.count, 2);
  s.add_signal(1, 4, signal_kind_pin, 0, 1, "");
  for (int n = 0; n < 3; ++n) s.recorder.history(n)[0] = n + 1;
  s.move_signal(1, 3);
  const int32_t ps[3] = {3, 4, 2};
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(s.table.records[size_t(n)].p, ps[n]);
    EXPECT_EQ(s.recorder.history(n)[0], (n + 1) % 3 + 1);
  }
}

TEST_F(Scope, NamesFollowThePicAtRunStart) {
  ASSERT_TRUE(create_device(circuit(), 2));  // PIC16F628
  auto* pic = dynamic_cast<tPIC_14_core*>(circuit().devices[1]);
  ASSERT_TRUE(pic);
  pic->program_variables["count"] = 128 + 32;
  Tscope s(circuit());
  s.add_signal(1, 0x7F, signal_kind_mcu, 3, 8, "count");
  s.add_signal(1, 0x33, signal_kind_mcu, 2, 8, "nosuchname");
  s.resolve_signal_names();
  EXPECT_EQ(s.table.records[0].bank, 1);
  EXPECT_EQ(s.table.records[0].p, 32);
  EXPECT_EQ(s.table.records[1].bank, 2);
  EXPECT_EQ(s.table.records[1].p, 0x33);
  EXPECT_EQ(s.table.section_text(1), "1-count");
}

TEST_F(Scope, LeftMarkerOnAProgramCounterShowsTheRecordedAddress) {
  struct Tlisting : Ipic_window {
    std::vector<int32_t> shown;
    void show_code_location(int32_t address) override { shown.push_back(address); }
  } listing;
  ASSERT_TRUE(create_device(circuit(), 27));  // PIC16F877
  auto* pic = dynamic_cast<tPIC_14_coreform*>(circuit().devices[1]);
  ASSERT_TRUE(pic);
  pic->pic_window = &listing;
  Tscope s(circuit());
  s.view.live.image_height = 200;
  s.add_signal(1, 0, signal_kind_mcu, 50, 13, "");
  s.recorder.history(0)[5] = 0x123;
  s.view.view_position = 0;
  s.view.draw_marker(false, 5);  // the right marker never scrolls the listing
  EXPECT_TRUE(listing.shown.empty());
  s.view.draw_marker(true, 5);
  EXPECT_EQ(listing.shown, (std::vector<int32_t>{0x123}));
  EXPECT_NE(s.view.label_left.find("$0123"), std::string::npos);
  pic->pic_window = &no_pic_window;
}

TEST_F(Scope, MarkersTimeAndPaging) {
  Tscope s(circuit());
  s.view.live.image_height = 200;
  s.view.view_position = 0;
  s.view.page(true);
  EXPECT_EQ(s.view.view_position, 2);
  s.view.zoom_value = 2;
  s.recorder.sample_reduction = 10;
  simulation_frequency = 1000000;
  s.view.draw_marker(true, 10);
  s.view.draw_marker(false, 40);
  EXPECT_EQ(s.view.status_time, "Time (usec)= 600");
  EXPECT_EQ(s.view.status_samples, "Samples= 600");
  EXPECT_EQ(s.view.shape_left_colour, 32768);
  EXPECT_EQ(s.view.shape_right_colour, 255);
  simulation_frequency = 100000;
  s.view.updown_click(10);
  EXPECT_EQ(s.view.zoom_value, 128);
  EXPECT_EQ(s.view.compression_caption(), "C=128");
}

TEST_F(Scope, FileSectionsDefaultsAndRoundTrip) {
  add_devices(2);
  base::Tini_document doc;
  doc.parse("[Scope_inputs]\naantal=2\nbreaks=1\nk1=0\nd1=2\np1=3\n");
  Tscope s(circuit());
  s.load_settings(doc);
  ASSERT_EQ(s.table.count, 2);
  EXPECT_EQ(s.table.records[0].d, 2);
  EXPECT_EQ(s.table.records[0].p, 3);
  EXPECT_EQ(s.table.records[1].d, 1);
  EXPECT_EQ(s.table.records[1].p, 1);
  EXPECT_EQ(s.table.records[1].k, 0);
  EXPECT_EQ(s.table.break_count, 1);
  EXPECT_TRUE(s.table.sets[0].enabled);
  EXPECT_EQ(s.table.colours[2], 65280);
  EXPECT_EQ(s.table.edit_posttrigger, "10");

  s.add_break_set();
  s.add_break_set();
  s.table.sets[1].enabled = false;
  s.table.sets[2].invert = true;
  s.table.records[0].break_conditions[2] = "1";
  s.table.records[1].naam = "";
  base::Tini_document out;
  s.save_settings(out);
  EXPECT_TRUE(out.value_exists("Scope_inputs", "b2a1"));
  EXPECT_FALSE(out.value_exists("Scope_inputs", "naam1"));
  EXPECT_EQ(out.keys("Scope_inputs").front(), "aantal");
  Tscope t(circuit());
  t.load_settings(out);
  EXPECT_EQ(t.table.break_count, 3);
  EXPECT_TRUE(t.table.sets[0].enabled);
  EXPECT_FALSE(t.table.sets[1].enabled);
  EXPECT_TRUE(t.table.sets[2].invert);
  EXPECT_FALSE(t.table.sets[2].inverted);
  EXPECT_EQ(t.table.records[0].break_conditions[2], "1");
  EXPECT_EQ(t.table.records[0].cond_mask[2], 1);
  base::Tini_document again;
  t.save_settings(again);
  EXPECT_EQ(again.text(), out.text());
}

// What the sections hold that loading cannot take as it stands (a number
// that is none or out of its range, a count beyond the table, a key the
// sections do not hold) is named, section, key and value; what the writer
// wrote is taken whole.
TEST_F(Scope, FileSectionsNameEveryValueTheyCannotTake) {
  add_devices(2);
  Tscope s(circuit());
  s.add_signal(2, 3, 0, 0, 1, "");
  s.add_signal(1, 0, 6, 50, 14, "count");
  s.add_break_set();
  base::Tini_document written;
  s.save_settings(written);
  EXPECT_EQ(Tscope(circuit()).load_settings(written), std::vector<std::string>{});

  struct Tcase {
    std::string text;
    std::vector<std::string> says;
  };
  std::string hundred_and_one = "[Scope_inputs]\naantal=101\n";
  for (int n = 1; n <= 101; ++n) hundred_and_one += "d" + std::to_string(n) + "=1\n";
  const Tcase cases[] = {
      {"[Scope_inputs]\naantal=99999999999999999999\nd1=2\np1=0\nd2=1\n",
       {"Scope_inputs aantal=99999999999999999999: not a number; 0 is used"}},
      {hundred_and_one, {"Scope_inputs aantal=101: the scope holds 100 signals; only the first 100 are read"}},
      {"[Scope_inputs]\naantal=-1\n", {"Scope_inputs aantal=-1: not from 0 to 100; 0 is used"}},
      {"[Scope_inputs]\naantal=1\nbreaks=11\n",
       {"Scope_inputs breaks=11: the scope holds 10 break sets; only the first 10 are read"}},
      {"[Scope_inputs]\naantal=1\nd1=two\np1=3000000000\nk1=7\nbitsize1=17\nd2a1=yes\n",
       {"Scope_inputs d1=two: not a number; 1 is used", "Scope_inputs p1=3000000000: more than 32 bits hold; 1 is used",
        "Scope_inputs bitsize1=17: not from 1 to 16; 16 is used", "Scope_inputs k1=7: not from 0 to 6; 0 is used",
        "Scope_inputs d2a1=yes: not a number; 0 is used"}},
      {"[Scope_inputs]\naantal=1\nbreaks=1\nbr1=on\nb1a1=1X\nb1a2=0\nb2a1=1\nbi2=1\nnaam2=x\n",
       {"Scope_inputs br1=on: not a number; 1 is used",
        "Scope_inputs b1a2=0: the scope keeps no such key; it is not read",
        "Scope_inputs b2a1=1: the scope keeps no such key; it is not read",
        "Scope_inputs bi2=1: the scope keeps no such key; it is not read",
        "Scope_inputs naam2=x: the scope keeps no such key; it is not read"}},
      {"[Scope Form]\nleft=10px\nspin_sample_reduction=15\nEdit_posttrigger=any text\nzoom=2\n",
       {"Scope Form left=10px: not a number; 100 is used",
        "Scope Form spin_sample_reduction=15: not from 0 to 14; 14 is used",
        "Scope Form zoom=2: the scope keeps no such key; it is not read"}},
      {"[Scope Colors]\nhigh=red\nLOW=65280\nmiddle=1\n",
       {"Scope Colors high=red: not a number; 255 is used",
        "Scope Colors middle=1: the scope keeps no such key; it is not read"}},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    base::Tini_document doc;
    doc.parse(c.text);
    EXPECT_EQ(Tscope(circuit()).load_settings(doc), c.says);
  }
}

}  // namespace

namespace {

TEST_F(Scope, SessionWritesAndReadsTheScopeSections) {
  Trun_control run(circuit());
  Tsim_session session(circuit(), run);
  Tscope s(circuit(), &run);
  session.set_scope_sections(&s);
  session.create_device = [](int32_t type) { return create_test_device(circuit(), type); };
  add_devices(2);
  s.add_signal(2, 1, signal_kind_pin, 0, 1, "");
  s.add_break_set();
  s.table.records[0].break_conditions[0] = "1";
  s.table.edit_posttrigger = "42";
  session.current_file = (test_support::unique_test_dir("scope") / "scope_session.jss").string();
  ASSERT_TRUE(session.save_simulation(true));
  circuit().free_devices();
  Tscope t(circuit(), &run);
  session.set_scope_sections(&t);
  session.load_simulation();
  ASSERT_EQ(t.table.count, 1);
  EXPECT_EQ(t.table.records[0].d, 2);
  EXPECT_EQ(t.table.records[0].cond_mask[0], 1);
  EXPECT_EQ(t.table.edit_posttrigger, "42");
  EXPECT_EQ(t.table.section_text(1), "2-" + circuit().devices[2]->pins[1].name);
}

}  // namespace
