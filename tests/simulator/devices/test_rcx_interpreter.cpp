#include "base/numbers.h"
#include "rcx_test_support.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

using namespace rcx_test;

namespace {

class RcxInterpreter : public Tbrick_test {
protected:
  // Executes the instruction at cell 2 (the task's first code cell) as task 0.
  void exec_one() {
    brick->pc = 2;
    brick->execute_instruction(0);
  }
};

// Instruction offsets per task number from the compiler's listing.
std::map<int, std::set<int>> compiler_offsets(const std::string& file) {
  std::ifstream in(file);
  std::map<int, std::set<int>> out;
  std::string line;
  int task = -1;
  const std::regex task_re(R"(^\*\*\* Task (\d+) = )"), sub_re(R"(^\*\*\* Sub )"), ins_re(R"(^(\d{3}) )");
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, task_re)) task = std::stoi(m[1]);
    else if (std::regex_search(line, sub_re)) task = -1;
    else if (task >= 0 && std::regex_search(line, m, ins_re)) out[task].insert(std::stoi(m[1]));
  }
  return out;
}

}  // namespace

TEST_F(RcxInterpreter, CompiledProgramComputesItsVariablesTimersAndMotors) {
  load("arith.rcx");
  run_ms(700);
  const auto var = [&](int i) { return brick->get_source_value(0, i); };
  EXPECT_EQ(var(0), 8);    // a = (7 * 3 - 4) / 2
  EXPECT_EQ(var(1), 21);   // the branch on d != 5 skips b = 99
  EXPECT_EQ(var(3), 5);    // the while loop
  EXPECT_EQ(var(4), 110);  // d == 5 takes the then-branch, task "second" adds 100
  EXPECT_GE(var(2), 5);    // Timer(0) after Wait(50): five or six 100 ms steps
  EXPECT_LE(var(2), 6);
  const Trcx_motor& a = brick->motors[0];
  EXPECT_EQ(a.mode, rcx_motor_on);
  EXPECT_EQ(a.power, 6);
  EXPECT_TRUE(a.forwards);
  const Trcx_motor& b = brick->motors[1];
  EXPECT_EQ(b.mode, rcx_motor_on);
  EXPECT_FALSE(b.forwards);  // reversed after the pause
  EXPECT_EQ(b.power, 8);
  EXPECT_EQ(brick->motors[2].mode, rcx_motor_float);
  EXPECT_EQ(brick->tasks[0].state, rcx_task_stopped);  // ran to its end
  EXPECT_EQ(brick->tasks[1].state, rcx_task_stopped);
  EXPECT_EQ(brick->tasks[0].pc, brick->tasks[0].start + brick->tasks[0].length);
}

TEST_F(RcxInterpreter, ListingKeepsTheCompilersInstructionBoundaries) {
  for (const char* name : {"arith", "io", "touch", "control", "counters", "repeat", "repeat_rcx1", "subs", "negative",
                           "random", "calibrate"}) {
    load(std::string(name) + ".rcx");
    const auto expected = compiler_offsets(fixture(std::string(name) + ".lst"));
    ASSERT_FALSE(expected.empty()) << name;
    for (int32_t t = 0; t < brick->task_count; ++t) {
      const Trcx_task& task = brick->tasks[size_t(t)];
      std::set<int> got;
      for (const std::string& line : brick->listings[size_t(task.number)]) {
        const int cell = std::stoi(line.substr(0, 4), nullptr, 16);
        if (cell >= task.start && cell < task.start + task.length) got.insert(cell - task.start);
        EXPECT_EQ(line.find("UNKNOWN"), std::string::npos) << name << ": " << line;
      }
      EXPECT_EQ(got, expected.at(task.number)) << name << " task " << task.number;
    }
  }
}

TEST_F(RcxInterpreter, CompiledProgramSetsOutputsSensorsSoundAndStopsTasks) {
  load("control.rcx");
  const std::vector<std::string>& main = brick->listings[0];
  ASSERT_EQ(main.size(), 30u);  // start marker, 28 instructions, end marker
  const std::vector<std::string> expected = {"0008\tSetSensorType 0 = Switch",
                                             "000B\tSetSensorMode0 = TransCount slope=3",
                                             "000E\tClearSensorValue 0",
                                             "0010\tConnectDisconnect-AB = enabled",
                                             "0012\tGlobalDirection-B = Backwards",
                                             "0014\tSetMaxPower-A = 04",
                                             "001C\tOnOffFloat-AC = on",
                                             "001E\tOnOffFloat-C = float",
                                             "0020\tOnOffFloat-B = off",
                                             "0022\tSetDirection-A = Reverse",
                                             "0024\tMuteSound",
                                             "0025\tSysSound  Keyclick",
                                             "0027\tUnmuteSound",
                                             "002E\tStopTask 1",
                                             "0035\tb = b & 7",
                                             "003A\tb = b | 16",
                                             "0044\tvar(47) = var(47) - b",
                                             "004E\tb = abs(b)",
                                             "0053\tb = Sign(b)",
                                             "0058\tStopAllTasks"};
  for (const std::string& line : expected) EXPECT_NE(std::find(main.begin(), main.end(), line), main.end()) << line;

  run_ms(200);
  const Trcx_motor &a = brick->motors[0], &b = brick->motors[1], &c = brick->motors[2];
  EXPECT_EQ(a.max_power, 5);
  EXPECT_EQ(a.power, 5);     // SetPower 6 is held to the maximum
  EXPECT_FALSE(a.forwards);  // flipped after its pause
  EXPECT_EQ(a.mode, rcx_motor_on);
  EXPECT_TRUE(b.global_reverse);
  EXPECT_FALSE(b.forwards);  // the global reverse turns it at once
  EXPECT_EQ(b.mode, rcx_motor_off);
  EXPECT_TRUE(b.enabled);
  EXPECT_EQ(c.mode, rcx_motor_float);
  EXPECT_EQ(brick->sources[10][0], 1);
  EXPECT_EQ(brick->sources[11][0], 0x43);
  EXPECT_TRUE(brick->sound_lines.empty());  // the click came while muted
  EXPECT_FALSE(brick->mute);
  EXPECT_EQ(brick->get_source_value(0, 1), 1);  // sign(abs(-(0 & 7 | 16)))
  const int32_t counted = brick->get_source_value(0, 2);
  EXPECT_GE(counted, 20);  // about 50 ms of two-instruction loops
  EXPECT_LE(counted, 30);
  run_ms(100);
  EXPECT_EQ(brick->get_source_value(0, 2), counted);  // stopped by "stop counter"
  for (int32_t t = 0; t < brick->task_count; ++t) EXPECT_EQ(brick->tasks[size_t(t)].state, rcx_task_stopped);
}

TEST_F(RcxInterpreter, CompiledProgramUsesCountersTimersToneWatchAndRandom) {
  load("counters.rcx");
  const std::vector<std::string>& main = brick->listings[0];
  for (const char* line : {"0008\t**** SetPriority", "000A\tClearCounter", "000C\tInc_Counter", "0010\tDec_Counter",
                           "0012\tSetSourceValue", "0018\tt = par(1,1)", "0022\tPlayToneVar", "0025\tSetWatch",
                           "0028\tw = par(14,0)", "0032\tTX_Power"})
    EXPECT_NE(std::find(main.begin(), main.end(), line), main.end()) << line;
  run_ms(30);
  EXPECT_EQ(brick->sources[21][0], 2);
  EXPECT_EQ(brick->sources[21][1], -1);
  EXPECT_EQ(brick->get_source_value(0, 0), 25);  // Timer(1) read the millisecond after it was set
  EXPECT_EQ(brick->sources[26][1] / 10, brick->sources[1][1]);
  EXPECT_EQ(brick->get_source_value(0, 3), 150);  // 2:30 as minutes
  const int32_t r = brick->get_source_value(0, 2);
  EXPECT_GE(r, 0);  // Random(10)
  EXPECT_LE(r, 10);
  EXPECT_TRUE(brick->transmitter_power);
  ASSERT_EQ(brick->sound_lines.size(), 1u);
  EXPECT_EQ(brick->sound_lines[0].substr(0, 8), "660\t300\t");
  ASSERT_FALSE(beeper.tones.empty());
  EXPECT_EQ(beeper.tones.back(), std::make_pair(660, 300));
}

TEST_F(RcxInterpreter, ListingTexts) {
  load("arith.rcx");
  const std::vector<std::string>& main = brick->listings[0];
  ASSERT_GE(main.size(), 4u);
  EXPECT_EQ(main.front(), "0000\t--- Start of Task main");
  EXPECT_EQ(main[1], "0002\tSetPower-ABC = 07");
  EXPECT_EQ(main[2], "0006\tSetDirection-ABC = Forwards");
  EXPECT_EQ(main[3], "0008\ta = 7");
  EXPECT_EQ(main[4], "000D\tb = a");
  EXPECT_EQ(main[5], "0012\tb = b * 3");
  EXPECT_EQ(main.back(), "007B\t--- End of Task main");
  EXPECT_EQ(brick->listings[1][1], "007E\te = e + 100");

  const struct {
    std::vector<uint8_t> code;
    const char* text;
  } cases[] = {
      {bytes({0x43, 2, 10, 0}), "Wait 100 msec"},
      {bytes({0x27, 0x86}), "ShortJump FFFD"},
      {bytes({0x27, 0x05}), "ShortJump 0008"},
      {bytes({0x72, 0x05, 0x01}), "LongJump 0088"},
      {bytes({0x85, 0x42, 0x09, 0x32, 0, 0, 6}), "if 50>=Sens_1 short 0E"},
      {bytes({0x95, 0xC2, 0x00, 4, 0, 3, 0xF5, 0xFF}), "if 4= far FFFD"},
      {bytes({0x21, 0x45}), "OnOffFloat-AC = off"},
      {bytes({0x32, 1, 3}), "SetSensorType 1 = Light"},
      {bytes({0x42, 0, 0xA5}), "SetSensorMode0 = Celcius slope=5"},
      {bytes({0x42, 2, 0x20}), "SetSensorMode2 = Boolean no slope"},
      {bytes({0x51, 3}), "SysSound  SweepUp"},
      {bytes({0x67, 0x82}), "ConnectDisconnect-B = enabled"},
      {bytes({0x77, 0x44}), "GlobalDirection-C = Reverse"},
      {bytes({0x64, 5, 9, 1, 0}), "var(5) = Sign(par(9,1))"},
      {bytes({0x74, 5, 2, 0x10, 0x27}), "var(5) = abs(10000)"},
      {bytes({0x94, 5, 0, 6, 0}), "var(5) = var(5) | var(6)"},
      {bytes({0xA3, 3, 2, 4}), "SetMaxPower-AB = 04"},
      {bytes({0x00}), "**** UNKNOWN"},
      {bytes({0x62, 0, 0}), "**** DataLogNext"},
  };
  brick->listing_mode = true;
  for (const auto& c : cases) {
    program(c.code);
    brick->listing_mode = true;
    exec_one();
    EXPECT_EQ(brick->listing_text, "0002\t" + std::string(c.text));
    EXPECT_EQ(int32_t(brick->pc), 2 + int32_t(c.code.size())) << c.text;
  }
  brick->listing_mode = false;
}

TEST_F(RcxInterpreter, ToggleBitIsIgnored) {
  for (int op : {0x13, 0x1B}) {
    program(bytes({op, 0x01, 2, 3}));
    exec_one();
    EXPECT_EQ(brick->motors[0].power, 4) << op;
    brick->motors[0].power = 8;
  }
}

TEST_F(RcxInterpreter, ArithmeticAndItsFailures) {
  const struct {
    int op, x, value, result;
  } cases[] = {
      {0x14, 5, 9, 9},   {0x24, 5, 9, 14},   {0x34, 5, 9, -4},         {0x44, 17, 5, 3}, {0x44, -17, 5, -3},
      {0x44, 17, 0, 0},  {0x54, 5, -9, -45}, {0x64, 5, -9, -1},        {0x64, 5, 0, 0},  {0x74, 5, -9, 9},
      {0x84, 12, 10, 8}, {0x94, 12, 10, 14}, {0x24, 32767, 1, -32768},
  };
  for (const auto& c : cases) {
    brick->variables[1] = c.value;
    brick->variables[0] = c.x;
    program(bytes({c.op, 0, 0, 1, 0}));
    exec_one();
    EXPECT_EQ(brick->variables[0], c.result) << std::hex << c.op << std::dec << " " << c.x << " " << c.value;
  }
}

TEST_F(RcxInterpreter, TestAndBranchTakesTheBranchWhenTheCodedRelationFails) {
  // c1 = relation << 6 | kind 2 (constant 5); c2 = variable 0.
  const struct {
    int relation, variable;
    bool jumps;
  } cases[] = {
      {0, 5, true},  {0, 6, true},  {0, 4, false},  // 5 <= y
      {1, 5, true},  {1, 4, true},  {1, 6, false},  // 5 >= y
      {2, 5, false}, {2, 4, true},                  // 5 <> y
      {3, 5, true},  {3, 4, false},                 // 5 = y
  };
  for (const auto& c : cases) {
    brick->variables[0] = c.variable;
    program(bytes({0x85, (c.relation << 6) | 2, 0, 5, 0, 0, 20}));
    exec_one();
    EXPECT_EQ(int32_t(brick->pc), c.jumps ? 8 + 20 : 9) << c.relation << " " << c.variable;
  }
  brick->variables[0] = 4;
  program(bytes({0x95, 0x42, 0x00, 4, 0, 0, 0xF5, 0xFF}));
  exec_one();
  EXPECT_EQ(int32_t(brick->pc), 0x10000 + 8 - 11);  // 16-bit cell arithmetic
}

TEST_F(RcxInterpreter, TimerSourcesFollowEachOther) {
  brick->set_source_value(26, 0, 1234);
  EXPECT_EQ(brick->get_source_value(1, 0), 123);
  brick->set_source_value(1, 0, 5000);
  EXPECT_EQ(brick->get_source_value(26, 0), 17232);
  program(bytes({0xA1, 0}));
  exec_one();
  EXPECT_EQ(brick->get_source_value(1, 0), 0);
  EXPECT_EQ(brick->get_source_value(26, 0), 0);
}

TEST_F(RcxInterpreter, SourcesOutsideTheirTablesReadZeroAndIgnoreWrites) {
  for (int kind : {1, 21, 15}) {
    brick->set_source_value(kind, 6, 77);
    brick->set_source_value(kind, -1, 77);
    EXPECT_EQ(brick->get_source_value(kind, 6), 0);
  }
  brick->set_source_value(0, 47, 9);
  EXPECT_EQ(brick->get_source_value(0, 47), 9);
  brick->set_source_value(0, 48, 9);
  EXPECT_EQ(brick->get_source_value(0, 48), 0);
  brick->variables[3] = 47;
  EXPECT_EQ(brick->get_source_value(36, 3), 9);
  brick->variables[3] = 400;
  EXPECT_EQ(brick->get_source_value(36, 3), 0);
  brick->set_source_value(8, 0, 7);
  EXPECT_EQ(brick->program_slot, 0);
  EXPECT_EQ(brick->get_source_value(2, 1234), 1234);
  EXPECT_EQ(brick->get_source_value(35, 0), 328);
  brick->set_source_value(14, 195, 0);
  EXPECT_EQ(brick->watch_hours, 0);
  brick->set_source_value(14, 0, 195);
  EXPECT_EQ(brick->watch_hours, 3);
  EXPECT_EQ(brick->watch_minutes, 15);
  EXPECT_EQ(brick->get_source_value(14, 0), 195);
}

TEST_F(RcxInterpreter, RandomLiesInZeroToItsLimitAndReachesBothEnds) {
  // The limit is the source index, as the compiler writes Random(n).
  for (int32_t limit : {0, 1, 5, 50, 1000, 32767}) {
    int32_t lo = 65535, hi = -1;
    for (int i = 0; i < 20000; ++i) {
      const int32_t r = brick->get_source_value(4, limit);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, limit);
    if (limit <= 1000) {
      EXPECT_EQ(lo, 0) << limit;
      EXPECT_EQ(hi, limit);
    } else {
      EXPECT_LT(lo, limit / 100);
      EXPECT_GT(hi, limit - limit / 100);
    }
  }
}

TEST_F(RcxInterpreter, RunningPastTheProgramReadsMessages) {
  program(bytes({0x14, 0, 2, 1, 0}));
  brick->pc = 8;  // behind the end marker: cells of 16383
  brick->execute_instruction(0);
  EXPECT_EQ(brick->get_source_value(15, 0), 255);
  EXPECT_EQ(int32_t(brick->pc), 10);
}

TEST_F(RcxInterpreter, WaitResumesAfterItsTime) {
  program(bytes({0x43, 2, 100, 0, 0x14, 0, 2, 1, 0}));
  run_ms(1);
  EXPECT_EQ(brick->tasks[0].state, rcx_task_waiting);
  run_ms(1000);
  EXPECT_EQ(brick->variables[0], 0);
  run_ms(1);
  EXPECT_EQ(brick->variables[0], 1);
}

TEST_F(RcxInterpreter, TaskStartStopAndEnd) {
  // Task 0 starts task 1 and waits; task 1 counts once and ends.
  ASSERT_EQ(brick->load_image(
                image_of({{0, 0, bytes({0x71, 1, 0x71, 5, 0x43, 2, 1, 0, 0x81, 1})}, {0, 1, bytes({0x97, 0})}})),
            Trcx_image_result::ok);
  run_ms(1);
  EXPECT_EQ(brick->tasks[1].state, rcx_task_running);
  run_ms(2);
  EXPECT_EQ(brick->sources[21][0], 1);
  EXPECT_EQ(brick->tasks[1].state, rcx_task_stopped);
  const int32_t end_cell = brick->tasks[1].pc;
  EXPECT_EQ(brick->code[size_t(end_cell)], 240);
  brick->tasks[1].state = rcx_task_running;
  run_ms(1);
  EXPECT_EQ(brick->tasks[1].state, rcx_task_stopped);  // rests on its end marker
  EXPECT_EQ(brick->tasks[1].pc, end_cell);
  EXPECT_EQ(brick->sources[21][0], 1);
}

TEST_F(RcxInterpreter, DirectCommandRunsOnceAfterTheTasks) {
  program(bytes({0x14, 0, 2, 1, 0, 0x14, 0, 2, 2, 0}));
  brick->code[5001] = 0x24;  // var 0 += 10
  brick->code[5002] = 0;
  brick->code[5003] = 2;
  brick->code[5004] = 10;
  brick->code[5005] = 0;
  brick->direct_command_end = 5006;
  run_ms(1);
  EXPECT_EQ(brick->variables[0], 11);
  run_ms(1);
  EXPECT_EQ(brick->variables[0], 2);
  EXPECT_EQ(brick->direct_command_end, brick->direct_command_start);
}

TEST_F(RcxInterpreter, MotorInstructions) {
  program(bytes({0x13, 0x07, 2, 2}));
  exec_one();
  for (const Trcx_motor& m : brick->motors) EXPECT_EQ(m.power, 3);
  program(bytes({0xA3, 0x01, 2, 1}));
  exec_one();
  EXPECT_EQ(brick->motors[0].max_power, 2);
  EXPECT_EQ(brick->motors[0].power, 2);
  program(bytes({0x13, 0x01, 2, 7}));
  exec_one();
  EXPECT_EQ(brick->motors[0].power, 2);  // limited by the maximum
  program(bytes({0x21, 0x82}));
  exec_one();
  EXPECT_EQ(brick->motors[1].mode, rcx_motor_on);
  EXPECT_EQ(brick->get_source_value(3, 1), 2 + 8 + 128);
  program(bytes({0x77, 0x02}));  // global reverse on B: direction flips at once
  exec_one();
  EXPECT_FALSE(brick->motors[1].forwards);
  EXPECT_TRUE(brick->motors[1].global_reverse);
  program(bytes({0x67, 0x44}));
  exec_one();
  EXPECT_FALSE(brick->motors[2].enabled);
  EXPECT_EQ(brick->motors[2].mode, rcx_motor_off);
  brick->set_source_value(17, 0, 143);
  EXPECT_EQ(brick->get_source_value(17, 0), 7);
  EXPECT_FALSE(brick->motors[0].global_reverse);
}

TEST_F(RcxInterpreter, SensorSetUpAndMisc) {
  program(bytes({0x32, 1, 4}));
  exec_one();
  EXPECT_EQ(brick->sources[10][1], 4);
  EXPECT_EQ(brick->sources[11][1], 224);
  program(bytes({0x32, 1, 9}));
  exec_one();
  EXPECT_EQ(brick->sources[11][1], 224);  // unknown types keep the mode
  program(bytes({0xD2, 0, 6}));
  exec_one();
  EXPECT_EQ(brick->sources[15][0], 2);
  program(bytes({0xB1, 0}));
  exec_one();
  EXPECT_EQ(brick->power_down_minutes, -1);
  brick->power_down_minutes = 3;
  program(bytes({0x10}));
  exec_one();
  EXPECT_EQ(brick->power_down_minutes, 15);
  program(bytes({0xE5, 0, 2, 0, 4, 0}));
  exec_one();
  EXPECT_EQ(brick->user_display_point, 2);
  EXPECT_EQ(brick->user_display_index, 4);
  program(bytes({0x33, 2, 7, 0}));
  exec_one();
  EXPECT_EQ(brick->display_mode, 7);
}
