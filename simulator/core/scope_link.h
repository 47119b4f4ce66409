#pragma once
// What the tick loop asks of the scope. The scope window implements it; a
// no-op stands in until one is installed.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// From sample `sample` on, a value is `value`. Eight bytes: the sample is
// counted from the scope's log base, which moves on long before the count
// could overflow.
struct Tsample_change {
  uint32_t sample;
  int32_t value;
};

// An entry as one 8-byte store: the record's loop writes one in every
// cycle, and two 4-byte stores cost it more.
inline void put_change(Tsample_change* at, uint32_t sample, int32_t value) {
  static_assert(std::endian::native == std::endian::little && offsetof(Tsample_change, value) == 4);
  const uint64_t entry = sample | uint64_t(uint32_t(value)) << 32;
  std::memcpy(at, &entry, sizeof entry);
}

// Samples a lone processor takes of its own plain cycles (those of a quiet
// run in which only its instructions act). What the scope reads there lies
// in the processor's memory: the record compares the few 8-byte words that
// hold it, in the ticks where the processor says something may have
// written them, and notes each difference; it keeps the program counter's
// changes. The words after the memory's (the tail) are compared only where
// the processor asks: its own pins' words, which change only where it
// drives them; or, where its pins follow their latches until the run's end
// drives them, the latches' words, after a latch write. Each word keeps
// its notes apart, in tick order, so that the scope turns them into its
// samples one signal at a time (Iscope_link::take_plain).
struct Tplain_record {
  static constexpr uint32_t capacity = 1024;
  struct Tnote {
    uint64_t value;
    uint32_t tick;
  };
  struct Tword {
    const unsigned char* at;  // 8-aligned
    uint64_t mask, last;
    // The word's notes: from `first` up to `next` (room for one a tick).
    Tnote *first = nullptr, *next = nullptr;
  };
  std::vector<Tword> words;  // memory words, then the tail
  std::vector<Tnote> notes;  // room for every word in every tick
  // Set with words and notes: the memory words [first_word, first_tail), the
  // tail [first_tail, end_word).
  Tword *first_word = nullptr, *first_tail = nullptr, *end_word = nullptr;
  uint32_t ticks = 0;
  // The ticks it holds before it goes to the scope (at most capacity).
  uint32_t limit = capacity;
  // The gate's stamp in the tick before the first recorded one: each
  // recorded tick runs one cycle.
  uint64_t stamp = 0;
  // The program counter on the scope (pc_on): its changes, in the scope's
  // sample numbers from its log base (a tick's is its cycle count plus
  // sample_offset, modulo 2^32, which the scope sets), written straight
  // into the scope's log from pc_changes on; pc_last is the newest value.
  // Each tick writes the entry after the last, which counts only where the
  // value changed: a record of `limit` ticks writes no further than its
  // limit.
  bool pc_on = false;
  int32_t pc_last = 0;
  uint32_t pc_count = 0;
  uint64_t sample_offset = 0;
  Tsample_change* pc_changes = nullptr;
  // The processor's: the entries of its access table that write the
  // memory words' locations, as of which rebuild of that table.
  std::vector<uint16_t> entries;
  const void* entries_of = nullptr;
  uint32_t entries_version = 0;
  bool ready = false;  // the scope takes plain samples now
  bool armed = false;  // the words' `last` hold what the record noted last

  static uint64_t content(const Tword& w) {
    uint64_t v;
    std::memcpy(&v, w.at, sizeof v);
    return v & w.mask;
  }
  // Arming comes after the cycle of the first tick it records. No word's
  // `last` then holds its content: the first compare of each notes it,
  // and the scope keeps what differs from its samples.
  void rearm() {
    for (Tword& w : words) w.last = content(w) ^ w.mask;
  }
  // Tick t's notes of the words [from, end).
  void note(uint32_t t, Tword* from, Tword* end) {
    for (Tword* w = from; w != end; ++w) {
      const uint64_t v = content(*w);
      if (v != w->last) [[unlikely]] {
        *w->next++ = {v, t};
        w->last = v;
      }
    }
  }
  void clear() {
    stamp += ticks;
    ticks = 0;
    pc_count = 0;
    for (Tword& w : words) w.next = w.first;
  }
};

// While needs_every_tick is false, a gate with a stamp asks for sample_tick
// only in ticks in which *stamp differs from *seen (ticks between count as
// passed); the scope moves *seen.
// `timers_read`: some sample reads a processor's timer count (TMR0, TMR1,
// TMR2, or anything through INDF), which a processor running alone brings up to date only
// when its program looks.
struct Tsample_gate {
  const uint64_t* stamp = nullptr;
  const uint64_t* seen = nullptr;
  bool timers_read = true;
  // Where the processor may sample its plain cycles itself.
  Tplain_record* plain = nullptr;
};

class Iscope_link {
public:
  virtual ~Iscope_link() = default;
  virtual void resolve_signal_names() {}
  virtual void set_running(bool running) { (void)running; }
  virtual void sample_tick() {}
  // sample_tick of a tick in which the loop called every device that was
  // due and one of them does not step in every tick (its full ticks); in
  // the others only the devices that step in every tick act.
  virtual void sample_full_tick() { sample_tick(); }
  // False while a tick's sample would only move the scope's counters (no
  // signals, no enabled break set, no trigger): the tick loop then calls
  // pass_ticks for the ticks it skipped, before the next sample_tick and
  // at the end of the run. Asked at run start and after event processing.
  virtual bool needs_every_tick() const { return true; }
  // The same as `ticks` calls of sample_tick in the ticks that ended just
  // before tick_count, when needs_every_tick is false.
  virtual void pass_ticks(uint64_t ticks) { (void)ticks; }
  // The record's ticks, which ended just before tick_count, one sample each.
  virtual void take_plain(Tplain_record& record) { (void)record; }
  // The record is armed: its stamp is that of the tick before its first.
  virtual void arm_plain(Tplain_record& record) { (void)record; }
  // Asked where a lone processor's quiet run starts (no plain sample is
  // pending): true where every pin on the scope follows its latch or stays
  // (the record's tail then holds the latches), false where the tail holds
  // the pins themselves and the run must drive each latch it writes.
  virtual bool plain_pins_follow_latches() { return false; }
  // Asked with needs_every_tick.
  virtual Tsample_gate sample_gate() const { return {}; }
  // After the tick loop processed window events: connections, devices and
  // processor state may have changed.
  virtual void events_processed() {}
  virtual void enable_sample_reduction(bool enabled) { (void)enabled; }
  // End of a run: the stop result, then the markers around the last samples.
  virtual int trace_height() const { return 0; }
  virtual double zoom() const { return 1.0; }
  virtual void show_stop_result(int height) { (void)height; }
  virtual void set_markers(int left, int right) {
    (void)left;
    (void)right;
  }
  virtual void redraw_markers() {}
  virtual void redraw() {}
  virtual void remove_device_signals(int device_index) { (void)device_index; }
};

inline Iscope_link no_scope;
