#pragma once
// The clocked PIC: the per-tick step, interrupts entry, sleep, watchdog,
// EEPROM/flash write timing, reset, the timers and serial peripherals, the
// trace and the watch rows the window shows. The chip models derive from it.

#include "pic14_core.h"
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

// A model's pin table: name and kind of each pin, in pin order.
struct Tpic_pin_def {
  const char* name;
  uint8_t kind;
};

class tPIC_14_coreform : public tPIC_14_core {
public:
  tPIC_14_coreform(int32_t index, int32_t type_number, int32_t pin_count, int32_t program_size, int32_t eeprom_size);
  ~tPIC_14_coreform() override;

  Ipic_window* pic_window = &no_pic_window;

  // Clock. The crystal box's text is model state.
  std::string crystal_text = "20000000";
  uint32_t instruction_frequency = 5000000;
  // Instruction cycles since the last reset, second cycles included.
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

  int32_t watchdog_count = 0;
  int32_t prescaler_count = 0, prescaler_rate = 0;
  int32_t unlock_state = 0;
  // The watchdog steps and the EEPROM/flash write run on the chip's own
  // clock: cycle_count values at which they are due (never: none).
  static constexpr uint64_t never = UINT64_MAX;
  static constexpr int32_t write_time_ms = 4;
  uint32_t cycles_per_ms = 5000;
  uint64_t watchdog_due = never;
  uint64_t write_due = never;
  uint64_t next_timed = never;  // the earlier of the two
  bool write_pending() const { return write_due != never; }

  // Timers (pic_timers.cpp).
  uint16_t tmr1_value = 0;
  int32_t tmr1_prescaler_count = 0, tmr1_rate = 0;
  // The first cycle whose TMR1 prescaler step is still to be counted
  // (never: none), while TMR1 is stopped on the internal clock.
  uint64_t tmr1_paused_at = UINT64_MAX;
  int32_t tmr2_prescaler_count = 0, tmr2_rate = 0;
  int32_t tmr2_postscaler_count = 0, tmr2_postscale = 0;

  // Port images A..E and the edge flags, set by sample_inputs.
  std::array<uint8_t, 5> port_image{};
  bool ra4_changed = false;
  bool rb6_changed = false, rb7_changed = false;  // 16F627/628
  bool rc0_changed = false, rc1_changed = false;  // 16F873-877
  // An edge the next cycle's timer step is to see.
  bool edges_pending() const { return ra4_changed | rb6_changed | rb7_changed | rc0_changed | rc1_changed; }
  // One that the step counts: RA4's with TMR0 on T0CKI, the TMR1 pins' with
  // TMR1 on its external clock. The step only drops any other.
  bool counted_edges_pending() const {
    return (ra4_changed && (regs[loc_OPTION] & 0x20)) ||
           ((rb6_changed | rb7_changed | rc0_changed | rc1_changed) && (regs[loc_T1CON] & 0x02));
  }
  // Per port, the pins that have a source; kept by update_connection and
  // rebuilt at every run start.
  std::array<uint8_t, 5> connected_mask{};
  // Output signatures of the last port drives (TRIS << 8 | latch, and
  // SPEN for port B); an impossible value forces the next drive.
  uint32_t driven_a = UINT32_MAX, driven_b = UINT32_MAX;
  // Everything the port drives of the last one depended on (TRIS, latches,
  // the serial modules' hold on their pins), so that a cycle in which none
  // of it changed only repeats the analog pins' cached states.
  std::array<uint64_t, 2> drive_snapshot{UINT64_MAX, UINT64_MAX};
  bool has_port_c = false;  // TMR1's external input is on port C
  bool has_ssp = false;     // the SPI steps run only where the chip has one

  // USART (pic_serial.cpp). Pins and the port-image bits of TX/CK and RX/DT.
  int32_t usart_rx_pin = -1, usart_tx_pin = -1;
  int32_t usart_port = 1, usart_rx_bit = 1, usart_tx_bit = 2;
  int32_t usart_bit_period = 16;
  int32_t tx_shift = 0, tx_bit_count = 0, tx_bit_timer = 0;
  bool tx_buffer_full = false;
  int32_t tx_line = 1, ck_line = 0, dt_line = 4;
  bool clock_was_high = false;
  int32_t rx_state = 0, rx_shift = 0, rx_bit_count = 0, rx_bit_timer = 0;
  uint8_t rx_fifo_second = 0;
  int32_t rx_fifo_count = 0;
  // tx_steady: the last transmit step was asynchronous with TXEN set, or
  // idle, and its TX pin and port-image bit still show the line, so the
  // next step changes only what usart_transmit_if_due changes itself.
  // rx_quiet: the last receive step found nothing to do, and would find
  // nothing again. The register hooks, reset, port drives, input samples
  // and connection changes end them.
  bool tx_steady = false, rx_quiet = false;
  // Off: the quiet steps are not skipped (and TMR1's stopped prescaler
  // counts in every cycle), the reference the skips are tested against.
  bool quiet_skips = true;

  // SPI master.
  int32_t spi_sck_pin = -1, spi_sdi_pin = -1, spi_sdo_pin = -1;
  int32_t spi_period = 1;
  int32_t spi_count = 0, spi_clock_timer = 0, spi_tx_shift = 0, spi_rx_shift = 0;
  bool spi_start_request = false;
  int32_t sck = 0, previous_sck = 0, sdo = 0;

  // Outer pin markers: 255 output, 128 input, 0xFF0000 analog output,
  // 0x800000 analog input.
  std::vector<int32_t> marker_colours;
  void set_marker_colour(int32_t pin, int32_t colour);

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
  void watchdog_tick() override;
  void clear_watchdog() override;
  void enter_sleep() override;
  // Power-on reset; a watchdog time-out keeps memories and clears TO.
  void reset(bool watchdog = false);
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

  // Completes the pending EEPROM or flash write (the countdown reached 0).
  virtual void complete_write();
  // The EECON1/EECON2 unlock sequence shared by the models.
  void eecon1_unlock(uint8_t value, bool flash);
  void eecon2_unlock(uint8_t value);

  // Peripheral steps, once per instruction cycle (pic_timers.cpp, pic_serial.cpp).
  [[gnu::always_inline]] void timers_tick() {
    // TMR0: every cycle, or on the chosen edge of RA4.
    const uint8_t option = regs[loc_OPTION];
    bool t0_event = true;
    if (option & 0x20) {
      const bool ra4 = port_image[0] & 0x10;
      t0_event = ra4_changed && ((option & 0x10) ? !ra4 : ra4);
    }
    if (t0_event) {
      bool count = true;
      if (!(option & 0x08)) {
        if (--prescaler_count <= 0) prescaler_count = prescaler_rate;
        else count = false;
      }
      if (count && ++regs[loc_TMR0] == 0) regs[loc_INTCON] |= 0x04;
    }

    // TMR1: every cycle, or on a rising edge of T1OSI (T1OSCEN) or T1CKI.
    // Stopped on the internal clock only its prescaler counts: the count
    // is brought up to date when anything can see it.
    const uint8_t t1con = regs[loc_T1CON];
    if (!(t1con & 0x03)) {
      if (tmr1_paused_at == never) {
        tmr1_paused_at = cycle_count;
        if (!quiet_skips) tmr1_catch_up(cycle_count + 1);
      }
    } else {
      if (tmr1_paused_at != never) tmr1_catch_up(cycle_count);
      bool t1_event = true;
      if (t1con & 0x02) t1_event = tmr1_external_edge(t1con);
      if (t1_event && --tmr1_prescaler_count <= 0) {
        tmr1_prescaler_count = tmr1_rate;
        if (!sleeping && (t1con & 0x01) && ++tmr1_value == 0) regs[loc_PIR1] |= 0x01;
      }
    }

    // The inputs are sampled only at fetches: an edge seen once must not
    // count again in the second cycle of a two-cycle instruction.
    ra4_changed = rb6_changed = rb7_changed = rc0_changed = rc1_changed = false;

    if ((regs[loc_T2CON] & 0x04) && !sleeping) tmr2_tick();
  }
  bool tmr1_external_edge(uint8_t t1con) const;
  // `steps` prescaler steps from `count` at `rate`: each drops the count
  // by 1 and reloads it with the rate once it is 0 or less, which passes
  // a count on to the timer. Returns the counts passed on.
  static uint64_t prescale(int32_t& count, int32_t rate, uint64_t steps);
  // The step (from 1) that passes on the `counts`-th count (counts >= 1).
  static uint64_t prescale_step(int32_t count, int32_t rate, uint64_t counts) {
    return uint64_t(std::max(count, 1)) + (counts - 1) * uint64_t(std::max(rate, 1));
  }
  // The prescaler steps of a stopped TMR1 in the cycles from tmr1_paused_at
  // up to (not including) `end`, all at once.
  void tmr1_catch_up(uint64_t end);
  // Outside the timer step, the present cycle's step has already run.
  void tmr1_catch_up() {
    if (tmr1_paused_at != never) tmr1_catch_up(cycle_count + 1);
  }
  void tmr2_tick();
  // The steps of TMR2 to its next match with PR2, and `steps` steps of it
  // at once, postscaler and TMR2IF included.
  uint64_t tmr2_steps_to_match() const;
  void tmr2_steps(uint64_t steps);
  void usart_receive();
  void spi_receive();
  void usart_transmit();
  void spi_transmit();
  // Register hooks the models call from their register operations.
  void option_written(uint8_t value);
  void tmr0_written();
  void tmr1_write_low(uint8_t value);
  void tmr1_write_high(uint8_t value);
  void t1con_written(uint8_t value);
  void t2con_written(uint8_t value);
  void tmr2_written();
  void txsta_written(uint8_t value);
  void spbrg_written();
  void rcsta_written(uint8_t old_value, uint8_t value);
  void txreg_written();
  uint8_t rcreg_read();
  void rx_fifo_put(uint8_t value);
  void sspcon_written(uint8_t value);
  void sspbuf_written();

  // What the window shows.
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

  // Quiet runs: cycles in which no timer overflows, no timed event falls
  // due, the USART and the SSP only wait, and the inputs are settled run
  // their instructions only; the timer counts, the transmitter's countdown
  // and the last cycle's port drive follow at once (pic14_step.h).
  void quiet_access(bool write, int32_t bank, int32_t address) override;
  // The timer steps of cycles `from` + 1 up to `to`, and the transmit
  // countdowns of as many cycles, at once.
  void quiet_timers(uint64_t from, uint64_t to);
  // A quiet run's sample of the inputs, which may raise interrupt flags: a
  // plain record then compares its words. (A timer's flag rises only in
  // the cycle of its event, which the record always compares.)
  template <class Model = tPIC_14_coreform>
  void sample_inputs_watched() {
    const uint8_t intcon = regs[loc_INTCON];
    static_cast<Model&>(*this).sample_inputs();
    if (regs[loc_INTCON] != intcon) plain_due.memory = true;
  }
  void quiet_countdown(uint64_t cycles) {
    if ((regs[loc_RCSTA] & 0x80) && tx_steady && tx_bit_count > 0) tx_bit_timer -= int32_t(cycles);
  }
  // The next cycle of a quiet run in which a timer overflows or the
  // transmitter steps (never: none).
  uint64_t quiet_next_event() const;

protected:
  void set_pin_defs(const Tpic_pin_def* defs, int32_t count);
  void trace_line();
  void resize_trace();
  // Fetch and execute with the interrupt entry of one cycle.
  // Without `sample` the inputs are known to be settled (a quiet run).
  template <class Model, bool sample = true>
  [[gnu::always_inline]] void fetch_and_execute_as();
  // One clock cycle of the chip: steps 3 to 9 of a tick whose clock fired.
  // Not `watched`, the own loop, the breakpoint and the step requests are
  // known to be off; without `stop_test` the cycle is known to end below
  // stop_at_cycle.
  template <class Model, bool watched, bool stop_test>
  [[gnu::always_inline]] void cycle_as();
  // The ticks from `done` up to `until` of a chip clocked as the simulation,
  // one cycle and its drive each; returns the count reached.
  template <class Model, bool watched, bool stop_test, bool sampled = false>
  uint32_t run_cycles_as(uint32_t done, uint32_t until, Tgated_sampler* sampler = nullptr);
  // A quiet run from here: up to `most` cycles (none when the chip is not
  // quiet), the last one's drive included; returns the cycles run.
  template <class Model, bool sampled = false>
  uint32_t run_quiet_as(uint32_t most, Tgated_sampler* sampler = nullptr);
  // A cycle's drive: the model's port drives (drive_ports_now, which
  // a second cycle leaves out), then its serial steps (drive_steps).
  template <class Model>
  [[gnu::always_inline]] void drive_ports_as();
  template <class Model>
  [[gnu::always_inline]] void drive_cycle_as();
  // One cycle of a quiet run, and the port drive a written latch asks for.
  template <class Model>
  [[gnu::always_inline]] void quiet_cycle();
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
    if (plain_due.memory) r.note(t, r.first_word, r.first_tail);
    // Latches show in a cycle that does not leave a second cycle due.
    if (quiet_latched_ ? plain_due.latches && !second_cycle : driven) {
      r.note(t, r.first_tail, r.end_word);
      plain_due.latches = false;
    }
    // A drive that waits out a second cycle keeps the mark up.
    plain_due.memory = quiet_drive_due_;
  }
  template <class Model>
  [[gnu::always_inline]] void quiet_drive_if_due();
  // The chip may run quietly (see quiet_access): apart from the timer
  // overflows and the transmitter's bit steps, which the run takes in
  // their cycles, and the timed events, which end it, a cycle would only
  // count the timers and repeat the port drives.
  template <class Model>
  bool quiet_ready() const;
  uint64_t quiet_timers_at_ = 0, quiet_drives_at_ = 0;
  // A port latch was written: the ports are driven at the end of the
  // cycle, and the next fetch samples. The cycle whose fetch or access
  // sampled last: one sample a fetch, as outside the run.
  bool quiet_resample_ = false, quiet_drive_due_ = false;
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
  // The timer steps and countdowns left behind, up to this cycle's fetch.
  void quiet_catch_up();
  void quiet_finish() {
    quiet_run = quiet_resample_ = quiet_drive_due_ = false;
    quiet_catch_up();
  }
  // Steps 3 to 6 of a cycle (serial receive, own loop, breakpoint, step
  // requests), taken only when one of them has something to do.
  bool cycle_start_due() const {
    return serial_receive_due() | own_loop_active | breakpoint_armed | step_request | own_stop_request;
  }
  bool serial_receive_due() const { return usart_receive_due() | (has_ssp & bool(regs[loc_SSPCON] & 0x20)); }
  // The receive step has work: asynchronous reception that is idle, with
  // nothing on the RX pin, would only find the line high again.
  bool usart_receive_due() const { return (regs[loc_RCSTA] & 0x80) && !rx_quiet; }
  // The transmit step while SPEN is set. Steady, an idle transmitter has
  // nothing to do and one in the middle of a bit only counts down.
  void usart_transmit_if_due() {
    if (!(regs[loc_RCSTA] & 0x80)) return;
    if (tx_steady) {
      if (tx_bit_count == 0 && !tx_buffer_full) return;
      if (tx_bit_count > 0 && tx_bit_timer > 1) {
        --tx_bit_timer;
        show_tx_line();
        return;
      }
    }
    usart_transmit();
  }
  // A drive or a sample may have written the TX pin or its image bit.
  void show_tx_line() {
    tx_pin_->state = tx_line;
    uint8_t& image = port_image[size_t(usart_port)];
    image = uint8_t(tx_line ? image | tx_image_bit_ : image & ~tx_image_bit_);
  }
  // After a port drive or an input sample: an idle transmitter must set the
  // TX pin or its port-image bit again when they no longer show the line.
  void check_tx_steady() {
    if (tx_steady && tx_bit_count == 0 &&
        (tx_pin_->state != tx_line || bool(port_image[size_t(usart_port)] & tx_image_bit_) != (tx_line != 0)))
      tx_steady = false;
  }
  // A sample that reused its images: the USART's bits of the image (`bits`)
  // go back to what the sample that made them gave (`sampled`).
  void restore_serial_image(uint8_t bits, uint8_t sampled) {
    uint8_t& image = port_image[size_t(usart_port)];
    if ((image & bits) == sampled) return;
    image = uint8_t((image & ~bits) | sampled);
    check_tx_steady();
  }
  // The model's TX/CK pin and its bit in the port image, set with the pins.
  void set_usart_pins(int32_t rx_pin, int32_t tx_pin, int32_t port, int32_t rx_bit, int32_t tx_bit);
  tio_pin* tx_pin_ = nullptr;
  uint8_t tx_image_bit_ = 0;
  void cycle_start();
  // A watchdog step or the end of a write fell due in this cycle.
  void timed_event();
  void start_write_timer(uint64_t due) {
    write_due = due;
    next_timed = std::min(write_due, watchdog_due);
  }
  void restart_watchdog_timer() {
    watchdog_due = cycle_count + cycles_per_ms;
    next_timed = std::min(write_due, watchdog_due);
  }
};
