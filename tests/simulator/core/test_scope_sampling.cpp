// The scope's traces through the tick loop: every sample holds what the
// signal's source reads at the end of its tick, whatever the loop skips.
#include "pin_levels.h"
#include "scope_test_fixture.h"

#include <vector>

namespace {

// The scope checking itself: after each of its samples, the value each
// signal's source gives, read straight from the device by the kind.
class Tchecked_scope : public Tscope {
public:
  using Tscope::Tscope;
  bool every_tick = false;  // leave pass_ticks out, to compare with it
  // Keep what each sample should hold instead of comparing at once (which
  // reads the rings in every sample).
  bool record_only = false;
  std::vector<std::vector<int32_t>> recorded;
  uint64_t checked = 0, mismatches = 0, sample_calls = 0;
  std::vector<uint64_t> changes_seen;
  std::vector<int32_t> last_seen;

  bool needs_every_tick() const override { return every_tick || Tscope::needs_every_tick(); }
  void sample_tick() override {
    ++sample_calls;
    const uint64_t before = recorder.run_samples;
    Tscope::sample_tick();
    if (recorder.run_samples == before) return;
    const int32_t count = table.count;
    if (record_only) {
      recorded.resize(size_t(count));
      for (int32_t n = 0; n < count; ++n) recorded[size_t(n)].push_back(source_value(table.records[size_t(n)]));
      return;
    }
    changes_seen.resize(size_t(count));
    last_seen.resize(size_t(count), 0);
    for (int32_t n = 0; n < count; ++n) {
      const int32_t v = source_value(table.records[size_t(n)]);
      ++checked;
      if (recorder.history(n)[size_t(recorder.write_index)] != v) ++mismatches;
      if (recorder.run_samples > 1 && v != last_seen[size_t(n)]) ++changes_seen[size_t(n)];
      last_seen[size_t(n)] = v;
    }
  }
  // Read from the device itself, not through what the scope bound.
  static int32_t source_value(const tsignals& s) {
    Tdevice* dev = circuit().device(s.d);
    auto* pic = dynamic_cast<tPIC_14_core*>(dev);
    auto* mcu = dynamic_cast<tMCU_device*>(dev);
    const tio_pin* pin = dev && s.p >= 0 && s.p < dev->pin_count ? &dev->pins[size_t(s.p)] : nullptr;
    switch (s.k) {
      case signal_kind_analog: return pin ? pin->state : 0;
      case signal_kind_register: return pic ? pic->peek_register(s.p / 128, s.p % 128) & 255 : 0;
      case signal_kind_eeprom: return 0;
      case signal_kind_stack: return pic ? pic->stack_depth : 0;
      case signal_kind_mcu:
        if (pic && s.bank >= 0 && s.bank < 4) return pic->peek_register(s.bank, s.p);
        return mcu ? mcu->signal_value(s.bank, s.p) : 0;
      default: return pin ? digital_input_level(*pin) : 0;
    }
  }
};

class Scope_sampling : public Scope_run_test {
protected:
  void SetUp() override {
    Scope_run_test::SetUp();
    // A 16F628 counting on PORTB with a call in its delay loop, and a
    // generator's sine.
    // TRISB := 0; loop: incf PORTB,f; call delay; goto loop; delay: decfsz 0x20,f; goto delay; return
    add_pic({0x1683, 0x0186, 0x1283, 0x0A86, 0x2006, 0x2803, 0x0BA0, 0x2806, 0x0008});
    ASSERT_TRUE(create_device(circuit(), 4));
    circuit().devices[2]->presets_from_file({"0", "0", "3000", "S1U"});
  }
  // One signal of every kind.
  static void add_signals(Tscope& s) {
    s.add_signal(1, 8, signal_kind_pin, 0, 1, "");       // RB0
    s.add_signal(1, 9, signal_kind_pin, 0, 1, "");       // RB1
    s.add_signal(1, 6, signal_kind_register, 0, 8, "");  // PORTB
    s.add_signal(1, 0, signal_kind_eeprom, 0, 8, "");
    s.add_signal(2, 0, signal_kind_analog, 0, 8, "");  // the sine
    s.add_signal(1, 0, signal_kind_stack, 0, 4, "");
    s.add_signal(1, 0, signal_kind_mcu, signal_pc, 13, "");
    s.add_signal(1, 0x20, signal_kind_mcu, 0, 8, "");  // the delay counter
    s.add_signal(0, 1, signal_kind_pin, 0, 1, "");     // Vpos
    s.toggle_analog(8);
  }
};

TEST_F(Scope_sampling, EverySampleHoldsWhatItsSourceReads) {
  struct Tcase {
    int32_t reduction_position;
    const char* compression;
  } cases[] = {{0, "1003"}, {2, "7"}, {4, "1"}};
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.reduction_position);
    Tchecked_scope s(circuit());
    add_signals(s);
    s.set_sample_reduction_position(c.reduction_position);
    s.table.edit_compression_sampling = c.compression;
    const int32_t r = sample_reduction_of(c.reduction_position);
    for (uint64_t n : {30011u, 123u, 45000u}) {
      run(s, n);
      EXPECT_EQ(s.mismatches, 0u);
      EXPECT_GE(s.checked, n / uint64_t(r) * 9 - 9);
      // What benchora-run prints: samples, changes and the newest value.
      EXPECT_NEAR(double(s.recorder.run_samples), double(n) / r, 1.0);
      for (int32_t k = 0; k < s.table.count; ++k) {
        EXPECT_EQ(s.recorder.newest(k), s.last_seen[size_t(k)]) << "signal " << k + 1;
        // The first sample of a run also counts when it differs from the
        // sample before the run.
        EXPECT_GE(s.recorder.changes(k), s.changes_seen[size_t(k)]) << "signal " << k + 1;
        EXPECT_LE(s.recorder.changes(k), s.changes_seen[size_t(k)] + 1) << "signal " << k + 1;
        s.changes_seen[size_t(k)] = 0;
      }
    }
    // RB0 toggles with every count, the delay counter in every pass, the
    // eeprom and Vpos never.
    EXPECT_GT(s.recorder.changes(0), 10u);
    EXPECT_GT(s.recorder.changes(7), 1000u);
    EXPECT_EQ(s.recorder.changes(3), 0u);
    EXPECT_EQ(s.recorder.changes(8), 0u);
  }
}

// One processor's signals over a run long enough for its program counter to
// change many more times than a ring holds: each ring ends with the last
// samples as read, whether the rings were read during the run or not, and
// while the run processes events the samples read from the logs (where
// the rings are yet to be filled, as the live drawing reads them) are
// those read.
TEST_F(Scope_sampling, TheRingsHoldTheLastSamplesOfALongRun) {
  struct Tcase {
    const char* name;
    int read_at_poll;
  } cases[] = {{"never read", 0}, {"read once", 5}, {"read at every poll", -1}};
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.name);
    Tchecked_scope s(circuit());
    s.record_only = true;
    s.add_signal(1, 8, signal_kind_pin, 0, 1, "");       // RB0
    s.add_signal(1, 6, signal_kind_register, 0, 8, "");  // PORTB
    s.add_signal(1, 0, signal_kind_stack, 0, 4, "");
    s.add_signal(1, 0, signal_kind_mcu, signal_pc, 13, "");
    s.add_signal(1, 0x20, signal_kind_mcu, 0, 8, "");  // the delay counter
    int polls = 0, log_mismatches = 0;
    host_.on_process_events = [&](int) {
      // Oldest first, as the drawing reads them, and newest first.
      auto index_of = [&](size_t ago) {
        return int32_t((size_t(s.recorder.write_index) + size_t(scope_history) - ago) % size_t(scope_history));
      };
      for (int32_t n = 0; n < s.table.count; ++n) {
        const std::vector<int32_t>& seen = s.recorded[size_t(n)];
        const size_t count = std::min(seen.size(), size_t(scope_history));
        size_t forward = 0, backward = 0;
        for (size_t i = 0; i < count; ++i) {
          const size_t ago = count - 1 - i;
          if (s.recorder.sample_at(n, index_of(ago), forward) != seen[seen.size() - 1 - ago]) ++log_mismatches;
          if (s.recorder.sample_at(n, index_of(i), backward) != seen[seen.size() - 1 - i]) ++log_mismatches;
        }
      }
      if (++polls == c.read_at_poll || c.read_at_poll < 0) (void)s.recorder.history(0);
    };
    run(s, 150000);
    host_.on_process_events = nullptr;
    EXPECT_EQ(polls, 15);
    EXPECT_EQ(log_mismatches, 0);
    EXPECT_GT(s.recorder.changes(3), 90000u);
    for (int32_t n = 0; n < s.table.count; ++n) {
      const std::vector<int32_t>& seen = s.recorded[size_t(n)];
      ASSERT_GE(seen.size(), size_t(scope_history));
      const std::vector<int32_t>& ring = s.recorder.history(n);
      int mismatches = 0;
      for (size_t i = 0; i < size_t(scope_history); ++i)
        if (ring[(size_t(s.recorder.write_index) + 1 + i) % size_t(scope_history)] !=
            seen[seen.size() - size_t(scope_history) + i])
          ++mismatches;
      EXPECT_EQ(mismatches, 0) << "signal " << n + 1;
      EXPECT_EQ(s.recorder.newest(n), seen.back()) << "signal " << n + 1;
    }
  }
}

// Without signals the loop passes ticks in bulk; the write index, the live
// rows and the sample countdown end as with a sample_tick in every tick.
TEST_F(Scope_sampling, PassedTicksCountAsSampledTicks) {
  struct Tcase {
    int32_t reduction_position;
    const char* compression;
    uint64_t ticks;
  } cases[] = {{0, "1003", 100000}, {0, "1", 20011},   {1, "3", 54321},
               {5, "7", 99999},     {14, "2", 300001}, {3, "250", 1}};
  for (const Tcase& c : cases) {
    SCOPED_TRACE(std::to_string(c.reduction_position) + " " + c.compression);
    const uint64_t start = tick_count;
    auto run_with = [&](bool every_tick) {
      tick_count = start;
      auto s = std::make_unique<Tchecked_scope>(circuit());
      s->every_tick = every_tick;
      s->set_sample_reduction_position(c.reduction_position);
      s->table.edit_compression_sampling = c.compression;
      s->recorder.write_index = 19990;
      s->view.live.live_row = 150;
      for (uint64_t part : {c.ticks / 3, c.ticks - c.ticks / 3}) run(*s, part);
      return s;
    };
    const auto passed = run_with(false);
    const auto each = run_with(true);
    EXPECT_LT(passed->sample_calls, each->sample_calls / 2 + 2);
    EXPECT_EQ(passed->recorder.write_index, each->recorder.write_index);
    EXPECT_EQ(passed->view.live.live_row, each->view.live.live_row);
    EXPECT_EQ(passed->view.live.rows_drawn, each->view.live.rows_drawn);
    EXPECT_EQ(passed->view.live.row_sample, each->view.live.row_sample);
    EXPECT_EQ(passed->recorder.reduction_countdown, each->recorder.reduction_countdown);
    EXPECT_EQ(passed->recorder.run_samples, each->recorder.run_samples);
  }
}

// A signal added while the run processes events joins from the next tick.
TEST_F(Scope_sampling, ASignalAddedDuringARunIsSampledFromThen) {
  Tchecked_scope s(circuit());
  host_.on_process_events = [&](int calls) {
    if (calls == 3) s.add_signal(1, 8, signal_kind_pin, 0, 1, "");
  };
  run(s, 100000);
  ASSERT_EQ(s.table.count, 1);
  EXPECT_EQ(s.mismatches, 0u);
  EXPECT_GT(s.checked, 60000u);
}

}  // namespace
