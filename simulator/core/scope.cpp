#include "scope.h"

#include "base/numbers.h"
#include "host.h"
#include "pin_levels.h"
#include "run_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

int32_t round_int(double v) { return base::round_half_even_32(v); }

std::string hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

std::string strip_blanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

int32_t whole_number_or(const std::string& text, int32_t def) {
  const auto v = base::parse_integer(text);
  return v && *v >= INT32_MIN && *v <= INT32_MAX ? int32_t(*v) : def;
}

const char* const colour_keys[7] = {"background",   "high",        "low",         "analog",
                                    "ana_baseline", "left_marker", "right_marker"};
const int32_t colour_defaults[7] = {0, 255, 65280, 16776960, 65535, 32768, 255};

}  // namespace

void tsignals::set_bitsize(int32_t bits) {
  bitsize = bits;
  top_bit = uint32_t(1) << (std::clamp(bits, 1, 32) - 1);
}

int32_t tsignals::draw_bits() const {
  switch (k) {
    case signal_kind_register: return 8;
    case signal_kind_stack: return 4;
    case signal_kind_mcu: return std::clamp(bitsize, 1, 16);
    default: return 1;
  }
}

uint32_t tsignals::draw_mask() const {
  switch (k) {
    case signal_kind_register: return 128;
    case signal_kind_eeprom: return 0;
    case signal_kind_stack: return 8;
    case signal_kind_mcu: return uint32_t(1) << (draw_bits() - 1);
    default: return 1;
  }
}

void parse_condition(const std::string& text, bool analog_pin, int32_t& mask, int32_t& value) {
  const std::string t = strip_blanks(text);
  if (analog_pin) {
    if (t.empty()) {
      mask = -1;
      value = 0;
      return;
    }
    const int32_t v = whole_number_or(t, 1);
    if (v >= 0) {
      mask = 0;
      value = v;
    } else {
      mask = 1;
      value = v == INT32_MIN ? INT32_MAX : -v;
    }
    return;
  }
  uint32_t m = 0, val = 0;
  for (char c : t) {
    m <<= 1;
    val <<= 1;
    if (c == '0') m |= 1;
    else if (c == '1') m |= 1, val |= 1;
  }
  mask = int32_t(m);
  value = int32_t(val);
}

int32_t sample_reduction_of(int32_t q) {
  q = std::clamp(q, 0, 14);
  int32_t r = 1;
  for (int32_t i = 0; i < q / 3; ++i) r *= 10;
  if (q % 3 == 1) r *= 2;
  if (q % 3 == 2) r *= 5;
  return r;
}

Tscope::Tscope(Tcircuit& c, Trun_control* run) : circuit_(c), run_(run) {}

void Tscope::ensure_history(int32_t n) {
  if (histories_[size_t(n)].empty()) histories_[size_t(n)].assign(scope_history, 0);
}

void Tscope::press_stop() {
  if (run_) run_->sb_stopClick();
  else if (circuit_.has_processor()) step_request = true;
  else stop_request = true;
}

bool Tscope::add_signal(int32_t d, int32_t p, int32_t k, int32_t bank, int32_t bitsize, const std::string& name) {
  if (signal_count >= scope_max_signals) {
    host().show_message("The scope holds at most 100 signals");
    return false;
  }
  view_->table_changing();
  detach_sources();
  ensure_history(signal_count);
  positions_[size_t(signal_count)] = {-1, 0, histories_[size_t(signal_count)][size_t(write_index)], false};
  tsignals& s = table[size_t(signal_count++)];
  s = tsignals{};
  s.d = d;
  s.p = p;
  s.k = k;
  s.bank = bank;
  s.set_bitsize(bitsize);
  s.naam = name;
  attach_sources();
  rebuild_header();
  return true;
}

void Tscope::bind_sources() {
  detach_sources();
  attach_sources();
}

namespace {

// The pins whose states a pin's digital level is made of (as
// digital_input_level reads them).
int level_pins(const tio_pin& pin, const tio_pin* out[3]) {
  int n = 0;
  out[n++] = &pin;
  if (!pin.connection) return n;
  out[n++] = pin.connection;
  if (const tio_pin* partner = wired_partner(pin)) out[n++] = partner;
  return n;
}

}  // namespace

Tscope::Tsource Tscope::make_source(const tsignals& s) const {
  Tsource src;
  src.pin = s.pin;
  src.rec = s.rec;
  src.mcu = s.mcu;
  auto direct = [&](Tread read, const void* at) {
    src.read = read;
    src.at = at;
    src.pin = nullptr;
    src.mcu = nullptr;
  };
  auto pic_register = [&](int32_t bank, int32_t address, Tread slow) {
    src.a = bank;
    src.b = address;
    if (const uint8_t* at = s.rec->plain_register(bank, address)) direct(Tread::byte, at);
    else src.read = slow;
  };
  switch (s.k) {
    case signal_kind_analog:
      if (s.pin) {
        direct(Tread::int32, &s.pin->state);
        src.pin_state = true;
        src.pin_owner = s.pin->owner;
        src.pin_number = s.p;
      }
      break;
    case signal_kind_register:
      if (s.rec) pic_register(s.p / 128, s.p % 128, Tread::peek_byte);
      break;
    case signal_kind_eeprom: break;
    case signal_kind_stack:
      if (s.rec) direct(Tread::int32, &s.rec->stack_depth());
      break;
    case signal_kind_mcu:
      if (s.rec && s.bank >= 0 && s.bank < 4) {
        pic_register(s.bank, s.p, Tread::peek);
      } else if (s.rec && s.bank == signal_pc) {
        direct(Tread::word, &s.rec->program_counter());
      } else if (s.mcu) {
        src.read = Tread::mcu_value;
        src.a = s.bank;
        src.b = s.p;
      }
      break;
    default:
      if (!s.pin) break;
      const tio_pin* c = s.pin->connection;
      const tio_pin* parts[3];
      if (level_pins(*s.pin, parts) == 3) {
        src.read = Tread::wired_level;
      } else {
        src.read = Tread::level;
        src.at = c ? &c->state : &s.pin->state;
        src.pin_state = true;
        src.pin_owner = s.pin->owner;
      }
      src.pin_number = s.p;
  }
  if (src.read == Tread::zero) src = Tsource{};
  return src;
}

void Tscope::detach_sources() {
  if (sources_.empty()) return;
  flush_samples();
  for (int32_t n = 0; n < signal_count; ++n) {
    Tposition& pos = positions_[size_t(n)];
    if (pos.source < 0) continue;
    pos.changes = changes(n);
    pos.last = histories_[size_t(n)][size_t(write_index)];
    pos.source = -1;
    pos.joined = false;
  }
  sources_.clear();
  gates_.clear();
  every_sample_ = {};
  every_any_ = false;
  straight_gate_ = nullptr;
  build_plain_record();
}

void Tscope::attach_sources() {
  detach_sources();
  // Which device may write each pin: its owner, and every device with a pin
  // connected to it (analog partners and plug-ins write their source).
  std::vector<std::pair<const tio_pin*, const Tdevice*>> writers;
  for (int32_t i = 0; i <= circuit_.device_count; ++i) {
    const Tdevice* d = circuit_.device(i);
    if (!d) continue;
    for (const tio_pin& q : d->pins)
      if (q.connection && q.connection->owner != d) writers.emplace_back(q.connection, d);
  }
  // The device whose stamp tells when the source may have changed, and its
  // device object; null where another device may change it.
  auto gate_of = [&](const Tsource& src, const tsignals& s) -> Tdevice* {
    if (src.read == Tread::zero) return nullptr;
    if (src.read == Tread::mcu_value && !s.rec) return nullptr;
    if (s.k == signal_kind_register || s.k == signal_kind_stack || s.k == signal_kind_mcu)
      return s.rec ? circuit_.device(s.d) : nullptr;
    // A pin: only a recording device's own pins that nothing else writes.
    const tio_pin* parts[3];
    const int np = level_pins(*s.pin, parts);
    Tdevice* owner = s.pin->owner;
    if (!owner->as_recording()) return nullptr;
    for (int i = 0; i < np; ++i) {
      if (parts[i]->owner != owner) return nullptr;
      for (const auto& [target, device] : writers)
        if (target == parts[i] && device != owner) return nullptr;
    }
    return owner;
  };
  // The watches point into sources_: it must not move while it fills.
  sources_.reserve(size_t(signal_count));
  for (int32_t n = 0; n < signal_count; ++n) {
    tsignals& s = table[size_t(n)];
    Tdevice* dev = circuit_.device(s.d);
    s.pin = dev && s.p >= 0 && s.p < dev->pin_count ? &dev->pins[size_t(s.p)] : nullptr;
    s.mcu = dynamic_cast<tMCU_device*>(dev);
    s.rec = dev ? dev->as_recording() : nullptr;
    ensure_history(n);
    Tsource src = make_source(s);
    size_t i = 0;
    while (i < sources_.size() && !sources_[i].same_as(src)) ++i;
    if (i == sources_.size()) {
      sources_.push_back(std::move(src));
      if (sources_[i].read == Tread::zero) {
        // Nothing to read: the first sample logs its 0.
      } else if (Tdevice* owner = gate_of(sources_[i], s)) {
        Irecording_device* rec = owner->as_recording();
        auto g = std::find_if(gates_.begin(), gates_.end(), [&](const Tgate& x) { return x.device == rec; });
        if (g == gates_.end()) g = gates_.insert(gates_.end(), Tgate{rec, owner, &rec->change_stamp(), never_seen, {}});
        g->watches.add(sources_[i]);
      } else {
        every_sample_.add(sources_[i]);
      }
    }
    positions_[size_t(n)].source = int32_t(i);
  }
  every_any_ = !every_sample_.empty();
  timers_read_ = reads_timers();
  build_plain_record();
  fingerprint_ = binding_fingerprint();
  read_all_ = fresh_ = true;
  choose_path();
  loop_seen_ = never_seen;
  evaluate_sets_ = true;
}

uint64_t Tscope::binding_fingerprint() const {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(uint64_t(circuit_.device_count));
  for (int32_t i = 0; i <= circuit_.device_count; ++i) {
    const Tdevice* d = circuit_.device(i);
    mix(uint64_t(reinterpret_cast<uintptr_t>(d)));
    if (!d) continue;
    mix(d->pins.size());
    for (const tio_pin& q : d->pins) {
      mix(uint64_t(reinterpret_cast<uintptr_t>(q.connection)));
      mix(q.kind);
    }
  }
  for (int32_t n = 0; n < signal_count; ++n) {
    const tsignals& s = table[size_t(n)];
    mix(uint64_t(uint32_t(s.d)) << 32 | uint32_t(s.p));
    mix(uint64_t(uint32_t(s.k)) << 32 | uint32_t(s.bank));
  }
  return h;
}

void Tscope::erase_signal(int32_t i, bool move_history) {
  detach_sources();
  for (int32_t j = i; j + 1 < signal_count; ++j) {
    table[size_t(j)] = std::move(table[size_t(j + 1)]);
    if (move_history) {
      histories_[size_t(j)] = histories_[size_t(j + 1)];
      last_analog[size_t(j)] = last_analog[size_t(j + 1)];
      positions_[size_t(j)] = positions_[size_t(j + 1)];
    }
  }
  --signal_count;
  attach_sources();
}

void Tscope::delete_signal(int32_t n) {
  if (n < 1 || n > signal_count) return;
  const tsignals& s = table[size_t(n - 1)];
  if (s.d > 0 &&
      host().ask("Delete Signal dev/pin=" + std::to_string(s.d) + "/" + std::to_string(s.p) + "\nAre you sure ?", false,
                 Tanswer::no) != Tanswer::yes)
    return;
  const bool was_running = simulation_running;
  if (was_running) press_stop();
  view_->table_changing();
  erase_signal(n - 1, !was_running);
  rebuild_header();
  if (was_running) press_stop();
  else redraw();
}

void Tscope::move_signal(int32_t from, int32_t to) {
  if (from < 1 || to < 1 || from > signal_count || to > signal_count || from == to) return;
  view_->table_changing();
  detach_sources();
  auto rotate = [&](auto& arr) {
    auto first = arr.begin();
    if (from < to) std::rotate(first + (from - 1), first + from, first + to);
    else std::rotate(first + (to - 1), first + (from - 1), first + from);
  };
  rotate(table);
  if (!simulation_running) {
    rotate(histories_);
    rotate(last_analog);
    rotate(positions_);
  }
  attach_sources();
  rebuild_header();
  if (!simulation_running) {
    redraw();
    redraw_markers();
  }
}

void Tscope::toggle_analog(int32_t n) {
  if (n < 1 || n > signal_count) return;
  view_->table_changing();
  table[size_t(n - 1)].d2a = !table[size_t(n - 1)].d2a;
  rebuild_header();
}

std::string Tscope::section_text(int32_t n) const {
  const tsignals& s = table[size_t(n - 1)];
  Tdevice* dev = circuit_.device(s.d);
  if (!dev) return "x";
  std::string name;
  switch (s.k) {
    case signal_kind_register:
      if (s.mcu && circuit_.is_pic(dev)) s.mcu->signal_name(s.p / 128, s.p % 128, name);
      if (name.empty()) name = "r($" + hex(uint32_t(s.p), 2) + ")";
      break;
    case signal_kind_eeprom: name = "eeprom"; break;
    case signal_kind_stack: name = "sp"; break;
    case signal_kind_mcu:
      name = s.naam;
      if (name.empty() && s.mcu) s.mcu->signal_name(s.bank, s.p, name);
      if (name.empty()) name = "R($" + hex(uint32_t(s.bank), 2) + ",$" + hex(uint32_t(s.p), 4) + ")";
      break;
    default:
      if (!s.pin) return "x";
      name = s.pin->name;
  }
  return std::to_string(s.d) + "-" + strip_blanks(name);
}

std::string Tscope::names_line() const {
  std::string line = " ";
  for (int32_t n = 1; n <= signal_count; ++n) line += section_text(n) + "    ";
  return line;
}

void Tscope::set_sample_reduction_position(int32_t q) {
  spin_sample_reduction = std::clamp(q, 0, 14);
  sample_reduction = sample_reduction_of(spin_sample_reduction);
}

void Tscope::resolve_name(tsignals& s) {
  if (s.k != signal_kind_mcu || s.naam.empty()) return;
  Tdevice* dev = circuit_.device(s.d);
  auto* mcu = dynamic_cast<tMCU_device*>(dev);
  if (!mcu || !circuit_.is_pic(dev)) return;
  int32_t bank = -1, address = 0;
  mcu->find_variable(s.naam, bank, address);
  if (bank < 0) return;
  s.bank = bank;
  s.p = address;
}

void Tscope::resolve_signal_names() {
  for (int32_t n = 0; n < signal_count; ++n) resolve_name(table[size_t(n)]);
  bind_sources();
}

void Tscope::set_running(bool starting) {
  const int32_t c = whole_number_or(edit_compression_sampling, 1003);
  display_compression = uint32_t(std::max(c, 1));
  if (starting) {
    view_->run_starting();
    for (Tbreak_set& b : sets) b.fired = 0;
    bind_sources();
    run_samples = 0;
    for (int32_t n = 0; n < signal_count; ++n) positions_[size_t(n)].changes = 0;
  }
  view_position = round_int(double(scope_history - image_height) * image_height / scope_history);
  if (simulation_running) {
    forget_markers();
    view_->run_started();
  } else {
    redraw();
  }
}

int32_t Tscope::read_source(const Tsource& s) const {
  switch (s.read) {
    case Tread::level: return digital_level_of(*static_cast<const int32_t*>(s.at));
    case Tread::wired_level: return digital_input_level(*s.pin);
    case Tread::int32: return *static_cast<const int32_t*>(s.at);
    case Tread::byte: return *static_cast<const uint8_t*>(s.at);
    case Tread::word: return *static_cast<const uint16_t*>(s.at);
    case Tread::peek_byte: return s.rec->peek(s.a, s.b) & 255;
    case Tread::peek: return s.rec->peek(s.a, s.b);
    case Tread::mcu_value: return s.mcu->signal_value(s.a, s.b);
    case Tread::zero: return 0;
  }
  return 0;
}

void Tscope::Tchange_log::move_base(uint32_t by) {
  for (size_t i = 0; i < size(); ++i) {
    Tchange& c = all_[(end_ - size() + i) & (capacity - 1)];
    c.sample = c.sample > by ? c.sample - by : 0;
  }
}

void Tscope::move_log_base() {
  // Changes older than the rings' window count from the new base: a fill
  // starts no earlier than the window.
  const uint64_t base = samples_ - std::min<uint64_t>(samples_, uint64_t(scope_history) + 1);
  const auto by = uint32_t(base - log_base_);
  for (Tsource& src : sources_) src.log.move_base(by);
  log_base_ = base;
}

[[gnu::noinline]] void Tscope::Tchange_log::grow_and_push(uint32_t sample, int32_t value) {
  make_room(1);
  all_[end_++] = {sample, value};
}

void Tscope::Tchange_log::make_room(size_t n) {
  // Only while the log is written straight on: end_ is its size.
  while (end_ + n > grow_at_) {
    const size_t grown = std::min(capacity, std::max<size_t>(64, grow_at_ * 2));
    auto bigger = std::make_unique<Tchange[]>(grown);
    std::copy_n(all_.get(), end_, bigger.get());
    all_ = std::move(bigger);
    // Full size: from now on the log is a ring.
    grow_at_ = grown == capacity ? SIZE_MAX : grown;
  }
}

namespace {

// What an end mark points at: never equal to the mark's `last`, 1.
template <class T>
constexpr T end_mark_content = 0;

}  // namespace

Tscope::Twatches::Twatches() {
  runs = {{&end_mark_content<int32_t>, 1, nullptr},
          {&end_mark_content<uint16_t>, 1, nullptr},
          {&end_mark_content<uint8_t>, 1, nullptr}};
}

int32_t Tscope::Twatches::content(const void* at, size_t run) {
  switch (run) {
    case 0: return *static_cast<const int32_t*>(at);
    case 1: return *static_cast<const uint16_t*>(at);
    default: return *static_cast<const uint8_t*>(at);
  }
}

void Tscope::Twatches::add(Tsource& s) {
  size_t run = 0;
  switch (s.read) {
    case Tread::level:
    case Tread::int32: run = 0; break;
    case Tread::word: run = 1; break;
    case Tread::byte: run = 2; break;
    default: read.push_back(&s); return;
  }
  auto mark = runs.begin();
  for (size_t k = 0;; ++mark)
    if (!mark->source && k++ == run) break;
  runs.insert(mark, {s.at, content(s.at, run), &s});
}

void Tscope::Twatches::refresh() {
  size_t run = 0;
  for (Twatch& x : runs) {
    if (!x.source) ++run;
    else x.last = content(x.at, run);
  }
}

// One run of a set: from its first entry to past its end mark.
template <class T>
[[gnu::always_inline]] inline Tscope::Twatch* Tscope::scan_run(Twatch* w, bool& changed) {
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

[[gnu::always_inline]] inline bool Tscope::scan(Twatches& w) {
  bool changed = false;
  Twatch* at = scan_run<int32_t>(w.runs.data(), changed);
  at = scan_run<uint16_t>(at, changed);
  scan_run<uint8_t>(at, changed);
  for (Tsource* s : w.read) changed |= sample_source(*s);
  return changed;
}

std::vector<Tscope::Twatches*> Tscope::watch_sets() {
  std::vector<Twatches*> all{&every_sample_};
  for (Tgate& g : gates_) all.push_back(&g.watches);
  return all;
}

bool Tscope::sample_source(Tsource& s) {
  const int32_t v = read_source(s);
  if (v == s.value) return false;
  ++s.changes;
  log_change(s, v);
  return true;
}

void Tscope::flush_samples() {
  if (flushed_ == samples_) return;
  // The samples flushed_ + 1 .. samples_, of which the ring keeps the last.
  const uint64_t first = std::max(flushed_ + 1, samples_ >= uint64_t(scope_history) ? samples_ - scope_history + 1 : 1);
  auto fill = [&](std::vector<int32_t>& ring, uint64_t from, uint64_t to, int32_t v) {  // samples [from, to)
    while (from < to) {
      const size_t i = size_t((uint64_t(write_index) + scope_history - (samples_ - from) % scope_history) %
                              scope_history);
      const size_t n = size_t(std::min<uint64_t>(to - from, scope_history - i));
      std::fill_n(ring.begin() + ptrdiff_t(i), n, v);
      from += n;
    }
  };
  for (int32_t n = 0; n < signal_count; ++n) {
    const Tposition& pos = positions_[size_t(n)];
    if (pos.source < 0) continue;
    const Tsource& src = sources_[size_t(pos.source)];
    std::vector<int32_t>& ring = histories_[size_t(n)];
    // Before a source's first logged sample the position keeps what it had.
    const Tchange_log& log = src.log;
    if (log.size() == 0) continue;
    uint64_t at = std::max(first, log_base_ + log[0].sample);
    int32_t v = log[0].value;
    for (size_t k = 1; k < log.size(); ++k) {
      const Tchange& c = log[k];
      const uint64_t sample = log_base_ + c.sample;
      if (sample > at) {
        fill(ring, at, sample, v);
        at = sample;
      }
      v = c.value;
    }
    fill(ring, at, samples_ + 1, v);
  }
  // Keep each source's newest change: the next flush starts from it.
  for (Tsource& src : sources_) src.log.keep_newest();
  flushed_ = samples_;
}

uint64_t Tscope::changes(int32_t n) const {
  const Tposition& pos = positions_[size_t(n)];
  if (pos.source < 0 || !pos.joined) return pos.changes;
  return pos.changes + sources_[size_t(pos.source)].changes;
}

int32_t Tscope::newest(int32_t n) const {
  const Tposition& pos = positions_[size_t(n)];
  return pos.source >= 0 && pos.joined ? sources_[size_t(pos.source)].value : pos.last;
}

bool Tscope::draw_due_slow(uint32_t t) {
  follow_draws(t, std::max<uint32_t>(display_compression, 1));
  return last_draw_ == t;
}

void Tscope::follow_draws(uint32_t t, uint32_t compression) {
  draw_compression_ = compression;
  last_draw_ = t - t % compression;
  // From 0 on every tick is asked the slow way, so that a tick 0 asked again
  // draws again.
  draw_reach_ = last_draw_ == 0 ? 0 : std::min(compression, 0u - last_draw_);
}

[[gnu::noinline]] bool Tscope::read_all_sources() {
  read_all_ = false;
  choose_path();
  for (Tgate& g : gates_) g.seen = *g.stamp;
  if (fresh_) {
    // The first sample of new sources: logged whatever it is; each
    // position counts a change when it differs from its own sample before.
    fresh_ = false;
    for (Tsource& src : sources_) log_change(src, read_source(src));
    for (Twatches* w : watch_sets()) w->refresh();
    for (int32_t n = 0; n < signal_count; ++n) {
      Tposition& pos = positions_[size_t(n)];
      if (pos.source < 0) continue;
      if (sources_[size_t(pos.source)].value != pos.last) ++pos.changes;
      pos.joined = true;
    }
    return true;
  }
  bool changed = false;
  for (Tgate& g : gates_) changed |= scan(g.watches);
  return changed | scan(every_sample_);
}

void Tscope::sample_tick() {
  if (--reduction_countdown > 0) return;
  reduction_countdown = sample_reduction;
  const bool draw = draw_due();
  if (++write_index >= scope_history) write_index = 0;
  ++run_samples;
  if (++samples_ - log_base_ >= log_base_span) [[unlikely]]
    move_log_base();
  // The common case straight: one processor's signals, no break set, no
  // trigger.
  if (Tgate* g = straight_gate_; g && !scope_triggered) [[likely]] {
    if (draw) [[unlikely]]
      draw_row();
    // The tick loop calls only when the cycle count moved.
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

void Tscope::choose_path() {
  const bool straight = gates_.size() == 1 && !every_any_ && !read_all_ && break_count == 0;
  straight_gate_ = straight ? &gates_[0] : nullptr;
  plain_->ready = straight && plain_usable_ && sample_reduction == 1;
}

namespace {

// The word of `words` that holds the byte at `at` (added where none does),
// and in `shift` the bit at which that byte starts in it.
size_t word_holding(std::vector<Tplain_record::Tword>& words, const void* at, uint32_t& shift) {
  const auto a = reinterpret_cast<uintptr_t>(at), base = a & ~uintptr_t(7);
  shift = uint32_t(a - base) * 8;
  const auto* word = reinterpret_cast<const unsigned char*>(base);
  size_t w = 0;
  while (w < words.size() && words[w].at != word) ++w;
  if (w == words.size()) words.push_back({word, 0, 0});
  return w;
}

}  // namespace

void Tscope::build_plain_record() {
  Tplain_record& r = *plain_;
  r = {};
  plain_parts_.clear();
  plain_pin_parts_.clear();
  plain_pin_words_.clear();
  plain_pin_sources_.clear();
  plain_latch_parts_.clear();
  plain_latch_words_.clear();
  plain_latched_ = false;
  plain_latches_for_.reset();
  plain_pc_ = nullptr;
  plain_usable_ = false;
  if (gates_.size() != 1 || every_any_ || !gates_[0].watches.read.empty()) return;
  // Memory words, and the pins' words.
  std::vector<Tplain_record::Tword> words[2];
  std::vector<std::vector<Tplain_part>> parts[2];
  size_t run = 0;
  for (const Twatch& x : gates_[0].watches.runs) {
    if (!x.source) {
      ++run;
      continue;
    }
    Tsource& src = *x.source;
    if (run == 1 && x.at == &gates_[0].device->program_counter()) {
      plain_pc_ = &src;
      continue;
    }
    const size_t size = run == 0 ? 4 : run == 1 ? 2 : 1;
    const uint32_t mask = uint32_t(uint64_t(1) << (8 * size)) - 1;
    const int kind = src.pin_state ? 1 : 0;
    if (src.pin_state) plain_pin_sources_.push_back(&src);
    uint32_t shift = 0;
    const size_t w = word_holding(words[kind], x.at, shift);
    if (w == parts[kind].size()) parts[kind].emplace_back();
    words[kind][w].mask |= uint64_t(mask) << shift;
    parts[kind][w].push_back({&src, shift, mask, src.read == Tread::level, uint64_t(mask) << shift});
  }
  r.words = words[0];
  plain_parts_ = std::move(parts[0]);
  plain_pin_words_ = std::move(words[1]);
  plain_pin_parts_ = std::move(parts[1]);
  // Room for the pins' words or the latches': no more words than pins.
  r.notes.resize(size_t(Tplain_record::capacity) * (r.words.size() + plain_pin_sources_.size()));
  set_plain_tail(plain_pin_words_);
  plain_usable_ = true;
}

void Tscope::set_plain_tail(const std::vector<Tplain_record::Tword>& tail) {
  Tplain_record& r = *plain_;
  r.words.resize(plain_parts_.size());
  r.words.insert(r.words.end(), tail.begin(), tail.end());
  r.first_word = r.words.data();
  r.first_tail = r.first_word + plain_parts_.size();
  r.end_word = r.first_word + r.words.size();
  for (size_t k = 0; k < r.words.size(); ++k) {
    r.words[k].first = r.words[k].next = r.notes.data() + k * Tplain_record::capacity;
    r.words[k].round = 0;
  }
  r.noted.resize(r.words.size());
  r.next_noted = r.noted.data();
}

bool Tscope::plain_pins_follow_latches() {
  Tplain_record& r = *plain_;
  // Only where every sample of the run is the record's: a sample of its
  // own would see the pins before their drive.
  bool latched = r.ready && plain_usable_;
  if (!latched) plain_latches_for_.reset();
  // The same pins as at the last run start: the same tail.
  const Tgate* g = gates_.empty() ? nullptr : &gates_[0];
  const uint64_t pins_signature = g ? g->device->latch_pins_signature() : 0;
  if (latched && plain_latches_for_ == pins_signature) return plain_latched_;
  std::vector<Tplain_record::Tword>& tail = plain_latch_words_;
  tail.clear();
  for (size_t i = 0; latched && i < plain_pin_sources_.size(); ++i) {
    Tsource* src = plain_pin_sources_[i];
    const Tdevice& chip = *g->owner;
    const int32_t n = src->pin_number;
    const uint8_t* latch = nullptr;
    int32_t bit = 0;
    latched = src->pin_owner == &chip && n >= 0 && n < chip.pin_count && src->at == &chip.pins[size_t(n)].state &&
              g->device->latch_pin(n, latch, bit);
    // An input stays as it is.
    if (!latched || !latch) continue;
    uint32_t shift = 0;
    const size_t w = word_holding(tail, latch, shift);
    shift += uint32_t(bit);
    // The parts' lists are kept from run to run, to be filled anew.
    if (w == plain_latch_parts_.size()) plain_latch_parts_.emplace_back();
    if (tail[w].mask == 0) plain_latch_parts_[w].clear();
    tail[w].mask |= uint64_t(1) << shift;
    // A latch bit is its own level.
    plain_latch_parts_[w].push_back({src, shift, 1, false, uint64_t(1) << shift});
  }
  if (latched != plain_latched_ || latched) set_plain_tail(latched ? tail : plain_pin_words_);
  plain_latched_ = latched;
  if (r.ready && plain_usable_) plain_latches_for_ = pins_signature;
  return latched;
}

void Tscope::arm_plain(Tplain_record& r) {
  // The record's first tick is sample samples_ + 1.
  r.sample_offset = samples_ - log_base_ - r.stamp;
  r.pc_on = plain_pc_ != nullptr;
  r.pc_last = r.pc_on ? plain_pc_->value : 0;
  open_plain_pc(r);
}

void Tscope::open_plain_pc(Tplain_record& r) {
  r.pc_count = 0;
  r.limit = Tplain_record::capacity;
  if (!r.pc_on) return;
  size_t room = 0;
  r.pc_changes = plain_pc_->log.open_for(Tplain_record::capacity, room);
  r.limit = uint32_t(room);
}

void Tscope::take_plain(Tplain_record& r) {
  // Sample k of the record is samples_ + 1 + k, counted from the log base.
  const auto first = uint32_t(samples_ + 1 - log_base_);
  if (Tsource* pc = plain_pc_; pc && r.pc_count) {
    pc->log.written(r.pc_count);
    pc->changes += r.pc_count;
    pc->value = r.pc_last;
  }
  // Each part of a noted word through the word's notes, in a loop of its
  // own, straight into its source's log: an entry where its value changes.
  // A part whose bits no later note changed needs only the first, which
  // may equal the newest sample.
  auto take = [&](const std::vector<Tplain_part>& parts, const Tplain_record::Tword& w) {
    for (const Tplain_part& p : parts) {
      Tsource& src = *p.source;
      int32_t value = src.value;
      const bool later = w.changed & p.bits;
      if (!later && (p.level ? part_value<true>(p, *w.first) : part_value<false>(p, *w.first)) == value) continue;
      const Tplain_record::Tnote* const end = later ? w.next : w.first + 1;
      for (const Tplain_record::Tnote* n = w.first; n != end;) {
        size_t room = 0;
        Tchange* const start = src.log.open_for(size_t(end - n), room);
        Tchange* out = start;
        const Tplain_record::Tnote* const stop = n + room;
        auto run = [&, base = first, part = p]<bool level>() {
          for (; n != stop; ++n) {
            const int32_t v = part_value<level>(part, *n);
            if (v != value) {
              *out++ = {base + n->tick, v};
              value = v;
            }
          }
        };
        if (p.level) run.template operator()<true>();
        else run.template operator()<false>();
        src.log.written(size_t(out - start));
        src.changes += uint64_t(out - start);
      }
      src.value = value;
    }
  };
  const size_t memory = plain_parts_.size();
  const auto& tail = plain_latched_ ? plain_latch_parts_ : plain_pin_parts_;
  for (const uint32_t* k = r.noted.data(); k != r.next_noted; ++k)
    take(*k < memory ? plain_parts_[*k] : tail[*k - memory], r.first_word[*k]);
  // The samples' indexes and rows, as for ticks without a change.
  pass_ticks(r.ticks);
  Tgate& g = gates_[0];
  g.seen = loop_seen_ = r.stamp + r.ticks;
  // The watches as of the record's last tick: a pin's `last` may be its
  // level rather than its state, which the next scan only takes again.
  for (Twatch& x : g.watches.runs)
    if (x.source) x.last = x.source->value;
  // A record that goes on writes after these changes.
  open_plain_pc(r);
}

[[gnu::noinline]] void Tscope::sample_sets(bool draw) {
  bool changed = false;
  if (read_all_) [[unlikely]] {
    changed = read_all_sources();
  } else {
    for (Tgate& g : gates_) {
      const uint64_t now = *g.stamp;
      if (now == g.seen) continue;
      g.seen = now;
      changed |= scan(g.watches);
    }
    if (every_any_) changed |= scan(every_sample_);
  }
  const int32_t nsets = break_count;
  if (nsets > 0) {
    if (changed || evaluate_sets_) {
      evaluate_sets_ = false;
      evaluate_break_sets();
    } else {
      // Nothing changed: the sets match as at the sample before, which did
      // not trigger (or the trigger has fired already).
      for (int32_t b = 0; b < nsets; ++b) candidate_[size_t(b)] = false;
    }
  }
  if (draw) draw_row();
  if (!scope_triggered && nsets > 0) {
    for (int32_t b = 0; b < nsets; ++b) {
      if (!sets[size_t(b)].enabled || !candidate_[size_t(b)]) continue;
      scope_triggered = true;
      scope_break_number = b + 1;
      sets[size_t(b)].fired = sets[size_t(b)].inverted ? 2 : 1;
    }
  }
  if (scope_triggered) [[unlikely]] {
    if (++posttrigger_counter > posttrigger_count) press_stop();
    // The tick loop asks in every tick while the post-trigger count runs.
    loop_seen_ = never_seen;
  } else if (!gates_.empty()) {
    loop_seen_ = gates_[0].seen;
  }
}

void Tscope::evaluate_break_sets() {
  const int32_t nsets = break_count;
  for (int32_t b = 0; b < nsets; ++b) candidate_[size_t(b)] = sets[size_t(b)].enabled;
  for (int32_t n = 0; n < signal_count && nsets > 0; ++n) {
    const tsignals& s = table[size_t(n)];
    const Tposition& pos = positions_[size_t(n)];
    const int32_t v = pos.source >= 0 ? sources_[size_t(pos.source)].value : 0;
    if (s.k == signal_kind_analog) {
      for (int32_t b = 0; b < nsets; ++b) {
        if (!sets[size_t(b)].enabled) continue;
        const int32_t m = s.cond_mask[size_t(b)];
        if ((m == 0 && v < s.cond_value[size_t(b)]) || (m == 1 && v >= s.cond_value[size_t(b)]))
          candidate_[size_t(b)] = false;
      }
    } else {
      for (int32_t b = 0; b < nsets; ++b) {
        const Tbreak_set& set = sets[size_t(b)];
        const int32_t m = s.cond_mask[size_t(b)];
        if (!set.enabled || m == 0) continue;
        const bool equal = (v & m) == s.cond_value[size_t(b)];
        if (equal == set.inverted) candidate_[size_t(b)] = false;
      }
    }
  }
}

bool Tscope::needs_every_tick() const {
  if (scope_triggered || every_any_ || gates_.size() > 1) return true;
  // A single processor's signals: its gate tells the loop when to sample.
  return gates_.empty() && read_all_ && !sources_.empty();
}

bool Tscope::reads_timers() const {
  bool timers = false;
  for (int32_t n = 0; n < signal_count && !timers; ++n) {
    const tsignals& s = table[size_t(n)];
    if (!s.rec) continue;
    int32_t bank = -1, address = 0;
    if (s.k == signal_kind_register) {
      bank = s.p / 128;
      address = s.p % 128;
    } else if (s.k == signal_kind_mcu && s.bank >= 0 && s.bank < 4) {
      bank = s.bank;
      address = s.p;
    }
    if (bank >= 0) timers = s.rec->counts_unseen(bank, address);
  }
  return timers;
}

Tsample_gate Tscope::sample_gate() const {
  if (gates_.size() != 1) return {};
  const bool plain = plain_usable_ && !timers_read_ && sample_reduction == 1 && break_count == 0;
  return {gates_[0].stamp, &loop_seen_, timers_read_, plain ? plain_.get() : nullptr};
}

void Tscope::events_processed() {
  // Windows may have changed connections, devices or what the processors
  // hold: bind anew when the binding changed, and read everything again.
  if (binding_fingerprint() != fingerprint_) bind_sources();
  read_all_ = evaluate_sets_ = true;
  choose_path();
  loop_seen_ = never_seen;
}

void Tscope::pass_ticks(uint64_t n) {
  // Ticks first .. first + n - 1 ended without a sample_tick. Their samples
  // equal the one before (nothing logs a change), so a sample only moves the
  // write index and, on a draw tick, the live row; the loop passes at most the ticks up to its next special
  // tick, so the low half of tick_count does not wrap inside them.
  if (n == 0) return;
  const uint64_t first = tick_count - n;
  const uint64_t r = uint64_t(std::max(sample_reduction, 1));
  // The first of these ticks that samples, counted from `first`.
  const uint64_t j0 = reduction_countdown > 1 ? uint64_t(reduction_countdown) - 1 : 0;
  if (n <= j0) {
    reduction_countdown -= int32_t(n);
    return;
  }
  const uint64_t samples = 1 + (n - 1 - j0) / r;
  const uint64_t last = j0 + (samples - 1) * r;
  const int32_t index0 = write_index;
  const uint32_t dc = std::max<uint32_t>(display_compression, 1);
  // Draw ticks are those whose low half is a multiple of dc; of them, the
  // ones that sample draw.
  const uint32_t low0 = uint32_t(first + j0);
  for (uint64_t j = j0 + (dc - low0 % dc) % dc; j <= last; j += dc) {
    if ((j - j0) % r != 0) continue;
    const int32_t index = int32_t((uint64_t(index0) + 1 + (j - j0) / r) % scope_history);
    row_sample[size_t(live_row) % row_sample.size()] = index;
    ++rows_drawn;
    if (++live_row >= image_height) live_row = 0;
  }
  write_index = int32_t((uint64_t(index0) + samples) % scope_history);
  run_samples += samples;
  samples_ += samples;
  reduction_countdown = int32_t(r - (n - 1 - last));
  // The next sample_tick follows on from the last tick passed.
  follow_draws(uint32_t(tick_count - 1), dc);
}

void Tscope::remove_device_signals(int device_index) {
  view_->table_changing();
  detach_sources();
  for (int32_t n = signal_count - 1; n >= 0; --n)
    if (table[size_t(n)].d == device_index) erase_signal(n, true);
  for (int32_t n = 0; n < signal_count; ++n)
    if (table[size_t(n)].d > device_index) --table[size_t(n)].d;
  bind_sources();
  rebuild_header();
}

// Break sets

void Tscope::parse_break_conditions() {
  for (int32_t b = 0; b < break_count; ++b) sets[size_t(b)].inverted = false;
  for (int32_t n = 0; n < signal_count; ++n) {
    tsignals& s = table[size_t(n)];
    for (int32_t b = 0; b < break_count; ++b)
      parse_condition(s.break_conditions[size_t(b)], s.k == signal_kind_analog, s.cond_mask[size_t(b)],
                      s.cond_value[size_t(b)]);
  }
}

void Tscope::add_break_set() {
  if (break_count >= scope_break_sets) return;
  const size_t b = size_t(break_count++);
  choose_path();
  sets[b] = Tbreak_set{};
  for (tsignals& s : table) {
    s.break_conditions[b].clear();
    s.cond_mask[b] = s.cond_value[b] = 0;
  }
}

bool Tscope::remove_break_set(int32_t set) {
  if (set < 1 || set > break_count) return false;
  if (host().ask("Remove Breakpoint (" + std::to_string(set) + ")?\nAre you sure", false, Tanswer::no) != Tanswer::yes)
    return false;
  for (int32_t b = set - 1; b + 1 < scope_break_sets; ++b) {
    sets[size_t(b)] = sets[size_t(b + 1)];
    for (tsignals& s : table) {
      s.break_conditions[size_t(b)] = s.break_conditions[size_t(b + 1)];
      s.cond_mask[size_t(b)] = s.cond_mask[size_t(b + 1)];
      s.cond_value[size_t(b)] = s.cond_value[size_t(b + 1)];
    }
  }
  sets[scope_break_sets - 1] = Tbreak_set{};
  for (tsignals& s : table) {
    s.break_conditions[scope_break_sets - 1].clear();
    s.cond_mask[scope_break_sets - 1] = s.cond_value[scope_break_sets - 1] = 0;
  }
  --break_count;
  choose_path();
  return true;
}

void Tscope::set_enabled(int32_t set, bool enabled) {
  if (set < 1 || set > scope_break_sets) return;
  Tbreak_set& b = sets[size_t(set - 1)];
  if (b.enabled == enabled) return;
  b.inverted = false;
  b.enabled = enabled;
}

void Tscope::toggle_inverted_set(int32_t set) {
  if (set < 1 || set > scope_break_sets) return;
  Tbreak_set& b = sets[size_t(set - 1)];
  if (b.invert) b.inverted = !b.inverted;
}

std::string Tscope::set_caption(int32_t set) const {
  return sets[size_t(set - 1)].inverted ? "-" + std::to_string(set) : std::to_string(set);
}

void Tscope::commit_posttrigger() { posttrigger_count = whole_number_or(edit_posttrigger, 100); }
void Tscope::commit_compression() {
  display_compression = uint32_t(std::max(whole_number_or(edit_compression_sampling, 100), 1));
}
void Tscope::commit_texts() {
  commit_compression();
  commit_posttrigger();
}

void Tscope::commit_breakpoint_grid() {
  view_->commit_breakpoint_grid();
  commit_texts();
}

// View

int32_t Tscope::first_sample_of_view() const {
  const int32_t h = std::max(image_height, 1);
  return int32_t((int64_t(round_int(double(view_position) * scope_history / h)) + write_index) % scope_history +
                 scope_history) %
         scope_history;
}

int32_t Tscope::position_bar_length() const {
  return round_int(double(image_height) * zoom_value * image_height / scope_history);
}

void Tscope::clamp_view() {
  if (view_position < 0) view_position = 0;
  const int32_t length = position_bar_length();
  if (view_position + length > image_height) view_position = image_height - length;
  if (view_position < 0) view_position = 0;
}

void Tscope::updown_click(int32_t position) {
  const int32_t limit = scope_history / std::max(image_height, 1);
  if (simulation_running) {
    // The arrows' position stays with the zoom, so that the first click
    // after the run zooms one step from where the view was.
    const bool up = position > updown_position;
    display_compression = up ? display_compression * 2 : display_compression / 2;
    display_compression = std::clamp<uint32_t>(display_compression, 1, uint32_t(std::max(limit, 1)));
    return;
  }
  updown_position = std::max(position, -5);
  zoom_value = std::ldexp(1.0, updown_position);
  if (round_int(zoom_value) > limit) {
    updown_position = round_int(std::log2(double(limit)));
    zoom_value = std::ldexp(1.0, updown_position);
  }
  redraw();
  redraw_markers();
}

std::string Tscope::compression_caption() const {
  return zoom_value >= 1 ? "C=" + std::to_string(round_int(zoom_value))
                         : "C=1/" + std::to_string(round_int(1 / zoom_value));
}

void Tscope::page(bool down) {
  const int32_t step = std::max(1, round_int(double(image_height) * image_height * zoom_value / scope_history));
  view_position += down ? step : -step;
  clamp_view();
  redraw();
  redraw_markers();
}

std::string Tscope::values_line(int32_t index, bool left_line) {
  std::string line;
  for (int32_t n = 0; n < signal_count; ++n) {
    tsignals& s = table[size_t(n)];
    const int32_t v = history(n)[size_t(index)];
    switch (s.k) {
      case signal_kind_pin: line += std::to_string(v & 1) + "   "; break;
      case signal_kind_register:
      case signal_kind_eeprom: line += "$" + hex(uint32_t(v) & 0xFF, 2) + "   "; break;
      case signal_kind_analog: {
        std::string f = "   " + std::to_string(v);
        if (f.size() < 17) f.resize(17, ' ');
        line += f;
        break;
      }
      case signal_kind_stack: line += "       $" + hex(uint32_t(v) & 0xF, 1) + "         "; break;
      case signal_kind_mcu:
        line += "     $" + hex(uint32_t(v) & 0xFFFF, 4) + "        ";
        if (left_line && s.mcu) s.mcu->show_location(s.bank, s.p, v);
        break;
      default: break;
    }
  }
  return line;
}

void Tscope::draw_marker(bool left_button, int32_t y) {
  y = std::clamp(y, 0, std::max(image_height - 2, 0));
  const int32_t h = std::max(image_height, 1);
  const int64_t sum = round_int(double(int64_t(y * zoom_value)) + double(view_position) * scope_history / h);
  const int32_t index = int32_t(((sum + write_index) % scope_history + scope_history) % scope_history);
  if (left_button) {
    if (!left_marker_active) {
      shape_left_colour = 65280;
      shape_right_colour = 128;
      left_marker_active = true;
    }
    left_marker = y;
    label_left = values_line(index, true);
  } else {
    if (left_marker_active) {
      shape_left_colour = 32768;
      shape_right_colour = 255;
      left_marker_active = false;
    }
    right_marker = y;
    label_right = values_line(index, false);
  }
  if (left_marker >= 0 && right_marker >= 0) {
    const double a = std::abs(right_marker - left_marker);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", a * sample_reduction * zoom_value * 1000000.0 / simulation_frequency);
    status_time = std::string("Time (usec)= ") + buf;
    status_samples = "Samples= " + std::to_string(round_int(sample_reduction * a * zoom_value));
  }
  view_->markers_changed();
}

void Tscope::arrow(bool up) {
  const int32_t step = zoom_value >= 1 ? 1 : round_int(1 / zoom_value);
  const int32_t row = left_marker_active ? left_marker : right_marker;
  draw_marker(left_marker_active, std::max(row, 0) + (up ? -step : step));
}

void Tscope::redraw_markers() {
  const int32_t l = left_marker, r = right_marker;
  left_marker = right_marker = -1;
  left_marker_active = false;
  draw_marker(false, r < 0 ? 0 : r);
  draw_marker(true, l < 0 ? 0 : l);
}

void Tscope::show_stop_result(int row_offset) {
  if (scope_triggered) {
    status_break = "Break=" + std::to_string(scope_break_number);
    if (scope_break_number >= 1 && scope_break_number <= scope_break_sets &&
        sets[size_t(scope_break_number - 1)].invert)
      toggle_inverted_set(scope_break_number);
  } else {
    status_break = "Manual Stop";
  }
  const int32_t h = std::max(image_height, 1);
  const int64_t i = int64_t(round_int(double(view_position) * scope_history / h)) + write_index + row_offset;
  label_left = values_line(int32_t((i % scope_history + scope_history) % scope_history), true);
  view_->result_shown();
}

// File sections

void Tscope::save_settings(base::Tini_document& doc) {
  view_->store_placement();
  doc.erase_section("Scope Form");
  doc.write_integer("Scope Form", "left", left);
  doc.write_integer("Scope Form", "top", top);
  doc.write_integer("Scope Form", "width", width);
  doc.write_integer("Scope Form", "height", height);
  doc.write_string("Scope Form", "Edit_compression_sampling", edit_compression_sampling);
  doc.write_string("Scope Form", "Edit_posttrigger", edit_posttrigger);
  doc.write_integer("Scope Form", "spin_sample_reduction", spin_sample_reduction);
  doc.erase_section("Scope Colors");
  for (int i = 0; i < 7; ++i) doc.write_integer("Scope Colors", colour_keys[i], colours[size_t(i)]);
  const char* in = "Scope_inputs";
  doc.erase_section(in);
  doc.write_integer(in, "aantal", signal_count);
  doc.write_integer(in, "breaks", break_count);
  for (int32_t n = 1; n <= signal_count; ++n) {
    const tsignals& s = table[size_t(n - 1)];
    const std::string i = std::to_string(n);
    doc.write_integer(in, "d" + i, s.d);
    doc.write_integer(in, "p" + i, s.p);
    doc.write_integer(in, "bank" + i, s.bank);
    doc.write_integer(in, "bitsize" + i, s.bitsize);
    doc.write_integer(in, "k" + i, s.k);
    doc.write_bool(in, "d2a" + i, s.d2a);
    if (!s.naam.empty()) doc.write_string(in, "naam" + i, s.naam);
    for (int32_t m = 1; m <= break_count; ++m)
      doc.write_string(in, "b" + i + "a" + std::to_string(m), s.break_conditions[size_t(m - 1)]);
  }
  for (int32_t m = 1; m <= break_count; ++m) {
    doc.write_bool(in, "br" + std::to_string(m), sets[size_t(m - 1)].enabled);
    doc.write_bool(in, "bi" + std::to_string(m), sets[size_t(m - 1)].invert);
  }
}

void Tscope::load_settings(const base::Tini_document& doc) {
  auto int32_of = [&](const char* sec, const std::string& key, int32_t def) {
    const int64_t v = doc.read_integer(sec, key, def);
    return v >= INT32_MIN && v <= INT32_MAX ? int32_t(v) : def;
  };
  left = int32_of("Scope Form", "left", left);
  top = int32_of("Scope Form", "top", top);
  width = int32_of("Scope Form", "width", width);
  height = int32_of("Scope Form", "height", height);
  edit_compression_sampling = doc.read_string("Scope Form", "Edit_compression_sampling", "1003");
  edit_posttrigger = doc.read_string("Scope Form", "Edit_posttrigger", "10");
  set_sample_reduction_position(int32_of("Scope Form", "spin_sample_reduction", 0));
  for (int i = 0; i < 7; ++i) colours[size_t(i)] = int32_of("Scope Colors", colour_keys[i], colour_defaults[i]);
  const char* in = "Scope_inputs";
  // Larger counts than the table holds are clipped to it.
  const int32_t count = std::clamp(int32_of(in, "aantal", 0), 0, int32_t(scope_max_signals));
  detach_sources();
  break_count = std::clamp(int32_of(in, "breaks", 0), 0, int32_t(scope_break_sets));
  signal_count = 0;
  for (int32_t n = 1; n <= count; ++n) {
    const std::string i = std::to_string(n);
    ensure_history(signal_count);
    positions_[size_t(signal_count)] = {-1, 0, histories_[size_t(signal_count)][size_t(write_index)], false};
    tsignals& s = table[size_t(signal_count++)];
    s = tsignals{};
    s.d = int32_of(in, "d" + i, 1);
    s.p = int32_of(in, "p" + i, 1);
    s.bank = int32_of(in, "bank" + i, 0);
    s.set_bitsize(int32_of(in, "bitsize" + i, 8));
    s.k = int32_of(in, "k" + i, 0);
    s.d2a = int32_of(in, "d2a" + i, 0) != 0;
    s.naam = doc.read_string(in, "naam" + i, "");
    resolve_name(s);
    for (int32_t m = 1; m <= break_count; ++m)
      s.break_conditions[size_t(m - 1)] = doc.read_string(in, "b" + i + "a" + std::to_string(m), "");
  }
  for (int32_t m = 1; m <= scope_break_sets; ++m) {
    Tbreak_set& b = sets[size_t(m - 1)];
    b = Tbreak_set{};
    if (m <= break_count) {
      b.enabled = int32_of(in, "br" + std::to_string(m), 1) != 0;
      b.invert = int32_of(in, "bi" + std::to_string(m), 0) != 0;
    }
  }
  bind_sources();
  rebuild_header();
  view_->settings_loaded();
  parse_break_conditions();
}
