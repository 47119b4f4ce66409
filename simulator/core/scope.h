#pragma once
// The scope's model: up to 100 signals sampled into 20000-sample rings,
// ten break sets tested on every sample, the trigger and post-trigger count,
// the view (position, zoom, markers, colours) and the scope's sections of
// the simulation file. The window shows and edits it through Iscope_view;
// the tick loop drives it through Iscope_link. Standard C++ only.

#include "base/ini.h"
#include "circuit.h"
#include "pin_levels.h"
#include "scope_link.h"
#include "sim_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Trun_control;

constexpr int32_t scope_max_signals = 100, scope_history = 20000, scope_break_sets = 10;
enum : int32_t {
  signal_kind_pin = 0,
  signal_kind_register = 1,
  signal_kind_eeprom = 2,
  signal_kind_3 = 3,
  signal_kind_analog = 4,
  signal_kind_stack = 5,
  signal_kind_mcu = 6
};

struct tsignals {
  int32_t d = 0;
  int32_t p = 0;
  int32_t bank = 0;
  int32_t bitsize = 8;
  uint32_t top_bit = 128;
  bool d2a = false;
  int32_t k = 0;
  std::string naam;
  std::array<std::string, scope_break_sets> break_conditions;
  std::array<int32_t, scope_break_sets> cond_mask{};
  std::array<int32_t, scope_break_sets> cond_value{};

  // Sources bound before sampling (never stored).
  const tio_pin* pin = nullptr;
  Irecording_device* rec = nullptr;
  tMCU_device* mcu = nullptr;

  void set_bitsize(int32_t bits);
  bool analog() const { return k == signal_kind_analog || d2a; }
  // Bits drawn and their top-bit mask by the kind.
  int32_t draw_bits() const;
  uint32_t draw_mask() const;
};

struct Tbreak_set {
  bool enabled = false;
  bool invert = false;    // "Toggle invert-breakpoint"
  bool inverted = false;  // current polarity
  int32_t fired = 0;      // 0 none, 1 fired, 2 fired while inverted
};

// What the window does when the model changes; a no-op stands in headless.
class Iscope_view {
public:
  virtual ~Iscope_view() = default;
  virtual void run_starting() {}  // show the "Scope" page
  virtual void run_started() {}   // image cleared, live drawing follows
  virtual void redraw() {}
  virtual void markers_changed() {}
  virtual void header_changed() {}
  // The table is about to change: what the "BreakPoints" grid holds goes
  // into the signals first, while its rows still match them.
  virtual void table_changing() {}
  virtual void enable_sample_reduction(bool enabled) { (void)enabled; }
  virtual void result_shown() {}
  // The "BreakPoints" grid into the model before the file is read.
  virtual void commit_breakpoint_grid() {}
  virtual void settings_loaded() {}
  // Window placement into the model before the file is written.
  virtual void store_placement() {}
};

inline Iscope_view no_scope_view;

// Condition text into mask and value (digital rule, or the analog threshold).
void parse_condition(const std::string& text, bool analog_pin, int32_t& mask, int32_t& value);
// 1, 2, 5, 10, 20, 50, ... for positions 0..14.
int32_t sample_reduction_of(int32_t position);

class Tscope : public Iscope_link, public Iscope_file_sections {
public:
  Tscope(Tcircuit& circuit, Trun_control* run = nullptr);
  // The watches point into the scope's own sources.
  Tscope(const Tscope&) = delete;
  Tscope& operator=(const Tscope&) = delete;

  void set_view(Iscope_view* v) { view_ = v ? v : &no_scope_view; }

  // How far the newest sample may lie past the logs' base before the base
  // moves on: far below 2^32, with room for the ticks up to the next full
  // sample.
  uint64_t log_base_span = uint64_t(1) << 31;

  // Signal table.
  int32_t signal_count = 0;
  std::array<tsignals, scope_max_signals> table;
  // Sample i of signal position n, up to the newest sample. A position's
  // ring is made, all zero, when a signal first takes that position; it
  // stays with the position.
  std::vector<int32_t>& history(int32_t n) {
    if (flushed_ != samples_) flush_samples();
    return histories_[size_t(n)];
  }
  int32_t write_index = 0;
  std::array<int32_t, scope_max_signals> last_analog{};
  int32_t sample_reduction = 1;
  int32_t reduction_countdown = 0;
  uint32_t display_compression = 1;
  int32_t live_row = 0;

  // Break sets.
  int32_t break_count = 0;
  std::array<Tbreak_set, scope_break_sets> sets;

  // Texts and positions of the controls the file stores.
  std::string edit_compression_sampling = "1003";
  std::string edit_posttrigger = "1003";
  int32_t spin_sample_reduction = 0;
  int32_t left = 100, top = 100, width = 436, height = 430;

  // View.
  int32_t image_height = 200;
  int32_t view_position = 0;
  double zoom_value = 1.0;
  int32_t updown_position = 0;  // log2 of the zoom
  int32_t left_marker = -1, right_marker = -1;
  bool left_marker_active = false;
  std::string label_left, label_right;
  std::string status_time, status_samples, status_break = "Break=";
  int32_t shape_left_colour = 32768, shape_right_colour = 128;
  // background, high, low, analog, ana_baseline, left_marker, right_marker
  std::array<int32_t, 7> colours{};

  // Live drawing: rows drawn since the window last painted, and the sample
  // each row shows. The window repaints them from the histories.
  std::array<int32_t, 4096> row_sample{};
  uint64_t rows_drawn = 0;

  // Since the run started: samples taken, and per signal position the
  // samples that differ from the one before and the newest value.
  uint64_t run_samples = 0;
  uint64_t changes(int32_t n) const;
  int32_t newest(int32_t n) const;

  // Table operations.
  bool add_signal(int32_t d, int32_t p, int32_t k, int32_t bank, int32_t bitsize, const std::string& name);
  // Removes signal n (1-based) after the question; stops a run around it.
  void delete_signal(int32_t n);
  void move_signal(int32_t from, int32_t to);  // 1-based
  void toggle_analog(int32_t n);
  std::string section_text(int32_t n) const;
  std::string names_line() const;
  void set_sample_reduction_position(int32_t q);
  // Binds every signal to its pin or processor.
  void bind_sources();

  // Break sets.
  void parse_break_conditions();
  void add_break_set();
  bool remove_break_set(int32_t set);  // 1-based; asks first
  void set_enabled(int32_t set, bool enabled);
  void toggle_inverted_set(int32_t set);
  std::string set_caption(int32_t set) const;
  // Commit of the edits' texts: not a whole number gives 100.
  void commit_texts();
  void commit_posttrigger();
  void commit_compression();

  // View operations.
  int32_t first_sample_of_view() const;
  int32_t position_bar_length() const;
  void clamp_view();
  void updown_click(int32_t position);
  std::string compression_caption() const;
  void page(bool down);
  void draw_marker(bool left_button, int32_t y);
  void arrow(bool up);
  std::string values_line(int32_t sample_index, bool left);
  void forget_markers() { left_marker = right_marker = -1; }

  // Iscope_link
  void resolve_signal_names() override;
  void set_running(bool starting) override;
  void sample_tick() override;
  bool needs_every_tick() const override;
  void pass_ticks(uint64_t ticks) override;
  void take_plain(Tplain_record& record) override;
  void arm_plain(Tplain_record& record) override;
  // The record's program counter changes go straight into its log.
  void open_plain_pc(Tplain_record& record);
  bool plain_pins_follow_latches() override;
  Tsample_gate sample_gate() const override;
  void events_processed() override;
  void enable_sample_reduction(bool enabled) override { view_->enable_sample_reduction(enabled); }
  int trace_height() const override { return image_height; }
  double zoom() const override { return zoom_value; }
  void show_stop_result(int row_offset) override;
  void set_markers(int left_row, int right_row) override {
    left_marker = left_row;
    right_marker = right_row;
  }
  void redraw_markers() override;
  void redraw() override { view_->redraw(); }
  void remove_device_signals(int device_index) override;

  // Iscope_file_sections
  void save_settings(base::Tini_document& doc) override;
  void commit_breakpoint_grid() override;
  void load_settings(const base::Tini_document& doc) override;
  void rebuild_header() override { view_->header_changed(); }

private:
  // What the signals read, each distinct thing once, resolved at binding.
  // Samples are kept as changes: a source logs (sample number, value) when
  // its value differs from the one before; the rings are filled from the
  // logs when someone reads them.
  enum class Tread : uint8_t { level, wired_level, int32, byte, word, peek_byte, peek, mcu_value, zero };
  using Tchange = Tsample_change;
  // The newest changes of a source, oldest first: written straight on while
  // the log grows; once it holds `capacity` changes, each change replaces
  // the oldest, which is more than a ring's worth of samples old.
  class Tchange_log {
  public:
    static constexpr size_t capacity = 32768;
    static_assert(capacity > size_t(scope_history));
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
    size_t size() const { return std::min(end_, capacity); }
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
    int32_t value = 0;     // newest sample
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
  // Sources that change only when their processor runs a cycle: looked at
  // when its cycle count moved.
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
  // Binding in two steps, so that positions can move in between: detach
  // fills the rings and keeps each position's count; attach resolves the
  // sources anew, to be read in full at the next sample.
  void detach_sources();
  void attach_sources();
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
    if (t - last_draw_ < draw_reach_ && display_compression == draw_compression_) [[likely]]
      return false;
    return draw_due_slow(t);
  }
  bool draw_due_slow(uint32_t t);
  void follow_draws(uint32_t t, uint32_t compression);
  void draw_row() {
    row_sample[size_t(live_row) % row_sample.size()] = write_index;
    ++rows_drawn;
    if (++live_row >= image_height) live_row = 0;
  }
  // The processor's own record of its plain cycles (Tplain_record), where
  // it can take the gate's every source: per word of the record, what each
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
  void build_plain_record();
  // Some signal reads a processor's timer count (Tsample_gate::timers_read);
  // kept with the binding.
  bool reads_timers() const;
  bool timers_read_ = true;
  // A sample with break sets, a trigger, several processors or sources
  // outside them.
  void sample_sets(bool draw);
  // After a change of the gates, read_all_ or break_count.
  void choose_path();
  // The samples of the tick that read_all_ asks for.
  bool read_all_sources();

  void press_stop();
  void resolve_name(tsignals& s);
  void erase_signal(int32_t index0, bool move_history);

  Tcircuit& circuit_;
  Trun_control* run_;
  Iscope_view* view_ = &no_scope_view;
  std::array<bool, scope_break_sets> candidate_{};
  std::array<std::vector<int32_t>, scope_max_signals> histories_;
  std::array<Tposition, scope_max_signals> positions_{};
  std::vector<Tsource> sources_;
  std::vector<Tgate> gates_;
  Twatches every_sample_;  // sources looked at in every sample
  bool every_any_ = false;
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
  // chip's latch_pins_signature they were made for (none yet: unset).
  bool plain_latched_ = false;
  std::optional<uint64_t> plain_latches_for_;
  std::vector<std::vector<Tplain_part>> plain_latch_parts_;
  std::vector<Tplain_record::Tword> plain_latch_words_;
  // The tail's words into the record.
  void set_plain_tail(const std::vector<Tplain_record::Tword>& tail);
  uint64_t samples_ = 0;  // samples taken since creation
  // The sample the logs count from. It moves on in a full sample (when no
  // record is armed), one taken at least every 10000 ticks, once the newest
  // sample is log_base_span after it.
  uint64_t log_base_ = 0;
  void move_log_base();
  uint64_t flushed_ = 0;       // the rings hold samples up to this
  bool read_all_ = true;       // the next sample reads every source
  bool fresh_ = true;          // ... and they were bound since the last sample
  bool evaluate_sets_ = true;  // the next sample tests the break sets
  uint64_t fingerprint_ = 0;
  uint64_t loop_seen_ = never_seen;  // the tick loop's copy of the single gate's seen stamp
  uint32_t last_draw_ = 0, draw_compression_ = 0, draw_reach_ = 0;
};
