// The scope's traces, as the window draws them, against a recorded copy:
// a PIC whose pins and registers change at different rates, an LED bar on
// two of its pins, a generator's sine, signals of every kind (one of them
// twice), runs at several sample reductions, signals added and moved during
// a run and between runs, a break and a Loop run. Each run's summary holds,
// per signal, a hash of its whole ring in drawing order with its first and
// last runs of equal samples, the change count and the newest value, and
// the marker lines.
#include "scope_test_fixture.h"
#include "devices/dev_dipswitch.h"
#include "devices/dev_keymatrix.h"
#include "random_program.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#ifndef SCOPE_FIXTURES
#error SCOPE_FIXTURES names the folder of the recorded traces
#endif

namespace {

// TRISB := 0; loop: incf PORTB,f; call delay; goto loop;
// delay: incf 0x21,f; decfsz 0x20,f; goto delay; return
const std::initializer_list<uint16_t> counting = {0x1683, 0x0186, 0x1283, 0x0A86, 0x2006,
                                                  0x2803, 0x0AA1, 0x0BA0, 0x2806, 0x0008};

class Scope_traces : public Scope_run_test {
protected:
  void SetUp() override {
    Scope_run_test::SetUp();
    posttrigger_count = scope_break_number = 0;
    tick_count = 0;
    add_pic(counting);
    ASSERT_TRUE(create_device(circuit(), 4));  // generator
    circuit().devices[2]->presets_from_file({"0", "0", "3000", "S1U"});
    ASSERT_TRUE(create_device(circuit(), 6));  // LED bar on RB0 and RB1
    circuit().devices[3]->update_connection(0, 1, 8);
    circuit().devices[3]->update_connection(1, 1, 9);
  }
  static void add_signals(Tscope& s) {
    s.add_signal(1, 8, signal_kind_pin, 0, 1, "");          // RB0, also on the LED bar
    s.add_signal(1, 10, signal_kind_pin, 0, 1, "");         // RB2
    s.add_signal(1, 15, signal_kind_pin, 0, 1, "");         // RB7
    s.add_signal(1, 6, signal_kind_register, 0, 8, "");     // PORTB
    s.add_signal(1, 0x21, signal_kind_register, 0, 8, "");  // the pass counter
    s.add_signal(1, 3, signal_kind_register, 0, 8, "");     // STATUS
    s.add_signal(1, 0x86, signal_kind_register, 0, 8, "");  // TRISB
    s.add_signal(1, 0, signal_kind_eeprom, 0, 8, "");
    s.add_signal(2, 0, signal_kind_analog, 0, 8, "");  // the sine
    s.add_signal(1, 0, signal_kind_stack, 0, 4, "");
    s.add_signal(1, 0, signal_kind_mcu, signal_pc, 13, "");
    s.add_signal(1, 0x20, signal_kind_mcu, 0, 8, "");  // the delay counter, drawn analog
    s.add_signal(0, 1, signal_kind_pin, 0, 1, "");     // Vpos
    s.add_signal(3, 1, signal_kind_pin, 0, 1, "");     // the LED bar's second pin
    s.add_signal(1, 8, signal_kind_pin, 0, 1, "");     // RB0 again
    s.add_signal(1, 0, signal_kind_analog, 0, 8, "");  // RA0's state
    s.toggle_analog(12);
  }
  static void summary(std::ostream& out, Tscope& s, const std::string& title) {
    out << "== " << title << "\n";
    out << "write_index=" << s.recorder.write_index << " samples=" << s.recorder.run_samples
        << " rows=" << s.view.live.rows_drawn << " live_row=" << s.view.live.live_row
        << " triggered=" << scope_triggered << " break=" << scope_break_number << " status=" << s.view.status_break
        << "\n";
    uint64_t rows_hash = 14695981039346656037ull;
    for (int32_t v : s.view.live.row_sample) rows_hash = (rows_hash ^ uint32_t(v)) * 1099511628211ull;
    out << "row_samples=" << rows_hash << "\n";
    for (int32_t n = 0; n < s.table.count; ++n) {
      const std::vector<int32_t>& h = s.recorder.history(n);
      std::vector<std::pair<int32_t, int32_t>> runs;  // value, length
      uint64_t hash = 14695981039346656037ull;
      for (int32_t i = 1; i <= scope_history; ++i) {
        const int32_t v = h[size_t((s.recorder.write_index + i) % scope_history)];
        hash = (hash ^ uint32_t(v)) * 1099511628211ull;
        if (!runs.empty() && runs.back().first == v) ++runs.back().second;
        else runs.emplace_back(v, 1);
      }
      out << s.table.section_text(n + 1) << " changes=" << s.recorder.changes(n) << " last=" << s.recorder.newest(n)
          << " hash=" << hash << " runs=" << runs.size() << " :";
      for (size_t i = 0; i < runs.size(); ++i) {
        if (i == 6 && runs.size() > 12) {
          out << " ...";
          i = runs.size() - 6;
        }
        out << " " << runs[i].first << "x" << runs[i].second;
      }
      out << "\n";
    }
    out << "left=" << s.view.label_left << "|\nright=" << s.view.label_right << "|\n";
  }
};

TEST_F(Scope_traces, StayAsRecorded) {
  std::ostringstream out;
  Tscope s(circuit());
  add_signals(s);
  s.table.edit_compression_sampling = "1003";
  run(s, 30011);
  summary(out, s, "reduction 1, 30011 ticks");

  s.set_sample_reduction_position(2);  // 5
  s.table.edit_compression_sampling = "7";
  run(s, 12345);
  summary(out, s, "reduction 5, 12345 ticks");

  // Between runs: one more signal, the first moved to the end (histories
  // move along), the power supply's signal removed (no question).
  s.add_signal(1, 9, signal_kind_pin, 0, 1, "");  // RB1
  s.move_signal(1, s.table.count);
  s.delete_signal(12);
  s.set_sample_reduction_position(0);
  s.table.edit_compression_sampling = "1";
  run(s, 7001);
  summary(out, s, "after changes, reduction 1, 7001 ticks");

  // During a run: a signal added, then two swapped (histories stay).
  host_.on_process_events = [&](int calls) {
    if (calls == 1) s.add_signal(1, 11, signal_kind_pin, 0, 1, "");  // RB3
    if (calls % 3 == 2) s.move_signal(2, 5);
  };
  s.set_sample_reduction_position(1);  // 2
  run(s, 45001);
  host_.on_process_events = nullptr;
  summary(out, s, "changed while running, reduction 2, 45001 ticks");

  // A break when PORTB reaches 0x05 in its low bits, ten samples after.
  s.add_break_set();
  for (int32_t n = 1; n <= s.table.count; ++n)
    if (s.table.section_text(n) == "1-PORTB") s.table.records[size_t(n - 1)].break_conditions[0] = "0101";
  s.table.set_enabled(1, true);
  s.table.edit_posttrigger = "10";
  s.commit_posttrigger();
  s.table.parse_break_conditions();
  s.set_sample_reduction_position(0);
  run(s, 200000);
  summary(out, s, "break on PORTB");

  // Loop: posttrigger count + 1 samples.
  s.table.set_enabled(1, false);
  run(s, 200000, true);
  summary(out, s, "loop");

  const std::string path = std::string(SCOPE_FIXTURES) + "/traces.txt";
  if (const char* write = std::getenv("SCOPE_TRACES_WRITE"); write && *write) std::ofstream(path) << out.str();
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(out.str(), expected.str());
}

// A processor alone on the scope: the tick loop samples only in the ticks
// in which it ran a cycle (one that runs a cycle only in some ticks), or
// the processor runs its ticks in one call and samples from there (the
// only device stepping; also with its TMR0 on the scope, whose count it
// then keeps in every cycle), and the traces are those of sampling in every tick,
// through reductions, a register changed by a window while the run
// processes events, and a break. The yardstick reads every source in every
// tick.
class Tevery_tick_scope : public Tscope {
public:
  using Tscope::Tscope;
  bool needs_every_tick() const override { return true; }
  void sample_tick() override {
    events_processed();
    Tscope::sample_tick();
  }
};

class Tcounting_scope : public Tscope {
public:
  using Tscope::Tscope;
  uint64_t calls = 0;
  void sample_tick() override {
    ++calls;
    Tscope::sample_tick();
  }
};

// The same with TMR0 counting at 1:2 (OPTION cleared first).
const std::initializer_list<uint16_t> counting_tmr0 = {0x1683, 0x0181, 0x0186, 0x1283, 0x0A86, 0x2007,
                                                       0x2804, 0x0AA1, 0x0BA0, 0x2807, 0x0008};

TEST_F(Scope_traces, AProcessorsSignalsAreSampledWhenItRunsACycle) {
  bool lone = false, timer = false;
  auto scenario = [&](Tscope& s) {
    circuit().free_devices();
    tick_count = 0;
    scope_triggered = false;
    posttrigger_counter = posttrigger_count = scope_break_number = 0;
    // Or a second 16F628 at about a fiftieth of the first one's clock,
    // counting the same way.
    add_pic(timer ? counting_tmr0 : counting);
    if (!lone) add_pic(counting, "390000");
    const int32_t d = lone ? 1 : 2;
    auto& slow = dynamic_cast<tPIC_14_coreform&>(*circuit().devices[d]);
    s.add_signal(d, 8, signal_kind_pin, 0, 1, "");       // RB0
    s.add_signal(d, 13, signal_kind_pin, 0, 1, "");      // RB5
    s.add_signal(d, 6, signal_kind_register, 0, 8, "");  // PORTB, as the model reads it
    s.add_signal(d, 0x21, signal_kind_register, 0, 8, "");
    s.add_signal(d, 3, signal_kind_register, 0, 8, "");  // STATUS
    s.add_signal(d, 0, signal_kind_stack, 0, 4, "");
    s.add_signal(d, 0, signal_kind_mcu, signal_pc, 13, "");
    s.add_signal(d, 0x20, signal_kind_mcu, 0, 8, "");
    s.add_signal(d, 0, signal_kind_eeprom, 0, 8, "");
    s.add_signal(d, 0, signal_kind_analog, 0, 8, "");
    if (timer) s.add_signal(d, 1, signal_kind_register, 0, 8, "");  // TMR0
    std::ostringstream out;
    run(s, 30011);
    summary(out, s, "reduction 1");
    s.set_sample_reduction_position(2);
    s.table.edit_compression_sampling = "7";
    // A window writes a register that the program does not touch.
    int polls = 0;
    host_.on_process_events = [&](int) {
      if (++polls == 3) slow.regs[0x50] = 0x5A;
    };
    s.add_signal(d, 0x50, signal_kind_register, 0, 8, "");
    run(s, 62345);
    host_.on_process_events = nullptr;
    summary(out, s, "reduction 5, a register written between ticks");
    s.set_sample_reduction_position(0);
    s.add_break_set();
    s.table.records[2].break_conditions[0] = "11";  // PORTB's low bits
    s.table.set_enabled(1, true);
    s.table.edit_posttrigger = "25";
    s.commit_posttrigger();
    s.table.parse_break_conditions();
    run(s, 400000);
    summary(out, s, "break");
    EXPECT_TRUE(scope_triggered) << out.str();
    return out.str();
  };
  // The slow chip, the chip alone, and alone with its TMR0 on the scope.
  for (int way = 0; way < 3; ++way) {
    lone = way > 0;
    timer = way == 2;
    Tcounting_scope gated(circuit());
    const std::string got = scenario(gated);
    Tevery_tick_scope every(circuit());
    EXPECT_EQ(got, scenario(every)) << "way " << way;
    // The slow chip runs a cycle in one tick of fifty.
    if (way == 0) {
      EXPECT_LT(gated.calls, tick_count / 10);
    }
  }
}

// A lone processor whose every signal lies in its memory or on its own
// pins samples its plain cycles itself (the scope is called far less often
// than once a tick), and the traces are those of sampling in every tick:
// a TMR0 interrupt that clears GIE on entry, counts in its handler, clears
// the INTF that RB0's falling edges raise, and turns RB5 between output
// and input; PORTB counting on the pins, its wrap to 0 skipping (a latch
// written in a two-cycle instruction) into a subroutine's loop (stack, PC,
// counters written directly, through INDF, through a bank's view of shared
// memory, complemented); through a sample reduction, a register written by
// a window while the run processes events, and back at reduction 1; on
// both chip families; with the USART off, where the pins follow their
// latches until a run's end drives them, and on, where its transmit pin
// keeps the drive of each latch written; and with a crystal so fast, and
// RB5 left alone, that a record fills up between the loop's steps.
const std::initializer_list<uint16_t> interrupted = {
    0x2801, 0x0000, 0x280C, 0x0000,  // goto 1; nop, or SPEN := 1; goto start
    0x0AA2, 0x110B, 0x108B,          // isr: incf 0x22,f; bcf INTCON,T0IF; bcf INTCON,INTF
    0x1683, 0x3020, 0x0686, 0x1283,  // TRISB ^= 0x20
    0x0009,                          // retfie
    0x1683, 0x0186, 0x0181, 0x1283,  // start: TRISB := 0, OPTION := 0 (TMR0 at 1:2)
    0x30A0, 0x008B,                  // INTCON := GIE | T0IE
    0x3023, 0x0084,                  // FSR := 0x23
    0x0F86, 0x2814, 0x2018, 0x2814,  // loop: incfsz PORTB,f; goto loop; call sub; goto loop
    0x0AA1, 0x0A80, 0x09A4,          // sub: incf 0x21,f; incf INDF,f; comf 0x24,f
    0x1683, 0x0AF5, 0x1283,          // incf 0x75,f in bank 1 (shared)
    0x0BA0, 0x2818, 0x0008};         // decfsz 0x20,f; goto sub; return

TEST_F(Scope_traces, ALoneProcessorSamplesItsPlainCyclesItself) {
  int kind = 2;
  bool usart = false, fast = false;
  auto scenario = [&](Tscope& s) {
    circuit().free_devices();
    tick_count = 0;
    auto& pic = add_pic(interrupted, fast ? "100000000" : "20000000", kind);
    if (usart) pic.program[1] = 0x1798;  // bsf RCSTA,SPEN
    if (fast) pic.program[9] = 0x0000;   // no TRISB write, which ends a quiet run
    pic.predecode();
    s.add_signal(1, 8, signal_kind_pin, 0, 1, "");   // RB0
    s.add_signal(1, 13, signal_kind_pin, 0, 1, "");  // RB5
    s.add_signal(1, 0x20, signal_kind_register, 0, 8, "");
    s.add_signal(1, 0x21, signal_kind_register, 0, 8, "");
    s.add_signal(1, 0x22, signal_kind_mcu, 0, 8, "");  // the interrupt count
    for (int32_t r : {0x23, 0x24, 0x75}) s.add_signal(1, r, signal_kind_register, 0, 8, "");
    s.add_signal(1, 0x0B, signal_kind_register, 0, 8, "");  // INTCON
    s.add_signal(1, 0, signal_kind_stack, 0, 4, "");
    s.add_signal(1, 0, signal_kind_mcu, signal_pc, 13, "");
    s.add_signal(1, 0, signal_kind_analog, 0, 8, "");                 // RA0's state
    s.add_signal(1, 8, signal_kind_pin, 0, 1, "");                    // RB0 again
    s.add_signal(1, kind == 2 ? 10 : 22, signal_kind_pin, 0, 1, "");  // TX
    std::ostringstream out;
    run(s, 30011);
    summary(out, s, "reduction 1");
    s.set_sample_reduction_position(2);
    s.table.edit_compression_sampling = "7";
    run(s, 12345);
    summary(out, s, "reduction 5");
    int polls = 0;
    host_.on_process_events = [&](int) {
      if (++polls == 2) pic.regs[0x50] = 0x5A;
    };
    s.add_signal(1, 0x50, signal_kind_register, 0, 8, "");
    s.set_sample_reduction_position(0);
    run(s, 62345);
    host_.on_process_events = nullptr;
    summary(out, s, "reduction 1, a register written between ticks");
    return out.str();
  };
  for (int way = 0; way < 5; ++way) {
    kind = way % 2 ? 27 : 2;  // a 16F628, a 16F877
    usart = way == 2 || way == 3;
    fast = way == 4;
    Tcounting_scope lone(circuit());
    const std::string got = scenario(lone);
    EXPECT_LT(lone.calls, tick_count / 2) << "way " << way;
    Tevery_tick_scope every(circuit());
    EXPECT_EQ(got, scenario(every)) << "way " << way;
  }
}

// A program counter that moves in every tick (straight-line code that runs
// on through the end of program memory), or in most (loops whose goto
// leaves it standing in its second cycle), fills its log's ring past its
// end, and the chip writes its changes straight into that log; then it may
// stand still for good (goto $) with the ring's window on it. Pins that
// a loop toggles wrap their logs too.
TEST_F(Scope_traces, AProgramCounterThatMovesInEveryTickWrapsItsLog) {
  struct Tcase {
    const char* name;
    std::vector<uint16_t> words;  // the rest of the memory incf 0x20,f
    uint64_t ticks;
    const char* pc_changes;
  };
  const Tcase cases[] = {
      {"straight on", {}, 70001, "PC changes=70000 "},
      // Seven instructions, eight cycles a round.
      {"a loop",
       {op::incf(0x20, 1), op::incf(0x20, 1), op::incf(0x20, 1), op::incf(0x20, 1), op::incf(0x20, 1),
        op::incf(0x20, 1), op::go_to(0)},
       70001,
       "PC changes=61250 "},
      // 80 rounds of 256 turns of three cycles, then the program counter
      // stays.
      {"loops, then goto $",
       {op::movlw(80), op::movwf(0x22), op::decfsz(0x21, 1), op::go_to(2), op::decfsz(0x22, 1), op::go_to(2),
        op::go_to(6)},
       100003,
       nullptr},
      // TRISB := 0; loop: incf PORTB,f; goto loop: RB0 and RB1 change in
      // one word of latches, more often than their logs hold.
      {"PORTB counting", {0x1683, 0x0186, 0x1283, op::incf(6, 1), op::go_to(3)}, 150001, nullptr},
      // Each form that writes a register on the scope, with values that
      // change from round to round: swapf, comf, rlf, rrf, addwf, subwf,
      // andwf, iorwf, xorwf, decf, clrf, and the skips.
      {"every write form",
       {op::incf(0x21, 1),
        op::movf(0x21, 0),
        op::movwf(0x20),
        0x0EA0,
        0x09A0,
        0x0DA0,
        0x0CA0,
        0x07A0,
        0x02A0,
        op::movwf(0x20),
        0x05A0,
        0x04A0,
        0x06A0,
        0x03A0,
        op::bsf(0x20, 7),
        op::bcf(0x20, 0),
        op::incfsz(0x20, 1),
        op::decfsz(0x20, 1),
        op::movf(0x20, 1),
        0x01A0,
        op::go_to(0)},
       100001,
       nullptr},
  };
  for (const Tcase& c : cases) {
    auto scenario = [&](Tscope& s) {
      circuit().free_devices();
      tick_count = 0;
      auto& pic = add_pic({}, "20000000", 2);
      for (uint16_t& word : pic.program) word = op::incf(0x20, 1);
      for (size_t i = 0; i < c.words.size(); ++i) pic.program[i] = c.words[i];
      pic.predecode();
      s.add_signal(1, 0, signal_kind_mcu, signal_pc, 13, "");
      s.add_signal(1, 0x20, signal_kind_register, 0, 8, "");
      s.add_signal(1, 0x30, signal_kind_register, 0, 8, "");  // one change, long before the end
      s.add_signal(1, 8, signal_kind_pin, 0, 1, "");          // RB0
      s.add_signal(1, 9, signal_kind_pin, 0, 1, "");          // RB1
      std::ostringstream out;
      run(s, c.ticks);
      summary(out, s, c.name);
      return out.str();
    };
    Tcounting_scope lone(circuit());
    const std::string got = scenario(lone);
    EXPECT_LT(lone.calls, tick_count / 2) << c.name;
    if (c.pc_changes) {
      EXPECT_NE(got.find(c.pc_changes), std::string::npos) << got;
    }
    Tevery_tick_scope every(circuit());
    EXPECT_EQ(got, scenario(every)) << c.name;
    // The logs' base moving on twice during the run changes nothing.
    Tcounting_scope moved(circuit());
    moved.recorder.log_base_span = 25000;
    EXPECT_EQ(got, scenario(moved)) << c.name;
  }
}

// Random programs on a lone 16F628 and 16F877 (timer interrupts, TRIS,
// the USART, INDF, bank switches), their inputs open or on DIP switches
// that change while the run processes events: their RAM in both banks,
// FSR, INTCON, PIE1, the pins, the stack and the PC sampled as in every
// tick, unwired mostly by the chip itself.
TEST_F(Scope_traces, RandomProgramsSampleAsInEveryTick) {
  // The first few, and seeds that once differed (the TX pin under a port
  // drive in the middle of a byte; a TRIS, VRCON or latch change in a cycle
  // that an interrupt's entry leaves undriven).
  std::vector<uint32_t> seeds{9, 265, 365, 1127};
  for (uint32_t seed = 1; seed <= 40; ++seed) seeds.push_back(seed);
  uint64_t calls = 0, ticks = 0;
  for (bool wired : {false, true})
    for (int kind : {2, 27})
      for (uint32_t seed : seeds) {
        std::mt19937 rng(seed);
        const std::vector<uint16_t> words = random_program(rng);
        auto scenario = [&](Tscope& s) {
          circuit().free_devices();
          tick_count = 0;
          auto& pic = add_pic({}, "20000000", kind);
          for (size_t i = 0; i < words.size(); ++i) pic.program[i] = words[i];
          pic.predecode();
          int polls = 0;
          host_.on_process_events = nullptr;
          if (wired) {
            EXPECT_TRUE(create_device(circuit(), 9));
            auto& dip = dynamic_cast<Tdevice_DIPswitch&>(*circuit().devices[2]);
            dip.set_switch_count(8);
            const int32_t inputs[8] = {0, 1, 2, 3, 4, 12, 13, 14};
            for (int32_t k = 0; k < 8; ++k) pic.update_connection(inputs[k], 2, 2 + k);
            host_.on_process_events = [&dip, &polls](int) {
              ++polls;
              for (int32_t k = 0; k < 8; ++k) dip.set_down(k, (polls + k) % 3 == 0);
            };
          }
          for (int32_t r : {0x20, 0x21, 0x22, 0x23, 0x70, 0xA0, 0xA1, 0x04, 0x0B, 0x8C})
            s.add_signal(1, r, signal_kind_register, 0, 8, "");
          for (int32_t p : {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 15, kind == 2 ? 10 : 22})
            s.add_signal(1, p, signal_kind_pin, 0, 1, "");
          s.add_signal(1, 0, signal_kind_stack, 0, 4, "");
          s.add_signal(1, 0, signal_kind_mcu, signal_pc, 13, "");
          std::ostringstream out;
          run(s, 20011);
          host_.on_process_events = nullptr;
          summary(out, s, "seed " + std::to_string(seed));
          return out.str();
        };
        Tcounting_scope lone(circuit());
        const std::string got = scenario(lone);
        if (!wired) {
          calls += lone.calls;
          ticks += tick_count;
        }
        Tevery_tick_scope every(circuit());
        ASSERT_EQ(got, scenario(every)) << "kind " << kind << " seed " << seed << " wired " << wired;
      }
  // Most ticks were the chip's own.
  EXPECT_LT(calls, ticks / 2);
}

// Random programs on a 16F628 among devices that change at their own
// rates: an LED bar and a seven-segment display on PORTB (they step on
// their wake and every 100 microseconds), the display's commons on the
// power supply, DIP switches on its inputs, pulled up by RB0 and turned
// while the run processes events, and a key matrix on RB1 and the ground whose keys, clicked
// meanwhile, join its rows to them (both step every millisecond). Signals on the pins
// of all of them and on the chip's registers sample as in every tick,
// through sample reductions and back: with the chip the only device that
// steps in every tick, where it records them itself; beside a faster chip,
// where it runs a cycle in one tick of 25 and a reduction may put off the
// sample of a tick in which the other devices acted; and beside a
// generator on RB7 that steps in every tick.
TEST_F(Scope_traces, SignalsOnOtherDevicesPinsSampleAsInEveryTick) {
  enum class Tbeside { nothing, faster_chip, generator } beside = Tbeside::nothing;
  uint64_t first_calls = 0;
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    std::mt19937 rng(seed);
    const std::vector<uint16_t> words = random_program(rng);
    auto scenario = [&](Tscope& s) {
      circuit().free_devices();
      restart_clock();
      auto& pic = add_pic({}, "4000000", 2);
      for (size_t i = 0; i < words.size(); ++i) pic.program[i] = words[i];
      pic.predecode();
      EXPECT_TRUE(create_device(circuit(), 6));   // 2: LED bar
      EXPECT_TRUE(create_device(circuit(), 28));  // 3: seven-segment display
      EXPECT_TRUE(create_device(circuit(), 9));   // 4: DIP switches
      EXPECT_TRUE(create_device(circuit(), 7));   // 5: key matrix
      Tdevice& bar = *circuit().devices[2];
      Tdevice& digits = *circuit().devices[3];
      auto& dip = dynamic_cast<Tdevice_DIPswitch&>(*circuit().devices[4]);
      for (int32_t k = 0; k < 8; ++k) {
        bar.update_connection(k, 1, 8 + k);
        digits.update_connection(k, 1, 8 + k);
      }
      for (int32_t k = 8; k < 12; ++k) digits.update_connection(k, 0, 1);
      dip.set_switch_count(6);
      dip.update_connection(0, 1, 8);  // its pull-up from RB0
      const int32_t inputs[6] = {0, 1, 2, 3, 4, 12};
      for (int32_t k = 0; k < 6; ++k) pic.update_connection(inputs[k], 4, 2 + k);
      auto& keys = dynamic_cast<Tdevice_Keymatrix&>(*circuit().devices[5]);
      keys.set_layout(2, 2);
      keys.duration = 2;
      keys.update_connection(2, 1, 9);
      keys.update_connection(3, 0, 0);
      if (beside == Tbeside::generator) {
        EXPECT_TRUE(create_device(circuit(), 4));  // 6
        circuit().devices[6]->presets_from_file({"0", "0", "7000", "S1U"});
        pic.update_connection(15, 6, 0);
      } else if (beside == Tbeside::faster_chip) {
        add_pic(counting, "100000000");
      }
      int polls = 0;
      host_.on_process_events = [&dip, &keys, &polls](int) {
        ++polls;
        for (int32_t k = 0; k < 6; ++k) dip.set_down(k, (polls * (k + 1)) % 5 < 2);
        keys.click(polls % 4);
      };
      for (int32_t r : {0x20, 0x21, 0x70, 0x04, 0x0B}) s.add_signal(1, r, signal_kind_register, 0, 8, "");
      for (int32_t p : {8, 9, 12, 13}) s.add_signal(1, p, signal_kind_pin, 0, 1, "");
      for (int32_t p : {0, 1, 7}) s.add_signal(2, p, signal_kind_pin, 0, 1, "");
      for (int32_t p : {0, 5, 9}) s.add_signal(3, p, signal_kind_pin, 0, 1, "");
      for (int32_t p : {2, 3, 7}) s.add_signal(4, p, signal_kind_pin, 0, 1, "");
      for (int32_t p : {0, 1}) s.add_signal(5, p, signal_kind_pin, 0, 1, "");
      s.add_signal(4, 2, signal_kind_analog, 0, 8, "");
      s.add_signal(2, 0, signal_kind_analog, 0, 8, "");
      if (beside == Tbeside::generator) s.add_signal(6, 0, signal_kind_pin, 0, 1, "");
      s.add_signal(1, 0, signal_kind_stack, 0, 4, "");
      s.add_signal(1, 0, signal_kind_mcu, signal_pc, 13, "");
      std::ostringstream out;
      run(s, 40010);
      if (auto* counting = dynamic_cast<Tcounting_scope*>(&s)) first_calls = counting->calls;
      summary(out, s, "seed " + std::to_string(seed));
      for (int32_t q : {1, 2}) {
        s.set_sample_reduction_position(q);
        run(s, 30011);
        summary(out, s, "reduction position " + std::to_string(q));
      }
      s.set_sample_reduction_position(0);
      run(s, 20011);
      host_.on_process_events = nullptr;
      summary(out, s, "reduction 1 again");
      return out.str();
    };
    for (Tbeside way : {Tbeside::nothing, Tbeside::faster_chip, Tbeside::generator}) {
      beside = way;
      Tcounting_scope fast(circuit());
      const std::string got = scenario(fast);
      // The first run, at reduction 1.
      if (way == Tbeside::nothing) {
        EXPECT_LT(first_calls, 40010u / 4) << "seed " << seed;
      }
      Tevery_tick_scope every(circuit());
      ASSERT_EQ(got, scenario(every)) << "seed " << seed << " way " << int(way);
    }
  }
}

// DIP switches pulled up by a fast chip's RB0 change their outputs in the
// millisecond ticks; a slow chip beside it, whose register is on the scope
// too, runs a cycle in about one tick of 33, out of step with the
// milliseconds. At a sample reduction of 5 the millisecond tick's own
// sample is put off, and the ticks up to the slow chip's next cycle still
// sample the switches' new outputs.
TEST_F(Scope_traces, AFullTicksChangeIsSampledWhenTheReductionPutsItsSampleOff) {
  auto scenario = [&](Tscope& s) {
    circuit().free_devices();
    restart_clock();
    add_pic({op::go_to(0)}, "3002000");
    // TRISB := 0; loop: incf PORTB,f; goto loop
    add_pic({0x1683, 0x0186, 0x1283, 0x0A86, 0x2803}, "100000000");
    EXPECT_TRUE(create_device(circuit(), 9));
    circuit().devices[3]->update_connection(0, 2, 8);
    s.add_signal(1, 0x20, signal_kind_register, 0, 8, "");
    s.add_signal(3, 2, signal_kind_pin, 0, 1, "");
    // The samples from tick 2 on, five ticks apart: never in a millisecond
    // tick.
    run(s, 2);
    s.set_sample_reduction_position(2);
    std::ostringstream out;
    for (int k = 0; k < 4; ++k) {
      run(s, 250001);
      summary(out, s, "run " + std::to_string(k));
    }
    return out.str();
  };
  Tcounting_scope gated(circuit());
  const std::string got = scenario(gated);
  EXPECT_LT(gated.calls, tick_count / 2);
  // The switches' outputs changed in most millisecond ticks.
  EXPECT_EQ(got.find("3-Switch1 changes=0"), std::string::npos) << got;
  Tevery_tick_scope every(circuit());
  EXPECT_EQ(got, scenario(every));
}

// Every register reads in the scope as the model reads it, on both chip
// families (most of them straight from the register file).
TEST_F(Scope_traces, RegistersReadAsTheModelReadsThem) {
  ASSERT_TRUE(create_device(circuit(), 27));  // a 16F877 after the 16F628
  for (int32_t d : {1, 4}) {
    auto* pic = dynamic_cast<tPIC_14_core*>(circuit().devices[d]);
    ASSERT_NE(pic, nullptr);
    for (size_t i = 0; i < pic->regs.size(); ++i) pic->regs[i] = uint8_t(i * 7 + 3);
    for (int32_t first = 0; first < 512; first += scope_max_signals) {
      Tscope s(circuit());
      const int32_t count = std::min(512 - first, scope_max_signals);
      for (int32_t n = 0; n < count; ++n) {
        const int32_t loc = first + n;
        if (loc % 128 == 0) s.add_signal(0, 0, signal_kind_eeprom, 0, 8, "");  // INDF: left out
        else if (n % 2) s.add_signal(d, loc, signal_kind_register, 0, 8, "");
        else s.add_signal(d, loc % 128, signal_kind_mcu, loc / 128, 8, "");
      }
      s.set_running(true);
      s.sample_tick();
      for (int32_t n = 0; n < count; ++n) {
        const int32_t loc = first + n;
        if (loc % 128 == 0) continue;
        EXPECT_EQ(s.recorder.newest(n), pic->peek_register(loc / 128, loc % 128))
            << "device " << d << " location " << loc;
      }
    }
  }
}

// A sleeping chip stands still on the scope: its program counter stays on
// the instruction after SLEEP and TMR0 on the instruction clock stops, on
// the chip's own sampling path as in every tick.
TEST_F(Scope_traces, ASleepingChipStandsStill) {
  // OPTION := 0 (TMR0 on the instruction clock, 1:2); TMR0 := 0; count 0x20
  // up 256 times; sleep; then count 0x20 on for ever.
  const std::initializer_list<uint16_t> sleeps = {0x1683, 0x0181, 0x1283, 0x0181, 0x0AA0,
                                                  0x0BA1, 0x2804, 0x0063, 0x0AA0, 0x2808};
  auto scenario = [&](Tscope& s) {
    circuit().free_devices();
    restart_clock();
    add_pic(sleeps);
    s.add_signal(1, 0, signal_kind_mcu, signal_pc, 13, "");
    s.add_signal(1, 1, signal_kind_register, 0, 8, "");  // TMR0
    s.add_signal(1, 0x20, signal_kind_register, 0, 8, "");
    run(s, 6000);
    std::ostringstream out;
    summary(out, s, "sleeps");
    return out.str();
  };
  Tscope fast(circuit());
  const std::string got = scenario(fast);
  Tevery_tick_scope every(circuit());
  EXPECT_EQ(got, scenario(every));
  // The counting loop takes some 1,300 cycles; the newest 4,000 samples are
  // the sleep's.
  const int32_t newest = fast.recorder.write_index;
  for (int32_t n = 0; n < 3; ++n) {
    const std::vector<int32_t>& h = fast.recorder.history(n);
    for (int32_t back = 0; back < 4000; ++back)
      ASSERT_EQ(h[size_t((newest - back + scope_history) % scope_history)], fast.recorder.newest(n))
          << "signal " << n << ", " << back << " samples back";
  }
  EXPECT_EQ(fast.recorder.newest(0), 8);
  EXPECT_GT(fast.recorder.changes(1), 100u);
}

}  // namespace
