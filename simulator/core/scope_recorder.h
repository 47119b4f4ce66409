#pragma once
// The scope's recorder: the samples of every signal position in 20000-sample
// rings, taken in the ticks the tick loop asks for, the break sets tested
// on them and the trigger. What the signals read is bound once per change
// of the table or the circuit: each distinct source once, watched where it
// lies in memory, behind the stamp of the device that changes it. Samples
// are kept as changes: a source logs (sample number, value) when its value
// differs from the one before, and the rings are filled from the logs when
// someone reads them. Standard C++ only.

#include "circuit.h"
#include "pin_levels.h"
#include "scope_link.h"
#include "scope_table.h"
#include "scope_view.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Trun_control;

class Tscope_recorder {
public:
  Tscope_recorder(Tcircuit& circuit, Tscope_table& table, Tscope_live_rows& live, Trun_control* run);
  // The watches point into the recorder's own sources.
  Tscope_recorder(const Tscope_recorder&) = delete;
  Tscope_recorder& operator=(const Tscope_recorder&) = delete;

  // How far the newest sample may lie past the logs' base before the base
  // moves on: far below 2^32, with room for the ticks up to the next full
  // sample.
  uint64_t log_base_span = uint64_t(1) << 31;

  int32_t write_index = 0;
  int32_t sample_reduction = 1;
  int32_t reduction_countdown = 0;
  // Sample i of signal position n, up to the newest sample. A position's
  // ring is made, all zero, when a signal first takes that position; it
  // stays with the position.
  std::vector<int32_t>& history(int32_t n) {
    if (flushed_ != samples_) flush_samples();
    return histories_[size_t(n)];
  }
  // history(n)[index], read from the change logs where the rings have yet
  // to be filled: a run's live drawing looks at a few samples of many.
  // `hint`: where in the log the last read of n found its change; reads in
  // the order of the samples look on from there.
  int32_t sample_at(int32_t n, int32_t index, size_t& hint) const;
  // Since the run started: samples taken, and per signal position the
  // samples that differ from the one before and the newest value.
  uint64_t run_samples = 0;
  uint64_t changes(int32_t n) const;
  int32_t newest(int32_t n) const;

  // Signal positions, around changes of the table between detach and
  // attach: position n taken by a new signal; position i of `count` left,
  // the later ones moving down with their rings; position `from` moved to
  // `to` (1-based) with its ring.
  void take_position(int32_t n);
  void erase_position(int32_t i, int32_t count);
  void rotate_positions(int32_t from, int32_t to);
  // Binding in two steps, so that positions can move in between: detach
  // fills the rings and keeps each position's count; attach resolves the
  // sources anew, to be read in full at the next sample.
  void detach();
  void attach();
  void bind() {
    detach();
    attach();
  }
  // A run starts: its counts from zero.
  void start_run();
  // After a change of break_count.
  void break_sets_changed() { choose_path(); }
  // Stop, as the scope presses it: the run control's, or the requests.
  void press_stop();

  // What the tick loop asks (Iscope_link).
  void sample_tick() {
    if (--reduction_countdown > 0) return;
    reduction_countdown = sample_reduction;
    const bool draw = draw_due();
    if (++write_index >= scope_history) write_index = 0;
    ++run_samples;
    if (++samples_ - log_base_ >= log_base_span) [[unlikely]]
      move_log_base();
    // The common case straight: one device's signals, no break set, no
    // trigger.
    if (Tgate* g = straight_gate_; g && !scope_triggered) [[likely]] {
      if (draw) [[unlikely]]
        live_.draw(write_index);
      // The tick loop calls only when the stamp moved.
      const uint64_t now = *g->stamp;
      loop_seen_ = now;
      if (now != g->seen) [[likely]] {
        g->seen = now;
        scan(g->watches);
      }
      return;
    }
    sample_sets(draw);
  }
  // Before the sample of a full tick (Iscope_link::sample_full_tick).
  // Until its sample (which a reduction may put off) the tick loop calls
  // in every tick: no tick is passed before it.
  void full_tick() {
    if (!full_matters_) return;
    ++full_ticks_;
    straight_gate_ = nullptr;
    loop_seen_ = never_seen;
  }
  bool needs_every_tick() const;
  void pass_ticks(uint64_t ticks);
  void take_plain(Tplain_record& record);
  void arm_plain(Tplain_record& record);
  bool plain_pins_follow_latches();
  Tsample_gate sample_gate() const;
  void events_processed();

private:
  // What the sources read, resolved at binding.
  enum class Tread : uint8_t { level, wired_level, int32, byte, word, peek_byte, peek, mcu_value, zero };
  using Tchange = Tsample_change;
  // The newest changes of a source, oldest first: written straight on while
  // the log grows; once it holds `capacity` - 1 changes, each change
  // replaces the oldest, which is more than a ring's worth of samples old.
  // The entry after the newest is never one of them: a writer may put an
  // entry there that it counts only where the value changed.
  class Tchange_log {
  public:
    static constexpr size_t capacity = 32768;
    static_assert(capacity - 1 > size_t(scope_history));
    [[gnu::always_inline]] void push(uint32_t sample, int32_t value) {
      if (end_ == grow_at_) [[unlikely]]
        return grow_and_push(sample, value);
      Tchange& c = all_[end_++ & (capacity - 1)];
      c.sample = sample;
      c.value = value;
    }
    // Room for `room` changes (1 to most) written straight on from the
    // result; written() then counts them.
    Tchange* open_for(size_t most, size_t& room) {
      if (end_ + most > grow_at_) [[unlikely]]
        make_room(most);
      const size_t at = end_ & (capacity - 1);
      room = std::min(most, capacity - at);
      return all_.get() + at;
    }
    void written(size_t n) { end_ += n; }
    size_t size() const { return std::min(end_, capacity - 1); }
    const Tchange& operator[](size_t i) const { return all_[(end_ - size() + i) & (capacity - 1)]; }
    // Keeps only the newest change.
    void keep_newest() {
      if (end_ <= 1) return;
      all_[0] = (*this)[size() - 1];
      end_ = 1;
    }
    // The samples counted from a base `by` later; older ones from the new
    // base itself.
    void move_base(uint32_t by);

  private:
    void grow_and_push(uint32_t sample, int32_t value);
    // Room for n more changes before the log grows again.
    void make_room(size_t n);
    std::unique_ptr<Tchange[]> all_;
    // Changes written since the log last started at 0; while the log is
    // smaller than `capacity` it grows when end_ reaches its size.
    size_t end_ = 0, grow_at_ = 0;
  };
  struct Tsource {
    Tread read = Tread::zero;
    const void* at = nullptr;  // int32_t, uint8_t or uint16_t by the read
    const tio_pin* pin = nullptr;
    Irecording_device* rec = nullptr;
    tMCU_device* mcu = nullptr;
    int32_t a = 0, b = 0;
    bool pin_state = false;              // reads a pin's state, which only drives move
    const Tdevice* pin_owner = nullptr;  // ... of this pin of its device
    int32_t pin_number = -1;
    int32_t value = 0;  // newest sample
    // The `last` of its watch behind the only gate, where the chip's
    // record may take it.
    int32_t* plain_last = nullptr;
    uint64_t changes = 0;  // samples that differ from the one before
    Tchange_log log;
    bool same_as(const Tsource& o) const {
      return read == o.read && at == o.at && pin == o.pin && rec == o.rec && mcu == o.mcu && a == o.a && b == o.b;
    }
  };
  // A location that sources read directly, with its content at the last
  // sample: the sample compares these first. A set keeps them in one array,
  // the 32-bit locations, then the 16-bit, then the 8-bit ones, each run
  // closed by an end mark whose location never holds its `last`: the scan
  // compares each location once and tests for the end only on a difference.
  struct Twatch {
    const void* at;
    int32_t last;
    Tsource* source;  // null in an end mark
  };
  struct Twatches {
    static constexpr size_t run_count = 3;
    Twatches();
    std::vector<Twatch> runs;
    std::vector<Tsource*> read;  // sources read in full
    bool empty() const { return runs.size() == run_count && read.empty(); }
    void add(Tsource& s);
    // Each location's content into its `last`.
    void refresh();
    static int32_t content(const void* at, size_t run);
  };
  // Sources that change only when their recording device's stamp moves:
  // looked at when it moved.
  struct Tgate {
    Irecording_device* device = nullptr;
    const Tdevice* owner = nullptr;
    const uint64_t* stamp = nullptr;
    uint64_t seen = 0;
    Twatches watches;
  };
  // Per signal position: the source, and what the position recorded before
  // it was bound to it.
  struct Tposition {
    int32_t source = -1;
    uint64_t changes = 0;  // before the binding
    int32_t last = 0;      // the position's newest sample at the binding
    bool joined = false;   // sampled since the binding
  };
  static constexpr uint64_t never_seen = UINT64_MAX;

  int32_t read_source(const Tsource& s) const;
  bool sample_source(Tsource& s);
  // A watched location's new content into its source. Only 32-bit
  // locations hold pin states, whose level may stay; other sources hold the
  // content itself, so it differs from the source's newest value.
  template <class T>
  [[gnu::always_inline]] bool take(Tsource& s, int32_t raw) {
    int32_t v = raw;
    if (sizeof(T) == 4 && s.read == Tread::level) {
      v = digital_level_of(raw);
      if (v == s.value) return false;
    }
    ++s.changes;
    log_change(s, v);
    return true;
  }
  template <class T>
  Twatch* scan_run(Twatch* w, bool& changed);
  bool scan(Twatches& w);
  std::vector<Twatches*> watch_sets();
  void log_change(Tsource& s, int32_t v) {
    s.value = v;
    s.log.push(uint32_t(samples_ - log_base_), v);
  }
  void ensure_history(int32_t n);
  // Fills the rings up to the newest sample from the logs.
  void flush_samples();
  Tsource make_source(const tsignals& s) const;
  // Everything that decides the binding, to tell whether it changed.
  uint64_t binding_fingerprint() const;
  void evaluate_break_sets();
  // The draw flag of the tick: tick_count's low half a multiple of the
  // display compression, followed from tick to tick without dividing.
  // last_draw_ is the newest multiple of it up to the last tick asked about;
  // the draw_reach_ ticks from it on (it again, and those before the next
  // multiple or the wrap to 0) draw no row.
  bool draw_due() {
    const uint32_t t = uint32_t(tick_count);
    if (t - last_draw_ < draw_reach_ && live_.display_compression == draw_compression_) [[likely]]
      return false;
    return draw_due_slow(t);
  }
  bool draw_due_slow(uint32_t t);
  void follow_draws(uint32_t t, uint32_t compression);
  // The device's own record of its plain cycles (Tplain_record), where it
  // can take the gate's every source: per word of the record, what each
  // source takes of it.
  struct Tplain_part {
    Tsource* source;
    uint32_t shift, mask;
    bool level;
    uint64_t bits;  // mask << shift
  };
  // What a part reads in a note of its word; `level`: p.level.
  template <bool level>
  static int32_t part_value(const Tplain_part& p, const Tplain_record::Tnote& n) {
    const auto raw = int32_t(uint32_t(n.value >> p.shift) & p.mask);
    return level ? digital_level_of(raw) : raw;
  }
  // A word whose parts are single bits, each its own (a latch word): one
  // pass through its notes, an entry for each bit that changed. False, and
  // nothing taken, where its parts are other or a log lacks the room.
  bool take_bits(const std::vector<Tplain_part>& parts, const Tplain_record::Tword& w, uint32_t base);
  void build_plain_record();
  // The record's program counter changes go straight into its log.
  void open_plain_pc(Tplain_record& record);
  // The tail's words into the record.
  void set_plain_tail(const std::vector<Tplain_record::Tword>& tail);
  // Some signal reads a value that its device counts unseen
  // (Tsample_gate::timers_read); kept with the binding.
  bool reads_timers() const;
  bool timers_read_ = true;
  // A sample with break sets, a trigger, several devices or sources
  // outside them.
  void sample_sets(bool draw);
  // After a change of the gates, read_all_ or break_count.
  void choose_path();
  // The samples of the tick that read_all_ asks for.
  bool read_all_sources();
  // Changes older than the rings' window count from a new base.
  void move_log_base();

  Tcircuit& circuit_;
  Tscope_table& table_;
  Tscope_live_rows& live_;
  Trun_control* run_;
  std::array<bool, scope_break_sets> candidate_{};
  std::array<std::vector<int32_t>, scope_max_signals> histories_;
  std::array<Tposition, scope_max_signals> positions_{};
  std::vector<Tsource> sources_;
  std::vector<Tgate> gates_;
  Twatches every_sample_;  // sources looked at in every sample
  bool every_any_ = false;
  // Sources that only devices called in the tick loop's full ticks change
  // (or windows, while it processes events): looked at in the sample of a
  // full tick. Where such sources exist, or such a device may also change
  // a gate's source, a full tick's sample looks at every source, and the
  // next sample does where the reduction skipped that one.
  Twatches full_ticks_only_;
  bool full_matters_ = false;
  uint64_t full_ticks_ = 0, full_seen_ = 0;
  // The only gate while every source is behind it, nothing is to be read
  // in full and no break set exists: the sample's straight path.
  Tgate* straight_gate_ = nullptr;
  std::unique_ptr<Tplain_record> plain_ = std::make_unique<Tplain_record>();
  bool plain_usable_ = false;
  Tsource* plain_pc_ = nullptr;
  // Per memory word, and per pin word of the tail, what each source takes
  // of it; the pin words; the sources on pins.
  std::vector<std::vector<Tplain_part>> plain_parts_, plain_pin_parts_;
  std::vector<Tplain_record::Tword> plain_pin_words_;
  std::vector<Tsource*> plain_pin_sources_;
  // The tail holds the latches, whose parts per word these are; the
  // device's latch_pins_signature they were made for (none yet: unset).
  bool plain_latched_ = false;
  std::optional<uint64_t> plain_latches_for_;
  std::vector<std::vector<Tplain_part>> plain_latch_parts_;
  std::vector<Tplain_record::Tword> plain_latch_words_;
  uint64_t samples_ = 0;  // samples taken since creation
  // The sample the logs count from. It moves on in a full sample (when no
  // record is armed), one taken at least every 10000 ticks, once the newest
  // sample is log_base_span after it.
  uint64_t log_base_ = 0;
  uint64_t flushed_ = 0;       // the rings hold samples up to this
  bool read_all_ = true;       // the next sample reads every source
  bool fresh_ = true;          // ... and they were bound since the last sample
  bool evaluate_sets_ = true;  // the next sample tests the break sets
  uint64_t fingerprint_ = 0;
  uint64_t loop_seen_ = never_seen;  // the tick loop's copy of the single gate's seen stamp
  uint32_t last_draw_ = 0, draw_compression_ = 0, draw_reach_ = 0;
};

// One run of a set: from its first entry to past its end mark.
template <class T>
[[gnu::always_inline]] inline Tscope_recorder::Twatch* Tscope_recorder::scan_run(Twatch* w, bool& changed) {
  // True at the end mark. Four entries a round: an entry after the mark is
  // never read.
  auto look = [&](Twatch& x) {
    const int32_t v = *static_cast<const T*>(x.at);
    if (v == x.last) [[likely]]
      return false;
    if (!x.source) [[unlikely]]
      return true;
    x.last = v;
    changed |= take<T>(*x.source, v);
    return false;
  };
  for (;; w += 4) {
    if (look(w[0])) return w + 1;
    if (look(w[1])) return w + 2;
    if (look(w[2])) return w + 3;
    if (look(w[3])) return w + 4;
  }
}

[[gnu::always_inline]] inline bool Tscope_recorder::scan(Twatches& w) {
  bool changed = false;
  Twatch* at = scan_run<int32_t>(w.runs.data(), changed);
  at = scan_run<uint16_t>(at, changed);
  scan_run<uint8_t>(at, changed);
  for (Tsource* s : w.read) changed |= sample_source(*s);
  return changed;
}
