#pragma once
// The device model: every simulated part is a Tdevice with pins, a parameter
// list for the circuit file, an optional window and two step phases.

#include "device_window.h"
#include "recording_device.h"
#include "sim_values.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct Tgated_sampler;
struct Tpin_log;

// What a device in a group run (Tgroup_run) calls before it looks at its
// inputs: the pins of the other members it reads show their levels as in
// tick `tick` of the lock-step loop. False where none of them can have
// moved since its last call in the run.
class Iinput_view {
public:
  virtual ~Iinput_view() = default;
  virtual bool show_inputs(uint64_t tick) = 0;
};

class Iprogram_device;
class Tdevice;

// Name and value pairs, in the order a device lists them.
using Tvisible_state = std::vector<std::pair<std::string, std::string>>;

enum : uint8_t {
  pin_digital_in = 0,
  pin_digital_out = 1,
  pin_tristate = 2,
  pin_analog_in = 3,
  pin_analog_out = 4,
  pin_analog_bidir = 5
};
enum : int32_t {
  state_low = 0,
  state_high = 1,
  state_weak_low = 2,
  state_weak_high = 3,
  state_released = 4,
  analog_full = 1024
};
enum : uint8_t { speed_fast = 0, speed_slow = 1, speed_static = 2 };

// The ticks in which a step phase of a device has work. The tick loop calls
// the phase only in those ticks, so that a quiet device costs nothing in the
// others; every phase that may act in any tick says `every`.
enum class Tticks : uint8_t {
  every,     // every tick
  never,     // the phase does nothing
  on_100us,  // only while flag_100us is up (it is also up with flag_1ms)
  on_1ms,    // only while flag_1ms is up
  on_wake,   // only in the tick that starts at tick_count == wake_tick, or
             // the first tick of a run that starts later
};
struct Ttick_needs {
  Tticks phase1 = Tticks::every;
  Tticks phase2 = Tticks::every;
  // A phase looks at the clock's flags or counts (flag_100us, ms_count...).
  bool clock_flags = true;
};

inline const char* const speed_names[3] = {"FAST", "SLOW", "STATIC"};

class tio_pin {
public:
  tio_pin(Tdevice* owner, int32_t index);

  Tdevice* owner;
  int32_t index;
  uint8_t kind = pin_digital_in;
  int32_t state = 0;
  std::string name;
  int32_t resistance = 0;
  double conductance = 0;
  double capacitance = 0;  // nF
  int32_t drive = 0;       // 0..1024
  double node_value = 0;
  bool analog_valid = false;
  bool plugin_driven = false;
  tio_pin* connection = nullptr;
};

class Tdevice {
public:
  // `pin_count` is given here: the derived constructor decides it before the
  // base part is built.
  Tdevice(int32_t index, int32_t type_number, int32_t pin_count = 0);
  virtual ~Tdevice();
  Tdevice(const Tdevice&) = delete;
  Tdevice& operator=(const Tdevice&) = delete;

  int32_t type_number;
  int32_t index;
  int32_t pin_count;
  std::vector<tio_pin> pins;
  std::vector<int32_t> next_outputs;
  std::string name;
  int32_t param_count = 2;
  int32_t base_param_count = 2;
  std::string error_text;
  uint8_t speed = speed_fast;
  std::string param_description = "parameters";
  Idevice_window* window = &no_window;
  uint32_t clock_frequency = 0;
  double clock_period = 0;
  double clock_time = 0;
  bool clock_fired = false;
  // The window's place is model state: files store it, the window shows it.
  int32_t window_top = 100;
  int32_t window_left = 100;

  virtual void presets_to_file(std::vector<std::string>& list);
  virtual void presets_from_file(const std::vector<std::string>& list);
  virtual void timing_changed() {}
  virtual void do_reset() {}
  virtual void go_fast() {}
  virtual void update_connection(int32_t pin, int32_t source_device, int32_t source_pin);
  virtual void link_by_name(int32_t pin, int32_t processor_index, const std::string& variable);
  virtual void device_deleted(int32_t deleted_index) { (void)deleted_index; }
  // Out of line, so that the tick loop makes plain virtual calls instead
  // of first testing for these defaults.
  virtual bool execute1();
  virtual bool execute2();
  // Up to `ticks` whole ticks (both phases, then tick_count counts) of a
  // device that is the only one stepping; ends before a tick once
  // stop_request is set. Returns the ticks run. A device overrides it to
  // keep its tick in one loop without the two calls per tick.
  virtual uint32_t run_alone(uint32_t ticks);
  // The same while a scope samples through a gate: each tick ends with
  // the sampler's end_tick.
  virtual uint32_t run_alone_sampled(uint32_t ticks, Tgated_sampler& sampler);
  // Several devices stepping in every tick (Tgroup_run): true while
  // run_alone may run this one's ticks ahead of the others', one step per
  // tick, with nothing but its own writes changing its pins.
  virtual bool runs_ahead() const { return false; }
  // The ticks it can run before a stop of its own may fall due.
  virtual uint64_t ticks_before_own_stop() const { return UINT64_MAX; }
  // The pins whose levels it reads now (bit i: pin i).
  virtual uint64_t pins_read() const { return ~uint64_t(0); }
  // Those of them whose changes act in the tick they come (an edge that
  // raises a flag or counts, a receiver's line), which a group orders its
  // members by and runs it up to; the others count only when it looks at
  // them, through input_view.
  virtual uint64_t pins_edged() const { return pins_read(); }
  // Set while it runs in a group where other members refer to its pins:
  // it tells the log of each tick in which it writes its pins.
  Tpin_log* pin_log = nullptr;
  // Set while it runs in a group where it reads other members' pins; a
  // device that looks at the pins besides pins_edged only after asking it
  // (a PIC's input sample) may run past their changes.
  Iinput_view* input_view = nullptr;
  // Set while it runs in a group: its pins that refer to other members'
  // (bit i: pin i) and those of them in its pins_read and pins_edged when
  // its run began; it ends its run (stop_request with reads_changed) after
  // a tick that changes which of them it reads.
  uint64_t group_linked = 0, group_reads = 0, group_edges = 0;
  bool reads_changed = false;
  // At the end of each of its runs in a group, while input_view shows the
  // pins of any tick it ran: a device that took fewer looks at its inputs
  // than the lock-step loop would takes the last one now.
  virtual void inputs_caught_up() {}
  // Asked at every run start and after every event processing inside a run.
  virtual Ttick_needs tick_needs() const { return {}; }
  // For phases that wake: the tick_count of the next tick that needs them.
  uint64_t wake_tick = 0;
  virtual void stopped() {}
  virtual void show_help(const std::string& page);
  // What the device's window shows (an LCD's lines, a display's digits), as
  // name and value pairs, for a run without windows. Nothing by default.
  virtual void visible_state(Tvisible_state& out) const { (void)out; }
  // What core sees of a device that records its own changes
  // (recording_device.h) or runs a program (Iprogram_device); null when it
  // does not.
  virtual Irecording_device* as_recording() { return nullptr; }
  virtual Iprogram_device* as_program() { return nullptr; }

  // One tick of the device's own clock: true when a period has passed.
  // The period is passed only when the accumulator is strictly greater.
  bool clock_tick() {
    clock_time += simulation_dt;
    if (clock_time > clock_period) {
      clock_time -= clock_period;
      clock_fired = true;
    } else {
      clock_fired = false;
    }
    return clock_fired;
  }
};

// A processor that runs a program file and names locations of its memory:
// the pickers list the names, the link hands it new program files.
class Iprogram_device {
public:
  virtual ~Iprogram_device() = default;
  virtual const std::string& program_file() const = 0;
  // `file` becomes the program, and the device resets.
  virtual void take_program_file(const std::string& file) = 0;
  // Lower-case names with bank x 128 + address (-1: not a number): the
  // program's variables from its listing, and the device's registers.
  virtual const std::map<std::string, int32_t>& program_variables() const = 0;
  virtual const std::map<std::string, int32_t>& register_names() const = 0;
};

// Signal kinds used by the processor operations.
enum : int32_t { signal_pc = 50, signal_io_pins = 51, signal_rcx_registers = 52 };

class tMCU_device : public Tdevice {
public:
  using Tdevice::Tdevice;
  int32_t mcu_number = 0;

  virtual void signal_name(int32_t kind, int32_t number, std::string& out) {
    (void)kind;
    (void)number;
    out.clear();
  }
  virtual void find_variable(const std::string& name, int32_t& bank, int32_t& address) {
    (void)name;
    (void)address;
    bank = -1;
  }
  virtual int32_t signal_value(int32_t kind, int32_t number) {
    (void)kind;
    (void)number;
    return 0;
  }
  virtual void variable_name(int32_t number, std::string& out) {
    (void)number;
    out.clear();
  }
  virtual void show_location(int32_t kind, int32_t number, int32_t position) {
    (void)kind;
    (void)number;
    (void)position;
  }
};

class Tdevice_static_powersupply : public Tdevice {
public:
  Tdevice_static_powersupply(int32_t index = 0, int32_t type_number = 0);
};
