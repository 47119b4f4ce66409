#pragma once
// The clocked PIC: the core with its peripherals (TMR0 and the watchdog,
// TMR1, TMR2, the EEPROM and flash write, the USART, the SPI), the timed
// events they keep, the register table that dispatches every access to the
// one that owns it, the per-tick step, reset and sleep, and what the
// window shows. The chip models derive from it.

#include "pic14_core.h"
#include "pic_events.h"
#include "pic_memory_write.h"
#include "pic_registers.h"
#include "pic_serial.h"
#include "pic_timers.h"
#include "scope_link.h"
#include "sim_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the PIC's window does beyond the generic device window. The engine
// calls it; a no-op stands in without a window.
class Ipic_window {
public:
  virtual ~Ipic_window() = default;
  // The reset banner and its half-second wait; `watchdog` colours it red.
  virtual void reset_started(bool watchdog) { (void)watchdog; }
  virtual void reset_finished() {}
  // The save dialog of the write-back: the chosen file, empty when cancelled.
  virtual std::string choose_save_file(const std::string& folder, const std::string& name) {
    (void)folder;
    (void)name;
    return {};
  }
  virtual void show_code_location(int32_t address) { (void)address; }
  // A TRIS, TXSTA, VRCON or ADCON1 write changed the colour of pin marker a.
  virtual void marker_colour(int32_t pin, int32_t colour) {
    (void)pin;
    (void)colour;
  }
};

inline Ipic_window no_pic_window;

// One fetch as the trace keeps it; the text is made only when shown.
struct Ttrace_entry {
  uint16_t address;
  uint8_t operand_value;  // the DECFSZ f,f listing shows the register
  uint8_t depth;
  std::array<uint8_t, 8> values;
  std::array<uint16_t, 8> stack;
};

// A model's pin table: name and kind of each pin, in pin order, and
// whether its output driver is open-drain (it pulls low, or lets go).
struct Tpic_pin_def {
  const char* name;
  uint8_t kind;
  bool open_drain = false;
};

// What started a reset. A power-on reset reloads the memories; the others
// keep the RAM and set the registers to their reset values.
enum class Treset : uint8_t { power_on, mclr, watchdog };

class tPIC_14_coreform : public tPIC_14_core {
public:
  tPIC_14_coreform(int32_t index, int32_t type_number, int32_t pin_count, int32_t program_size, int32_t eeprom_size);
  ~tPIC_14_coreform() override;

  Ipic_window* pic_window = &no_pic_window;

  // Clock. The crystal box's text is model state.
  std::string crystal_text = "20000000";
  uint32_t instruction_frequency = 5000000;
  uint32_t cycles_per_ms = 5000;
  // Instruction cycles since the chip was made, second cycles and sleep
  // included; resets do not start it again.
  uint64_t cycle_count = 0;
  // A run ends once cycle_count reaches this at the end of an instruction.
  uint64_t stop_at_cycle = UINT64_MAX;

  // The focus box: a "." per run start and stop, or the breakpoint value.
  std::string focus_text = "focus";

  bool own_stop_request = false;
  bool own_loop_active = false;
  int32_t own_loop_count = 0;

  bool breakpoint_armed = false;
  int32_t breakpoint_bank = 0, breakpoint_address = 0;
  int32_t breakpoint_value = -1;
  // The value that ended the last run (-1: none), for the focus box.
  int32_t last_breakpoint_value = -1;

  // The peripherals, and the cycles at which they act next.
  Tpic_events events;
  Tpic_timer0 timer0{*this};
  Tpic_watchdog watchdog{*this};
  Tpic_timer1 timer1{*this};
  Tpic_timer2 timer2{*this};
  Tpic_memory_write memory_write{*this};
  Tpic_usart usart{*this};
  Tpic_spi spi{*this};
  bool has_ssp = false;   // the SPI steps only where the chip has one
  bool has_pir2 = false;  // PIR2 and PIE2 (EEIF, BCLIF, CCP2IF)
  // The chip woke from SLEEP in this cycle: it fetches again from the next.
  bool waking = false;

  // The register file's map: the model's table.
  Tregister_map registers;

  // Port images A..E, set by the input samples. The edges that the last
  // sample saw for TMR0 (bit 0) and TMR1 (bit 1) count in the next cycle.
  std::array<uint8_t, 5> port_image{};
  uint8_t pending_edges = 0;
  // Per port, the pins that have a source; kept by update_connection and
  // rebuilt at every run start.
  std::array<uint8_t, 5> connected_mask{};
  // Per port, the pins with an open-drain driver (the pin table's).
  std::array<uint8_t, 5> open_drain_mask{};
  // The bits of a port that read their pin: the inputs, and the open-drain
  // outputs at 1, which only let go of it.
  uint8_t pin_read_bits(size_t port, uint8_t tris, uint8_t latch) const {
    return uint8_t(tris | (open_drain_mask[port] & latch));
  }
  // Output signatures of the last port drives (TRIS << 8 | latch, and
  // SPEN for port B); an impossible value forces the next drive.
  uint32_t driven_a = UINT32_MAX, driven_b = UINT32_MAX;
  // Everything the port drives of the last one depended on (TRIS, latches,
  // the serial modules' hold on their pins), so that a cycle in which none
  // of it changed only repeats the analog pins' cached states.
  std::array<uint64_t, 2> drive_snapshot{UINT64_MAX, UINT64_MAX};
  // Off: nothing is skipped (every sample, every drive, no quiet run), the
  // reference the skips are tested against.
  bool quiet_skips = true;

  // Outer pin markers: 255 output, 128 input, 0xFF0000 analog output,
  // 0x800000 analog input.
  std::vector<int32_t> marker_colours;
  void set_marker_colour(int32_t pin, int32_t colour);
  // A port pin's outer marker by TRIS and the latch: red where the chip
  // drives the pin, maroon for an input or a released open-drain output,
  // whose level is the net's.
  int32_t port_marker_colour(size_t port, int32_t bit, uint8_t tris, uint8_t latch) const {
    return (pin_read_bits(port, tris, latch) >> bit) & 1 ? 128 : 255;
  }
  // After a drive of port `port`: its open-drain pins' markers follow the latch.
  void open_drain_markers(size_t port, uint8_t tris, uint8_t latch) {
    for (uint8_t m = open_drain_mask[port]; m; m = uint8_t(m & (m - 1))) {
      const int32_t bit = __builtin_ctz(m), pin = int32_t(port) * 8 + bit;
      const int32_t colour = port_marker_colour(port, bit, tris, latch);
      if (pin < pin_count && marker_colours[size_t(pin)] != colour) set_marker_colour(pin, colour);
    }
  }

  // Window state kept in the model (parameter items).
  int32_t window_width = 180, window_height = 240;
  std::array<std::string, 8> watch_names{};
  int32_t watch_name_width = 64;

  // Trace: a ring of the last fetches while tracing is on.
  bool trace_enabled = false;
  std::vector<int32_t> trace_columns;  // locations bank x 128 + address
  std::vector<std::string> trace_column_names;
  std::vector<Ttrace_entry> trace_ring;
  size_t trace_start = 0, trace_size = 0;

  // Tdevice
  // The models override both with step_as of their own final class, which
  // reaches their operations without virtual calls.
  bool execute1() override { return step(); }
  void do_reset() override { reset(); }
  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void timing_changed() override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  void stopped() override;
  void show_location(int32_t kind, int32_t number, int32_t position) override;

  // Register access through the register table (pic_access.cpp).
  uint8_t read_register(int32_t bank, int32_t address) override;
  void write_register(int32_t bank, int32_t address, uint8_t value) override;
  std::string register_name(int32_t address, int32_t bank) override;
  void clear_watchdog() override;
  void enter_sleep() override;
  bool check_interrupt() override { return interrupt_requested(); }
  void watchdog_tick() override;

  virtual bool step();
  // One tick of step with the model's operations called directly
  // (pic14_step.h).
  template <class Model>
  bool step_as();
  // execute2 of a model: the drive of a tick whose clock fired.
  template <class Model>
  bool execute2_as();
  // What pin n shows during a quiet run whose drive comes only at its end:
  // true with `latch` null where it stays as it is (an input), or with the
  // latch byte and bit it follows (an output); false where the register
  // file alone does not tell (a peripheral holds it).
  virtual bool latch_pin(int32_t n, const uint8_t*& latch, int32_t& bit) const {
    (void)n;
    (void)latch;
    (void)bit;
    return false;
  }
  // What latch_pin's answers depend on; the same value, the same answers.
  virtual uint64_t latch_pins_signature() const { return 0; }
  // run_alone (and, `sampled`, run_alone_sampled) with the model's
  // operations called directly.
  template <class Model, bool sampled = false>
  uint32_t run_alone_as(uint32_t ticks, Tgated_sampler* sampler = nullptr);
  // In a group: one cycle per tick, and no request that a cycle can raise
  // (a breakpoint, the window's Loop or Single Step). Without the skips the
  // chip is the reference, which steps in lock-step.
  bool runs_ahead() const override {
    const double next = clock_time + simulation_dt;
    return quiet_skips && next > clock_period && next - clock_period == clock_time &&
           !(own_loop_active | breakpoint_armed | step_request | own_stop_request);
  }
  uint64_t ticks_before_own_stop() const override {
    return stop_at_cycle > cycle_count + 1 ? stop_at_cycle - cycle_count - 1 : 0;
  }
  // Its connected pins that it reads (inputs, open-drain outputs at 1) and
  // the serial modules' pins while on.
  uint64_t pins_read() const override { return port_inputs() | serial_pins(); }
  // Of those, RB0 (INTF) and RB4-RB7 (RBIF), the timers' clock inputs while
  // they count edges, and the serial modules' pins; the others count only
  // in a sample, which asks input_view.
  uint64_t pins_edged() const override;
  // The images of its wired inputs are those their pins would give, as
  // long as the pins hold (the models' inputs_settled_alone).
  virtual bool wired_images_hold() const { return false; }
  // A quiet run's fetches that took no sample: the last one's images now.
  void inputs_caught_up() override {
    if (quiet_fetched_at_ > inputs_sampled_at_) resample_inputs(quiet_fetched_at_);
  }
  // After a write that may change them: in a group, the run ends after
  // this tick when it did.
  void reads_written() {
    if (group_linked) [[unlikely]]
      reads_maybe_changed();
  }
  // The USART took its pins or gave them back (SPEN, SYNC): the images of
  // the last sample no longer hold, and the next fetch samples anew.
  virtual void forget_last_sample() {}
  // Before the chip writes its pins in the drive of the current cycle.
  void pins_change() {
    if (pin_log) [[unlikely]]
      log_pin_change();
  }
  // The window's own Single Step and Loop; the caller then starts the run.
  void own_single_step() {
    own_stop_request = true;
    own_loop_active = false;
  }
  void own_loop() {
    own_loop_active = true;
    own_loop_count = posttrigger_count;
    own_stop_request = false;
  }
  // Device name + " [" + index + "]".
  std::string caption() const { return name + " [" + std::to_string(index) + "]"; }
  // A power-on reset reads the memories again; the others keep the RAM.
  void reset(Treset cause = Treset::power_on);
  // The end of a sleep: by the watchdog (TO and PD clear) or by an interrupt.
  void wake_up(bool by_watchdog);
  // An interrupt source whose enable bits are set has its flag up: it
  // wakes the chip from SLEEP, whatever GIE is.
  bool wake_requested() const {
    const uint8_t intcon = regs[loc_INTCON];
    return (intcon & (intcon >> 3) & 7) || ((intcon & 0x40) && peripheral_request());
  }
  bool peripheral_request() const {
    return (regs[loc_PIE1] & regs[loc_PIR1]) || (has_pir2 && (regs[loc_PIE2] & regs[loc_PIR2] & 0x19));
  }
  // GIE is set and a source asks: the fetch becomes the interrupt's entry.
  bool interrupt_requested() const { return (regs[loc_INTCON] & 0x80) && wake_requested(); }

  // Offers the memories for saving when the program wrote EEPROM or flash.
  void save_hex();
  // RST: the write-back offer, then the reset. A chosen file: its reset.
  void reset_button() {
    save_hex();
    reset();
  }
  void choose_hex_file(const std::string& file) {
    if (!file_name_fits_parameters(file)) return;
    hex_file = file;
    reset();
  }
  // Sets the crystal box and the instruction clock from it.
  void set_crystal(const std::string& text);

  // ---- Core's interfaces of a recording device (recording_device.h) and of
  // a device that runs a program (Iprogram_device), in pic_recording.cpp.
  class Tcore_view final : public Irecording_device, public Iprogram_device {
  public:
    explicit Tcore_view(tPIC_14_coreform& chip) : chip_(chip) {}
    const uint64_t& change_stamp() const override;
    const uint8_t* plain_register(int32_t bank, int32_t address) const override;
    int32_t peek(int32_t bank, int32_t address) override;
    bool counts_unseen(int32_t bank, int32_t address) const override;
    const uint16_t& program_counter() const override;
    const int32_t& stack_depth() const override;
    bool latch_pin(int32_t n, const uint8_t*& latch, int32_t& bit) const override;
    uint64_t latch_pins_signature() const override;
    const std::string& program_file() const override;
    void take_program_file(const std::string& file) override;
    const std::map<std::string, int32_t>& program_variables() const override;
    const std::map<std::string, int32_t>& register_names() const override;

  private:
    tPIC_14_coreform& chip_;
  };
  Tcore_view core_view_{*this};
  Irecording_device* as_recording() override { return &core_view_; }
  Iprogram_device* as_program() override { return &core_view_; }
  // ---- end of core's interfaces.

  // The model stores the byte of a completed EEPROM or flash write.
  virtual void complete_write() {}

  // What the window shows (pic_watch.cpp).
  void rebuild_watch_menu();
  void build_register_list(std::map<std::string, int32_t>& list);
  // Resolves a watch or trace name to bank x 128 + address (-1: none);
  // `bits` tells that a leading "-" asked for bit digits.
  int32_t resolve_name(const std::string& name, bool* bits = nullptr) const;
  std::string watch_value(int32_t row);
  // Line `address` (0..127) of the register list: the value of each bank,
  // or nothing where the chip has no such location.
  std::string register_list_line(int32_t address);
  // Line i of the EEPROM list: 8 bytes from 8 x i, two lines to a row of 16.
  std::string eeprom_list_line(int32_t i) const;
  void set_trace(bool on);
  std::vector<std::string> trace_lines();
  std::string trace_header() const;
  void clear_trace() { trace_start = trace_size = 0; }

  // Rebuilds connected_mask from the pins' sources.
  virtual void rebuild_connected_masks();
  // A wired input reads a pin of this chip (its own, or the far end of a
  // wired pair), whose level follows the chip's own drives.
  bool inputs_read_own_pins_ = false;
  // A sample read the wired inputs in this lone run: nothing else steps in
  // its ticks, so their sources hold their levels until it ends.
  bool inputs_fresh_ = false;
  // In a run: the tick of cycle c is c + this.
  uint64_t run_tick0_ = 0;
  // The last cycles whose fetch a quiet run ran, and whose inputs a sample
  // read.
  uint64_t quiet_fetched_at_ = 0, inputs_sampled_at_ = 0;
  // A quiet run wrote a latch since the last sample that read the pins,
  // whose images then read some pins only at the next.
  bool latched_since_view_ = false;
  // The start of a sample in cycle `cycle`: in a group run, the other
  // members' pins as in its tick. False where none of them moved since
  // the last sample and no latch was written since (whose images read
  // some pins only at the next): the images stand.
  bool view_inputs(uint64_t cycle) {
    inputs_sampled_at_ = cycle;
    const bool latched = latched_since_view_;
    latched_since_view_ = false;
    if (input_view) [[unlikely]]
      return input_view->show_inputs(run_tick0_ + cycle) || latched;
    return true;
  }
  // The images the fetch of cycle `cycle` (before this one) would have
  // made, without the edges: those of the pins it looks at in every cycle
  // were taken where they came, and the others count for none.
  virtual void resample_inputs(uint64_t cycle) { (void)cycle; }
  uint64_t port_inputs() const;
  uint64_t serial_pins() const;
  [[gnu::noinline]] void log_pin_change();
  [[gnu::noinline]] void reads_maybe_changed();

  // Quiet runs (pic14_step.h): see the words at the top of that file.
  void quiet_access(bool write, int32_t bank, int32_t address) override;
  uint8_t quiet_port_read(uint16_t location) override;
  void quiet_port_write(uint16_t location, uint8_t value) override;
  // A quiet run's sample of the inputs, which may raise interrupt flags: a
  // plain record then compares its words. (A timer's flag rises only in
  // the cycle of its event, which the record always compares.)
  template <class Model = tPIC_14_coreform>
  void sample_inputs_watched() {
    const uint8_t intcon = regs[loc_INTCON];
    static_cast<Model&>(*this).sample_inputs();
    if (regs[loc_INTCON] != intcon) plain_due |= due_memory;
  }

protected:
  void set_pin_defs(const Tpic_pin_def* defs, int32_t count);
  // The model's register table, and the instruction fast path made from it.
  void set_registers(std::initializer_list<std::span<const Tsfr_def>> sfrs, std::span<const Tram_def> ram);
  // A register of the model's own kinds was written (TRIS, VRCON, ADCON1,
  // EECON1); the register already holds the new value.
  virtual void model_write(const Tslot& slot, uint8_t value, uint8_t old_value) {
    (void)slot;
    (void)value;
    (void)old_value;
  }
  // The sample's edges for the timers' external clocks; `a` and `t1` are
  // the images of RA4's port and of TMR1's pins before and after.
  void note_clock_edges(uint8_t a_was, uint8_t a_now, uint8_t t1_was, uint8_t t1_now) {
    // Only a timer on its clock pin (T0CS, TMR1CS) asks.
    uint8_t edges = 0;
    if (((a_was ^ a_now) & 0x10) && (regs[loc_OPTION] & 0x20) && timer0.counts_edge(a_was & 0x10, a_now & 0x10))
      edges |= 1;
    if (t1_was != t1_now && (regs[loc_T1CON] & 0x02) && timer1.counts_edge(t1_was, t1_now)) edges |= 2;
    if (edges) [[unlikely]]
      count_edges_next_cycle(edges);
  }
  // A sample saw RB4-RB7 inputs change (RBIF) or RB0 change (INTF on the
  // edge INTEDG chooses, `rb0_was` the level before).
  void note_port_b_change(bool rb4_7, bool rb0, bool rb0_was) {
    if (rb4_7) regs[loc_INTCON] |= 0x01;
    if (rb0 && !rb0_was == bool(regs[loc_OPTION] & 0x40)) regs[loc_INTCON] |= 0x02;
  }
  // After a port drive set the pins from TRIS and the latches: the serial
  // modules' pins show their lines again.
  void show_serial_lines() {
    usart.show_lines();
    if (has_ssp) spi.show_lines();
  }
  void trace_line();
  void resize_trace();

  // Fetch and execute, or the start of an interrupt's entry. Without
  // `sample` the inputs are known to be settled (a quiet run); without
  // `interrupts` the instruction runs whatever asks (the one after SLEEP).
  template <class Model, bool sample = true, bool interrupts = true>
  [[gnu::always_inline]] void fetch_and_execute_as();
  // One clock cycle of the chip: steps 3 to 9 of a tick whose clock fired.
  // Not `watched`, the own loop, the breakpoint and the step requests are
  // known to be off; without `stop_test` the cycle is known to end below
  // stop_at_cycle.
  template <class Model, bool watched, bool stop_test>
  [[gnu::always_inline]] void cycle_as();
  // A cycle while the chip sleeps: no fetch; an interrupt source wakes it.
  template <class Model>
  [[gnu::noinline]] void sleep_cycle_as();
  // The ticks from `done` up to `until` of a chip clocked as the simulation,
  // one cycle and its drive each; returns the count reached.
  template <class Model, bool watched, bool stop_test, bool sampled = false>
  uint32_t run_cycles_as(uint32_t done, uint32_t until, Tgated_sampler* sampler = nullptr);
  // A quiet run from here: up to `most` cycles (none when the chip is not
  // quiet), the last one's drive included; returns the cycles run.
  template <class Model, bool sampled = false>
  uint32_t run_quiet_as(uint32_t most, Tgated_sampler* sampler = nullptr);
  // A cycle's drive: the model's port drives (drive_ports_now, which a
  // second cycle leaves out), then the steps of the serial modules.
  template <class Model>
  [[gnu::always_inline]] void drive_ports_as();
  template <class Model>
  [[gnu::always_inline]] void drive_cycle_as();
  // One cycle of a quiet run, and the port drive a written latch asks for.
  template <class Model>
  [[gnu::always_inline]] void quiet_cycle();
  // Its fetch and execute, where no second cycle is due.
  template <class Model>
  [[gnu::always_inline]] void quiet_fetch();
  // An armed record's plain ticks up to cycle `stop`; true where the last
  // cycle ran without being one (its drive or the run's end is due).
  template <class Model, bool pc_on>
  bool record_quiet_as(Tplain_record& r, uint64_t stop);
  // A plain tick whose cycle ran, into the record: its program counter, and
  // the words that may have changed (`driven`: the pins may have moved).
  [[gnu::always_inline]] void record_plain(Tplain_record& r, uint32_t t, bool driven) {
    if (r.pc_on) {
      put_change(r.pc_changes + r.pc_count, uint32_t(cycle_count + r.sample_offset), pc);
      r.pc_count += pc != r.pc_last;
      r.pc_last = pc;
    }
    if (plain_due_any() | driven) [[unlikely]]
      note_plain(r, t, driven);
  }
  [[gnu::always_inline]] void note_plain(Tplain_record& r, uint32_t t, bool driven) {
    // A local: the notes' stores could reach any byte, for all the compiler knows.
    uint8_t due = plain_due;
    if (due & due_memory) r.note(t, r.first_word, r.first_tail);
    // Latches show in a cycle that does not leave a second cycle due.
    if (quiet_latched_ ? (due & due_latches) && !second_cycle : driven) {
      r.note(t, r.first_tail, r.end_word);
      due &= uint8_t(~due_latches);
    }
    // A drive that waits out a second cycle keeps the mark up.
    plain_due = uint8_t((due & due_latches) | (quiet_marks.drive_due ? due_memory : 0));
  }
  template <class Model>
  [[gnu::always_inline]] void quiet_drive_if_due();
  // The end of an instruction's second cycle. Where an interrupt asks at
  // this cycle's start, the cycle was the entry's first dummy cycle, as a
  // fetch would have been.
  [[gnu::always_inline]] void second_cycle_over() {
    second_cycle = false;
    if (!interrupt_pending && interrupt_requested()) [[unlikely]]
      interrupt_pending = second_cycle = true;
  }
  template <class Model>
  bool quiet_ready() const;
  // The first cycle whose timed event a quiet run does not take itself (a
  // watchdog time-out, the end of a write, a counted edge).
  uint64_t quiet_limit() const {
    return std::min({events.at(Tevent::watchdog), events.at(Tevent::write), events.at(Tevent::edges)});
  }
  // A port latch was written: the ports are driven at the end of the
  // cycle, and the next fetch samples. The cycle whose fetch or access
  // sampled last: one sample a fetch, as outside the run.
  bool quiet_resample_ = false;
  // The pins are looked at during the run: a scope samples pins that do
  // not follow their latches, or the USART's transmitter shares its port's
  // drive (else the run's last drive sets them).
  bool quiet_exact_pins_ = false, quiet_ports_stale_ = false;
  // A plain record's tail holds the latches.
  bool quiet_latched_ = false;
  uint64_t quiet_latch_written_at_ = 0;
  struct Tlatch_before {
    uint16_t location;
    uint8_t value;
  } quiet_latch_{};
  // The registers before the write that ended the run (TRIS, a
  // peripheral), kept while a latch written in the run waits for its drive.
  std::array<uint8_t, 512> quiet_regs_before_{};
  uint64_t quiet_write_at_ = 0;
  uint64_t quiet_sampled_at_ = 0;
  void quiet_finish() { quiet_run = quiet_resample_ = quiet_marks.drive_due = quiet_marks.timing = false; }
  // Steps 3 to 6 of a cycle (serial receive, own loop, breakpoint, step
  // requests), taken only when one of them has something to do.
  bool cycle_start_due() const {
    return serial_receive_due() | own_loop_active | breakpoint_armed | step_request | own_stop_request;
  }
  bool serial_receive_due() const { return usart.polling() || (has_ssp && spi.receiving()); }
  // A cycle's start for the receivers that look at their pins.
  void serial_receive() {
    if (usart.polling()) usart.poll();
    if (has_ssp && spi.receiving()) spi.receive();
  }
  void cycle_start();
  // The timed events of this cycle, before its fetch and in its drive.
  [[gnu::noinline]] void fetch_events();
  [[gnu::noinline]] void drive_events();
  void count_edges_next_cycle(uint8_t edges);
  // The instruction fast path's table from the register map.
  void build_access();
};
