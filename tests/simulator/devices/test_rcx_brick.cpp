#include "circuit.h"
#include "device_factory.h"
#include "host.h"
#include "pin_levels.h"
#include "rcx_test_support.h"

using namespace rcx_test;

namespace {

class RcxBrick : public Tbrick_test {};

struct Twindow_log : Ircx_window {
  std::vector<std::string> calls;
  void reset_notice(bool shown) override { calls.push_back(shown ? "notice" : "hide"); }
  void reset_wait() override { calls.push_back("wait"); }
  void select_current_lines() override { calls.push_back("select"); }
  void show_code_location(int32_t task, int32_t cell) override {
    calls.push_back("show " + std::to_string(task) + " " + std::to_string(cell));
  }
};

}  // namespace

TEST_F(RcxBrick, PinsAndNames) {
  EXPECT_EQ(brick->name, "RIS2.0");
  EXPECT_EQ(brick->caption(), "RIS2.0 [1]");
  ASSERT_EQ(brick->pin_count, 11);
  EXPECT_EQ(brick->param_count, brick->base_param_count + 9);
  EXPECT_EQ(brick->pins[0].name, "Motor-A");
  EXPECT_EQ(brick->pins[5].name, "Sensor 3");
  EXPECT_EQ(brick->pins[7].name, "IR output");
  EXPECT_EQ(brick->pins[10].name, "Internal Sensor-3");
  EXPECT_EQ(brick->pins[3].kind, pin_analog_bidir);
  EXPECT_EQ(brick->pins[3].resistance, 10);
  EXPECT_EQ(brick->pins[8].kind, pin_analog_out);
  EXPECT_EQ(brick->pins[8].resistance, 1);
  EXPECT_EQ(brick->trace_height, 40);
  EXPECT_EQ(brick->trace_scale, 26);
}

TEST_F(RcxBrick, WithoutAProgramOnlyTimersWatchAndPinsRun) {
  brick->do_reset();
  EXPECT_EQ(brick->task_count, 0);
  EXPECT_EQ(brick->program_length, 0);
  EXPECT_TRUE(brick->program_running);
  run_ms(100);
  EXPECT_EQ(brick->sources[26][0], 10);
  EXPECT_EQ(brick->sources[1][3], 1);
  EXPECT_EQ(brick->get_source_value(17, 2), 7);  // the reset's global motor setting
  brick->sources[26][1] = 32767;
  run_ms(10);
  EXPECT_EQ(brick->sources[26][1], 0);
}

TEST_F(RcxBrick, StepRequestStopsAtTheNextMillisecond) {
  program(bytes({0x97, 0, 0x97, 0}));
  run_ms(3);  // the 10 ms countdown is 7 now
  const int32_t timer = brick->sources[26][0];
  step_request = true;
  run_ms(1);
  EXPECT_TRUE(stop_request);
  EXPECT_EQ(brick->sources[26][0], timer + 1);  // at once, not after 10 ms
  EXPECT_EQ(brick->sources[21][0], 2);          // the task still ran
  step_request = false;

  stop_request = false;
  brick->own_loop = true;
  brick->own_loop_countdown = 3;
  run_ms(2);
  EXPECT_FALSE(stop_request);
  run_ms(1);
  EXPECT_TRUE(stop_request);
  EXPECT_FALSE(brick->own_loop);
  EXPECT_FALSE(brick->own_single_step);
}

TEST_F(RcxBrick, CompiledProgramForDisplayWatchAndSensors) {
  load("io.rcx");
  run_ms(200);
  EXPECT_EQ(brick->variables[0], 7);   // touch sensor open (0) plus 7
  EXPECT_EQ(brick->variables[1], 16);  // n = 3, doubled by the subroutine, then + 10
  EXPECT_EQ(brick->variables[2], 2);   // the closing repeat (2) ends
  EXPECT_EQ(brick->sources[10][0], 1);
  EXPECT_EQ(brick->sources[11][0], 32);
  EXPECT_EQ(brick->sources[10][1], 3);
  EXPECT_EQ(brick->sources[11][1], 128);
  EXPECT_EQ(brick->watch_hours, 3);
  EXPECT_EQ(brick->power_down_minutes, 5);
  EXPECT_EQ(brick->motors[2].mode, rcx_motor_off);
  ASSERT_GE(brick->sound_lines.size(), 2u);
  EXPECT_EQ(brick->sound_lines[0].substr(0, 7), "440\t200");
  EXPECT_EQ(brick->sound_lines[1].substr(0, 4), "3\t0\t");
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(uint8_t(link.sent[0][3]), 0xF7);
  EXPECT_EQ(uint8_t(link.sent[0][5]), 5);
  EXPECT_EQ(brick->display_mode, 7);
  brick->update_display();
  EXPECT_EQ(brick->lcd_text, "001.6");
  // The light sensor's value follows its pin: unconnected, 1020 reads 0 %.
  EXPECT_EQ(brick->sources[9][1], 0);
}

TEST_F(RcxBrick, UserDisplayAndViews) {
  const struct {
    int value, point;
    const char* text;
  } cases[] = {{5, 2, "00.05"},  {12345, 1, "123.45"}, {7, 0, "0007"},     {42, 3, "0.042"},
               {-3, 4, "-0003"}, {-5, 2, "-00.05"},    {-700, 0, "-0700"}, {-32768, 1, "-327.68"}};
  brick->display_mode = 7;
  brick->user_display_kind = 0;
  for (const auto& c : cases) {
    brick->variables[0] = c.value;
    brick->user_display_point = c.point;
    brick->update_display();
    EXPECT_EQ(brick->lcd_text, c.text) << c.value;
  }
  brick->display_mode = 0;
  brick->watch_hours = 9;
  brick->watch_minutes = 5;
  brick->update_display();
  EXPECT_EQ(brick->lcd_text, "09.05");
  brick->display_mode = 5;  // motor B
  brick->motors[1].power = 3;
  brick->motors[1].forwards = false;
  brick->update_display();
  EXPECT_EQ(brick->lcd_text, "3");
  EXPECT_EQ(brick->view_marker, 7);
  brick->display_mode = 0;
  for (int i = 0; i < 7; ++i) brick->press_view();
  EXPECT_EQ(brick->display_mode, 0);
  brick->program_running = false;
  brick->program_slot = 2;
  for (int i = 0; i < 5; ++i) brick->press_prgm();
  EXPECT_EQ(brick->program_slot, 2);
  EXPECT_EQ(brick->slot_text, "3");
}

TEST_F(RcxBrick, WatchAndPowerDownCountOnceAMinute) {
  brick->watch_hours = 23;
  brick->watch_minutes = 59;
  brick->minute_countdown = 1;
  brick->power_down_minutes = 3;
  brick->update_display();
  EXPECT_EQ(brick->watch_hours, 0);
  EXPECT_EQ(brick->watch_minutes, 0);
  EXPECT_EQ(brick->power_down_minutes, 2);
  EXPECT_EQ(brick->power_down_gauge, 20);
  EXPECT_EQ(brick->minute_countdown, 600);
  brick->power_down_minutes = -1;
  brick->minute_countdown = 1;
  brick->update_display();
  EXPECT_EQ(brick->power_down_minutes, -1);
  EXPECT_EQ(brick->power_down_gauge, 150);
}

TEST_F(RcxBrick, RunButtonStopsAndRestarts) {
  load("arith.rcx");
  run_ms(2);
  brick->press_run();
  EXPECT_FALSE(brick->program_running);
  EXPECT_EQ(brick->tasks[0].state, rcx_task_stopped);
  EXPECT_EQ(brick->tasks[2].state, rcx_task_never);
  brick->press_run();
  EXPECT_TRUE(brick->program_running);
  EXPECT_EQ(brick->tasks[0].state, rcx_task_running);
  EXPECT_EQ(brick->tasks[0].pc, brick->tasks[0].start);
}

TEST_F(RcxBrick, PresetsRoundTripAndReset) {
  Twindow_log log;
  brick->rcx_window = &log;
  app_directory = std::string(RCX_FIXTURES) + "/";
  brick->window_width = 420;
  brick->window_height = 300;
  brick->motor_invert = {true, false, true};
  brick->sensor_invert = {false, true, false};
  brick->program_slot = 3;
  brick->program_files[3] = fixture("arith.rcx");
  std::vector<std::string> list;
  brick->presets_to_file(list);
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list[4],
            "ININ"
            "IN");
  EXPECT_EQ(list[5], "3");
  EXPECT_EQ(list[9], "arith.rcx");
  EXPECT_EQ(list[6], "");

  tRCX_device copy(2, 12);
  copy.rcx_window = &log;
  copy.presets_from_file(list);
  EXPECT_EQ(copy.window_width, 420);
  EXPECT_EQ(copy.window_height, 300);
  EXPECT_EQ(copy.motor_invert, brick->motor_invert);
  EXPECT_EQ(copy.sensor_invert, brick->sensor_invert);
  EXPECT_EQ(copy.program_slot, 3);
  EXPECT_EQ(copy.program_files[3], fixture("arith.rcx"));
  EXPECT_EQ(copy.task_count, 2);  // the reset loaded the slot's program
  EXPECT_EQ(copy.file_label, "arith.rcx");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"notice", "wait", "hide"}));
  copy.rcx_window = &no_rcx_window;

  list[5] = "9";  // a slot outside 0..4
  copy.presets_from_file(list);
  EXPECT_EQ(copy.program_slot, 0);

  // A comma in a file name would split the item and shift the rest.
  copy.program_files[1] = app_directory + "a,b.rcx";
  list.clear();
  copy.presets_to_file(list);
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list[7], "ab.rcx");
  app_directory.clear();
  brick->rcx_window = &no_rcx_window;
}

TEST_F(RcxBrick, ProcessorView) {
  load("arith.rcx");
  std::string s;
  brick->signal_name(0, 4, s);
  EXPECT_EQ(s, "e");
  brick->signal_name(signal_pc, 1, s);
  EXPECT_EQ(s, "PC-1");
  brick->signal_name(signal_rcx_registers, 26, s);
  EXPECT_EQ(s, "10 ms Timer");
  brick->signal_name(signal_rcx_registers, 5, s);
  EXPECT_EQ(s, "");
  brick->signal_name(signal_rcx_registers, 37, s);
  EXPECT_EQ(s, "");
  brick->signal_name(3, 0, s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(brick->signal_value(signal_pc, 1), brick->tasks[1].start);
  EXPECT_EQ(brick->signal_value(signal_pc, 11), 0);
  brick->variables[2] = 99;
  EXPECT_EQ(brick->signal_value(0, 2), 99);
  brick->variable_name(49, s);
  EXPECT_EQ(s, "");
  // Listing lines: line 0 the start marker, line 1 the instruction at the start cell.
  EXPECT_EQ(brick->listing_line_of(0, brick->tasks[0].start), 1);
  EXPECT_EQ(brick->listing_line_of(0, brick->tasks[0].start + 4), 2);
  EXPECT_EQ(brick->listing_line_of(0, brick->tasks[0].start + 1), -1);
  EXPECT_EQ(brick->listing_line_of(5, 2), -1);
  // A subroutine listed ahead of the task's start marker: a task stopped in
  // it, or in its own code behind it, is found on its own line.
  load("subs.rcx");
  const std::vector<std::string>& main = brick->listings[0];
  ASSERT_EQ(main[0], "0000\tcalls = calls + 1");  // nqc writes the subroutine first
  for (const int32_t cell : {0, 5, brick->tasks[0].start, brick->tasks[0].start + 4}) {
    const int32_t line = brick->listing_line_of(0, cell);
    ASSERT_GE(line, 0) << cell;
    EXPECT_EQ(std::stoi(main[size_t(line)].substr(0, 4), nullptr, 16), cell);
  }
}

TEST_F(RcxBrick, LoadProgramFileAndTheFactory) {
  brick->load_program_file(fixture("missing.rcx"));
  EXPECT_EQ(brick->program_files[0], "");
  brick->load_program_file(fixture("arith.rcx"));
  EXPECT_EQ(brick->program_files[0], fixture("arith.rcx"));
  EXPECT_EQ(brick->task_count, 2);

  Tcircuit c;
  ASSERT_TRUE(device_kind_built(12));
  ASSERT_TRUE(create_device(c, 12));
  ASSERT_TRUE(create_device(c, 12));
  EXPECT_EQ(c.rcx_count, 2);
  ASSERT_NE(c.rcx_list[1], nullptr);
  EXPECT_EQ(c.rcx_list[1]->mcu_number, 2);
  EXPECT_TRUE(c.is_rcx(c.device(2)));
  Trecording_window w;
  c.rcx_list[1]->window = &w;
  c.delete_device(1);
  EXPECT_EQ(w.caption, "RIS2.0 [1]");
  c.rcx_list[0]->window = &no_window;
}

TEST_F(RcxBrick, GraphColumnsOfTheMotorsAndSensorsPages) {
  brick->shown_page = 1;
  brick->motors[0].sense = 1600;
  brick->draw_motor_graph();
  EXPECT_EQ(brick->graph_x, 1);
  EXPECT_EQ(brick->graph_y[0][1], 40 - 40);  // (2k - 1) x trace height - sense / 40
  EXPECT_EQ(brick->graph_y[1][1], 3 * 40);
  EXPECT_EQ(brick->graph_y[3][1], 7 * 40 - 10);  // cycle 0: a sensor measuring moment
  brick->motor_timebase = true;
  for (int i = 0; i < 16; ++i) brick->draw_motor_graph();
  EXPECT_EQ(brick->graph_x, 3);  // every eighth call draws
  brick->motor_timebase = false;
  brick->graph_x = brick->graph_width;
  brick->cycle_counter = 5;
  brick->draw_motor_graph();
  EXPECT_EQ(brick->graph_x, brick->graph_width);  // waits for cycle 1
  brick->cycle_counter = 1;
  const int32_t restarts = brick->graph_restarts;
  brick->draw_motor_graph();
  EXPECT_EQ(brick->graph_x, 1);
  EXPECT_EQ(brick->graph_restarts, restarts + 1);

  brick->pins[4].state = 520;
  brick->draw_sensor_graph();  // another page starts at column 0
  EXPECT_EQ(brick->graph_x, 2);
  EXPECT_EQ(brick->graph_y[1][1], 4 * 40 - 520 / 26);
  EXPECT_EQ(brick->graph_y[1][2], brick->graph_y[1][1]);
}

TEST_F(RcxBrick, InfraredIndicatorFollowsTheLinkActivity) {
  brick->transmitter_power = true;
  brick->link_activity = 2;
  brick->update_display();
  EXPECT_TRUE(brick->ir_visible);
  EXPECT_TRUE(brick->ir_enabled);
  brick->update_display();
  EXPECT_TRUE(brick->ir_visible);
  brick->update_display();
  EXPECT_FALSE(brick->ir_visible);
  EXPECT_EQ(brick->link_activity, 0);
}
