#pragma once
// Run, Single Step, Loop and Stop, the tick loop, and the work that waits for
// a run to end. Owned by the main window (or the headless driver); the
// circuit is borrowed. Timers of the program call the two timer steps.

#include "circuit.h"
#include "group_run.h"
#include "scope_link.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum : int32_t { action_close = 0, action_open = 1, action_delete = 2 };

class Trun_control {
public:
  explicit Trun_control(Tcircuit& circuit);

  void set_scope(Iscope_link* scope) { scope_ = scope ? scope : &no_scope; }

  // The tool bar commands.
  void sb_startClick();
  void sb_single_stepClick();
  void sb_loopClick();
  void sb_stopClick();
  // The tick loop; returns when the run has ended.
  void run_simulation();

  // 100000 or the largest device clock (compared unsigned).
  uint32_t circuit_frequency() const;
  // Sets simulation_frequency and simulation_dt and shows "freq=".
  void apply_frequency();
  void call_timing_changed();

  // Queued work: one pending action, a later request replaces an earlier one.
  int32_t pending_action = action_close;
  std::string pending_file;
  int32_t pending_device = 0;
  bool restart_after_delete = false;
  std::string download_file;
  bool timer_stop_enabled = false;  // Timer_stop, 100 ms
  bool timer1_enabled = false;      // Timer1, 500 ms

  // Stops a running simulation (Stop) and queues the action.
  void request_close();
  void request_open(const std::string& file);
  void request_delete(int32_t device_index);
  void request_download(const std::string& file);

  // One firing of Timer_stop / Timer1: nothing while a run is active, else
  // disable the timer and carry out the queued work. True when carried out.
  bool timer_stop_step();
  bool timer1_step();

  // What the queued actions do; the program supplies them.
  std::function<void()> on_close;
  std::function<void(const std::string&)> on_open;
  std::function<void(int32_t device_index, bool restart)> on_delete;
  std::function<void(const std::string&)> on_download;
  // Wall-clock milliseconds (modulo 2^32); replaceable for tests.
  std::function<uint32_t()> wall_clock_ms;

  // A run ends before the tick that would start with tick_count equal to
  // this (for scripted runs); tick_limit_reached tells that it did.
  uint64_t stop_at_tick = UINT64_MAX;
  bool tick_limit_reached = false;

  // True when a run was started while another was active (ignored then).
  bool nested_start_ignored = false;

private:
  void start(bool step, bool loop);
  // The devices' tick needs, read at run start and after event processing.
  void collect_tick_needs();
  // Ticks from tick_count until the first device wakes (0: in this tick).
  uint64_t ticks_to_wake() const;

  struct Tneeds_entry {
    Tdevice* device;
    Ttick_needs needs;
  };
  std::vector<Tneeds_entry> needs_;        // devices 1..n in index order
  std::vector<Tdevice*> every1_, every2_;  // those that step in every tick
  std::vector<Tdevice*> wakers_;           // those with a phase on_wake
  Tdevice* alone_ = nullptr;               // the only device stepping in the plain ticks
  Tgroup_run group_;                       // or several, each running its plain ticks alone
  // The lone device (or the group) looks at no clock flag and no other device acts: the
  // ends of 100-microsecond steps are special only for the counts, which
  // the loop brings up to date after each of its runs (count_steps).
  bool steps_unseen_ = false;
  void count_steps(uint64_t from);

  Tcircuit& circuit_;
  Iscope_link* scope_ = &no_scope;
};
