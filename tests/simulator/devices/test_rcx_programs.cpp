// Programs as nqc compiles them: counted loops, subroutines, signed 16-bit
// numbers, Random and CalibrateEvent give the values the source means; faults
// end only the task that made them, with a line in the brick's log.

#include "base/numbers.h"
#include "rcx_test_support.h"
#include "support/test_dir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

extern char** environ;

using namespace rcx_test;

namespace {

class RcxPrograms : public Tbrick_test {
protected:
  int32_t var(const std::string& name) {
    const auto& names = brick->variable_names;
    const auto it = std::find(names.begin(), names.end(), name);
    EXPECT_NE(it, names.end()) << name;
    return it == names.end() ? -99999 : brick->get_source_value(0, int32_t(it - names.begin()));
  }
  bool all_tasks_ended() const {
    for (int32_t t = 0; t < brick->task_count; ++t) {
      const Trcx_task& task = brick->tasks[size_t(t)];
      if (task.state != rcx_task_stopped || brick->code[size_t(task.pc)] != 240 || task.return_cell != -1 ||
          task.loop_depth != 0)
        return false;
    }
    return true;
  }
  std::string error_line(int32_t record, const std::string& reason) {
    const Trcx_task& t = brick->tasks[size_t(record)];
    std::string who = "Task " + std::to_string(t.number);
    if (!brick->task_names[size_t(t.number)].empty()) who += " (" + brick->task_names[size_t(t.number)] + ")";
    char cell[8];
    std::snprintf(cell, sizeof cell, "%04X", unsigned(t.pc));
    return who + " stopped at " + cell + ": " + reason;
  }
};

std::vector<char> file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// nqc's exit status, or -1 when it could not be started.
int run_nqc(std::vector<std::string> args) {
  args.insert(args.begin(), "nqc");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const int started = posix_spawnp(&pid, "nqc", &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

// The committed images are what nqc makes of the committed sources, so the
// tests need no compiler but cannot drift from the programs they describe.
TEST(RcxFixtures, ImagesAreWhatNqcMakesOfTheirSources) {
  if (run_nqc({"-help"}) < 0) GTEST_SKIP() << "nqc is not installed";
  const auto dir = test_support::unique_test_dir("rcx_nqc");
  struct Tremove {
    std::filesystem::path dir;
    ~Tremove() { std::filesystem::remove_all(dir); }
  } cleanup{dir};
  const struct {
    const char *source, *image, *target;
  } cases[] = {
      {"arith", "arith", "-TRCX2"},
      {"io", "io", "-TRCX2"},
      {"touch", "touch", "-TRCX2"},
      {"control", "control", "-TRCX2"},
      {"counters", "counters", "-TRCX2"},
      {"repeat", "repeat", "-TRCX2"},
      {"repeat", "repeat_rcx1", "-TRCX"},
      {"subs", "subs", "-TRCX2"},
      {"negative", "negative", "-TRCX2"},
      {"random", "random", "-TRCX2"},
      {"calibrate", "calibrate", "-TRCX2"},
      {"restart", "restart", "-TRCX2"},
      {"restart", "restart_rcx1", "-TRCX"},
      {"brick_values", "brick_values", "-TRCX2"},
      {"sensor_counts", "sensor_counts", "-TRCX2"},
      {"light_raw", "light_raw", "-TRCX2"},
      {"timer_steps", "timer_steps", "-TRCX2"},
  };
  for (const auto& c : cases) {
    const std::string out = (dir / (std::string(c.image) + ".rcx")).string();
    ASSERT_EQ(run_nqc({c.target, "-O" + out, fixture(std::string(c.source) + ".nqc")}), 0) << c.source;
    EXPECT_EQ(file_bytes(out), file_bytes(fixture(std::string(c.image) + ".rcx"))) << c.image;
  }
}

TEST_F(RcxPrograms, CompiledProgramsYieldTheValuesTheirSourceMeans) {
  const struct {
    const char* image;
    int32_t ms;
    std::map<std::string, int32_t> values;
  } cases[] = {
      // repeat after repeat, nested in while, with a variable count, and in
      // a second task at the same time; -TRCX2 counts in each task's own
      // variable, -TRCX on each task's loop counter.
      {"repeat.rcx", 2000, {{"n", 6}, {"m", 2}, {"k", 12}, {"j", 6}, {"other_count", 5}, {"done", 1}}},
      {"repeat_rcx1.rcx", 2000, {{"n", 6}, {"m", 2}, {"k", 12}, {"j", 6}, {"other_count", 5}, {"done", 1}}},
      // 1 -> 3 -> 7; 60 -> 120 returns early; then 3 and 4 calls from two tasks.
      {"subs.rcx", 2000, {{"a", 7}, {"b", 120}, {"calls", 10}, {"main_passes", 3}, {"other_passes", 4}}},
      {"random.rcx", 5000, {{"lo", 0}, {"hi", 5}, {"zero_hi", 0}, {"done", 1}}},
      {"calibrate.rcx", 100, {{"a", 3}, {"b", 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    load(c.image);
    run_ms(c.ms);
    for (const auto& [name, value] : c.values) EXPECT_EQ(var(name), value) << name;
    EXPECT_TRUE(all_tasks_ended());
    EXPECT_TRUE(brick->sound_lines.empty());  // no stray tone, no error
    brick->variables.fill(0);
  }
  // CalibrateEvent's operands did not run as instructions.
  load("calibrate.rcx");
  run_ms(100);
  for (int32_t v = 2; v < tRCX_device::global_variable_count; ++v) EXPECT_EQ(brick->variables[size_t(v)], 0) << v;
}

TEST_F(RcxPrograms, NegativeNumbersAndASumThatWraps) {
  load("negative.rcx");
  run_ms(200);
  const std::map<std::string, int32_t> expected = {{"b", -7}, {"c", -700}, {"d", -233},    {"e", 700},  {"f", 7},
                                                   {"g", -1}, {"lt", 1},   {"le", 1},      {"gt", 1},   {"ge", 0},
                                                   {"eq", 1}, {"ne", 1},   {"big", -5536}, {"after", 1}};
  for (const auto& [name, value] : expected) EXPECT_EQ(var(name), value) << name;
  brick->update_display();
  EXPECT_EQ(brick->lcd_text, "-0700");
  // 30000 + 30000 wrapped and the task went on to its end, as on the brick.
  EXPECT_TRUE(all_tasks_ended());
  EXPECT_TRUE(brick->task_errors.empty());

  // Listings show constants signed and each test by the relation that jumps.
  const std::vector<std::string>& listing = brick->listings[0];
  for (const char* text : {"\tb = -7", "\tif 0<= short", "\tif -8>= short", "\tif -7<> short", "\tif 7= short"})
    EXPECT_TRUE(std::any_of(listing.begin(), listing.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    })) << text;
}

TEST_F(RcxPrograms, ArithmeticOnSixteenBitsWraps) {
  const struct {
    int op, x, value, result;
  } cases[] = {
      {0x24, 32767, 1, -32768},  {0x34, -32768, 1, 32767},   {0x54, 200, 200, -25536},
      {0x54, -181, 181, -32761}, {0x44, -32768, -1, -32768}, {0x74, 0, -32768, 32767},
      {0x74, 0, -32767, 32767},  {0x84, -1, 0x0F0F, 0x0F0F}, {0x94, -256, 0x0F, -241},
  };
  for (const auto& c : cases) {
    brick->variables[0] = c.x;
    brick->variables[1] = c.value;
    program(bytes({c.op, 0, 0, 1, 0}));
    brick->pc = 2;
    brick->execute_instruction(0);
    EXPECT_EQ(brick->variables[0], c.result) << std::hex << c.op;
  }
  // The 16-bit index of a constant is signed; the counters wrap too, and
  // the task goes on.
  program(bytes({0x14, 0, 2, 0x00, 0x80}));
  brick->pc = 2;
  brick->execute_instruction(0);
  EXPECT_EQ(brick->variables[0], -32768);
  brick->sources[21][0] = 32767;
  program(bytes({0x97, 0, 0x14, 0, 2, 1, 0}));
  run_ms(2);
  EXPECT_EQ(brick->sources[21][0], -32768);
  EXPECT_EQ(brick->variables[0], 1);
  EXPECT_TRUE(brick->task_errors.empty());
}

// A light sensor's pin carries its supply but at the measuring moment; a
// raw read gives what that moment measured, whenever the program reads.
TEST_F(RcxPrograms, ALightSensorReadRawGivesItsMeasuredValue) {
  brick->set_test_resistance(3, 21875);  // 1020 through 10 kohm, in parallel: 700
  brick->test_button_down[0] = true;
  load("light_raw.rcx");
  run_ms(500);
  EXPECT_EQ(var("percent"), 52);
  EXPECT_EQ(var("raw"), 700);
  EXPECT_EQ(var("raw_source"), 700);
  EXPECT_EQ(var("wrong"), 0);
  EXPECT_TRUE(all_tasks_ended());
}

// Timer(n) counts from its own ClearTimer, not from a brick-wide 100 ms beat;
// abs(-32768) is 32767.
TEST_F(RcxPrograms, EachTimerCountsFromItsOwnClear) {
  load("timer_steps.rcx");
  run_ms(3000);
  for (const char* name : {"after1", "after3", "after7", "after13", "after29", "other"})
    EXPECT_EQ(var(name), 10) << name;
  EXPECT_EQ(var("minimum"), 32767);
  EXPECT_EQ(var("done"), 1);
  EXPECT_TRUE(all_tasks_ended());
}

// The usual message loop handles each message once, as ClearMessage empties
// the buffer; BatteryLevel reads what the battery request reports.
TEST_F(RcxPrograms, MessagesClearAndTheBatteryLevelReads) {
  load("brick_values.rcx");
  run_ms(30);
  EXPECT_EQ(var("battery"), brick->battery_mv);
  EXPECT_EQ(var("wrapped_sum"), -32768);
  EXPECT_EQ(var("wrapped_product"), -25536);
  EXPECT_EQ(var("wrapped_neg"), 32767);
  EXPECT_EQ(var("after"), 1);
  EXPECT_EQ(var("handled"), 0);
  for (const int message : {5, 7, 9}) {
    feed(frame(0xF7, {uint8_t(message)}));
    brick->parse_ring();
    run_ms(30);
  }
  EXPECT_EQ(var("handled"), 3);
  EXPECT_EQ(var("first"), 5);
  EXPECT_EQ(var("second"), 7);
  EXPECT_EQ(var("third"), 9);
  EXPECT_EQ(brick->get_source_value(15, 0), 0);
  EXPECT_TRUE(all_tasks_ended());
}

// Each start begins a task at its first instruction, with no call or loop
// left over: a one-shot helper runs each time, a stopped task starts over,
// and so does one that is running, waiting in a subroutine or counting a
// loop (-TRCX counts on the task's loop counters, -TRCX2 in a variable).
TEST_F(RcxPrograms, StartRunsATaskFromItsTop) {
  for (const char* image : {"restart.rcx", "restart_rcx1.rcx"}) {
    SCOPED_TRACE(image);
    brick->variables.fill(0);
    load(image);
    run_ms(3000);
    const std::map<std::string, int32_t> expected = {{"runs", 3},        {"slow_starts", 2}, {"slow_done", 1},
                                                     {"spins", 2},       {"sub_done", 1},    {"caller_after", 1},
                                                     {"loop_starts", 2}, {"loop_passes", 6}};
    for (const auto& [name, value] : expected) EXPECT_EQ(var(name), value) << name;
    // All stopped (spin by `stop`, the others at their ends), nothing pending.
    for (int32_t t = 0; t < brick->task_count; ++t) {
      const Trcx_task& task = brick->tasks[size_t(t)];
      EXPECT_EQ(task.state, rcx_task_stopped) << t;
      EXPECT_EQ(task.return_cell, -1) << t;
      EXPECT_EQ(task.loop_depth, 0) << t;
    }
    EXPECT_TRUE(brick->task_errors.empty());
  }
}

// Counts of a long run that pass 32767: pulses and edges of touch sensors
// and a rotation sensor's steps wrap as the brick's 16-bit words, and the
// program reads them and goes on.
TEST_F(RcxPrograms, SensorCountsWrapAndTheProgramGoesOn) {
  load("sensor_counts.rcx");
  // The window's test buttons: a press through 100 ohms closes a touch
  // sensor; 4.2 and 14 kilohms put the rotation sensor in quadrants 0 and 1.
  auto test_button = [&](int32_t pin, int32_t ohm, bool down) {
    brick->set_test_resistance(pin, ohm);
    brick->test_button_down[size_t(pin - 3)] = down;
    run_ms(10);
  };
  run_ms(10);  // the sensors set up
  test_button(5, 4200, true);
  brick->sources[9][0] = 32766;
  brick->sources[9][1] = 32766;
  brick->sources[9][2] = 32767;
  for (const bool down : {true, false, true}) test_button(3, 100, down);  // two pulses
  for (const bool down : {true, false}) test_button(4, 100, down);        // two edges
  test_button(5, 14000, true);                                            // one step forwards
  run_ms(1000);                                                           // the program's Wait(100)
  EXPECT_EQ(var("pulses"), -32768);
  EXPECT_EQ(var("edges"), -32768);
  EXPECT_EQ(var("turns"), -32768);
  EXPECT_EQ(var("after"), 1);
  EXPECT_TRUE(all_tasks_ended());
  EXPECT_TRUE(brick->task_errors.empty());
}

TEST_F(RcxPrograms, SubroutineCallsAndTheirFaults) {
  // Task 0 calls, then adds 10 to var 0; task 1 counts var 1 all along, and
  // must not be disturbed by task 0's fault.
  const std::vector<uint8_t> counting = bytes({0x24, 1, 2, 1, 0, 0x27, 0x86});
  const struct {
    const char* what;
    std::vector<uint8_t> sub, task;
    int32_t var0;
    const char* reason;  // "" when the task ends normally
  } cases[] = {
      {"EndOfSub returns", bytes({0x24, 0, 2, 1, 0, 0xF6, 0x24, 0, 2, 100, 0}), bytes({0x17, 0, 0x24, 0, 2, 10, 0}), 11,
       ""},
      {"end of the code returns", bytes({0x24, 0, 2, 1, 0}), bytes({0x17, 0, 0x17, 0, 0x24, 0, 2, 10, 0}), 12, ""},
      {"call inside a call", bytes({0x24, 0, 2, 1, 0, 0x17, 0}), bytes({0x17, 0, 0x24, 0, 2, 10, 0}), 1,
       "GoSub inside a subroutine"},
      {"return without a call", bytes({0x24, 0, 2, 1, 0}), bytes({0xF6, 0x24, 0, 2, 10, 0}), 0,
       "EndOfSub without a GoSub"},
      {"missing subroutine", bytes({0x24, 0, 2, 1, 0}), bytes({0x17, 3, 0x24, 0, 2, 10, 0}), 0,
       "GoSub to subroutine 3, which the program does not hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    brick->variables.fill(0);
    brick->task_errors.clear();
    ASSERT_EQ(brick->load_image(image_of({{1, 0, c.sub}, {0, 0, c.task}, {0, 1, counting}})), Trcx_image_result::ok);
    brick->tasks[1].state = rcx_task_running;
    run_ms(40);
    EXPECT_EQ(brick->variables[0], c.var0);
    const Trcx_task& t = brick->tasks[0];
    EXPECT_EQ(t.state, rcx_task_stopped);
    EXPECT_EQ(t.return_cell, -1);
    if (*c.reason) {
      EXPECT_EQ(brick->task_errors, std::vector<std::string>{error_line(0, c.reason)});
      EXPECT_NE(brick->code[size_t(t.pc)], 240);  // resting on the faulty instruction
    } else {
      EXPECT_TRUE(brick->task_errors.empty());
      EXPECT_EQ(brick->code[size_t(t.pc)], 240);
    }
    EXPECT_EQ(brick->tasks[1].state, rcx_task_running);
    EXPECT_EQ(brick->variables[1], 20);  // one count every two milliseconds
  }
}

TEST_F(RcxPrograms, LoopCountersNestPerTaskAndTheirFaults) {
  // Outer SetLoopCounter 3 around inner SetLoopCounter 2 around var 0 += 1.
  const std::vector<uint8_t> nested = bytes(
      {0x82, 2, 3, 0x37, 15, 0x82, 2, 2, 0x37, 8, 0x24, 0, 2, 1, 0, 0x27, 0x88, 0x27, 0x8F});
  const struct {
    const char* what;
    std::vector<uint8_t> code;
    int32_t var0;
    const char* reason;
  } cases[] = {
      {"nested", nested, 6, ""},
      {"long check", bytes({0x82, 2, 2, 0x92, 9, 0, 0x24, 0, 2, 1, 0, 0x27, 0x89}), 2, ""},
      {"counter from a variable", bytes({0x14, 1, 2, 4, 0, 0x82, 0, 1, 0x37, 8, 0x24, 0, 2, 1, 0, 0x27, 0x88}), 4, ""},
      {"check without a counter", bytes({0x37, 4, 0x24, 0, 2, 1, 0}), 0, "CheckLoopCounter without SetLoopCounter"},
      {"five deep", bytes({0x82, 2, 1, 0x82, 2, 1, 0x82, 2, 1, 0x82, 2, 1, 0x82, 2, 1}), 0,
       "more than 4 nested loop counters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    brick->variables.fill(0);
    brick->task_errors.clear();
    // The same code in two tasks at once: each counts on its own counters.
    ASSERT_EQ(brick->load_image(image_of({{0, 0, c.code}, {0, 1, c.code}})), Trcx_image_result::ok);
    brick->tasks[1].state = rcx_task_running;
    run_ms(100);
    EXPECT_EQ(brick->variables[0], 2 * c.var0);
    for (int32_t t = 0; t < 2; ++t) {
      EXPECT_EQ(brick->tasks[size_t(t)].state, rcx_task_stopped);
      EXPECT_EQ(brick->tasks[size_t(t)].loop_depth, 0);
    }
    if (*c.reason)
      EXPECT_EQ(brick->task_errors, (std::vector<std::string>{error_line(0, c.reason), error_line(1, c.reason)}));
    else EXPECT_TRUE(brick->task_errors.empty());
  }
}

TEST_F(RcxPrograms, ListingNamesTheLoopAndCallInstructions) {
  load("subs.rcx");
  const std::vector<std::string>& main = brick->listings[0];
  for (const char* text : {"\tGoSub bump", "\tSDecVarJumpLTZero var(47) ", "\tif 100>= short"})
    EXPECT_TRUE(std::any_of(main.begin(), main.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    })) << text;
  load("repeat_rcx1.rcx");
  const std::vector<std::string>& rcx = brick->listings[0];
  for (const char* text : {"\tSetLoopCounter 3", "\tCheckLoopCounter "})
    EXPECT_TRUE(std::any_of(rcx.begin(), rcx.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    })) << text;
  for (const auto& l : rcx) EXPECT_EQ(l.find("****"), std::string::npos) << l;
}
