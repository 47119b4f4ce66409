#pragma once
// What the tick loop asks of the scope. The scope window implements it; a
// no-op stands in until one is installed.

#include <cstdint>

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
};

class Iscope_link {
public:
  virtual ~Iscope_link() = default;
  virtual void resolve_signal_names() {}
  virtual void set_running(bool running) { (void)running; }
  virtual void sample_tick() {}
  // False while a tick's sample would only move the scope's counters (no
  // signals, no enabled break set, no trigger): the tick loop then calls
  // pass_ticks for the ticks it skipped, before the next sample_tick and
  // at the end of the run. Asked at run start and after event processing.
  virtual bool needs_every_tick() const { return true; }
  // The same as `ticks` calls of sample_tick in the ticks that ended just
  // before tick_count, when needs_every_tick is false.
  virtual void pass_ticks(uint64_t ticks) { (void)ticks; }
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
