#include "scope_recorder.h"

#include "run_control.h"

#include <algorithm>

Tscope_recorder::Tscope_recorder(Tcircuit& c, Tscope_table& table, Tscope_live_rows& live, Trun_control* run)
    : circuit_(c), table_(table), live_(live), run_(run) {}

void Tscope_recorder::ensure_history(int32_t n) {
  if (histories_[size_t(n)].empty()) histories_[size_t(n)].assign(scope_history, 0);
}

void Tscope_recorder::press_stop() {
  if (run_) run_->sb_stopClick();
  else if (circuit_.has_processor()) step_request = true;
  else stop_request = true;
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

// The tick loop calls a device's phases in every tick, or only in its full
// ticks.
bool steps_every_tick(const Tdevice& d) {
  const Ttick_needs n = d.tick_needs();
  return n.phase1 == Tticks::every || n.phase2 == Tticks::every;
}

}  // namespace

Tscope_recorder::Tsource Tscope_recorder::make_source(const tsignals& s) const {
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
        // The pin whose state it reads: the same source for every pin
        // that reads it.
        const tio_pin* read = c ? c : s.pin;
        src.read = Tread::level;
        src.at = &read->state;
        src.pin = read;
        src.pin_state = true;
        src.pin_owner = read->owner;
        src.pin_number = read->index;
      }
  }
  if (src.read == Tread::zero) src = Tsource{};
  return src;
}

void Tscope_recorder::take_position(int32_t n) {
  ensure_history(n);
  positions_[size_t(n)] = {-1, 0, histories_[size_t(n)][size_t(write_index)], false};
}

void Tscope_recorder::erase_position(int32_t i, int32_t count) {
  // The last position keeps its ring: a signal that takes it later shows it.
  for (int32_t j = i; j + 1 < count; ++j) {
    histories_[size_t(j)] = histories_[size_t(j + 1)];
    positions_[size_t(j)] = positions_[size_t(j + 1)];
  }
}

void Tscope_recorder::rotate_positions(int32_t from, int32_t to) {
  Tscope_table::rotate(histories_, from, to);
  Tscope_table::rotate(positions_, from, to);
}

void Tscope_recorder::start_run() {
  run_samples = 0;
  for (int32_t n = 0; n < table_.count; ++n) positions_[size_t(n)].changes = 0;
}

void Tscope_recorder::detach() {
  if (sources_.empty()) return;
  flush_samples();
  for (int32_t n = 0; n < table_.count; ++n) {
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
  full_ticks_only_ = {};
  full_matters_ = false;
  straight_gate_ = nullptr;
  build_plain_record();
}

void Tscope_recorder::attach() {
  detach();
  // Which device may write each pin: its owner, and every device with a pin
  // connected to it (analog partners and plug-ins write their source), but
  // a recording device, which writes only its own.
  std::vector<std::pair<const tio_pin*, Tdevice*>> writers;
  for (int32_t i = 0; i <= circuit_.device_count; ++i) {
    Tdevice* d = circuit_.device(i);
    if (!d || d->as_recording()) continue;
    for (const tio_pin& q : d->pins)
      if (q.connection && q.connection->owner != d) writers.emplace_back(q.connection, d);
  }
  // The tick loop calls the other devices only in its full ticks.
  auto every_tick = [&](const Tdevice* d) { return d != circuit_.device(0) && steps_every_tick(*d); };
  // When a source may change: behind the stamp of the recording device
  // that alone changes it in the other ticks (`gate`), only in full ticks,
  // or in any tick. `alone`: nothing else changes it, not even in full
  // ticks.
  enum class Twhen { gated, full_ticks, any_tick };
  auto when = [&](const Tsource& src, const tsignals& s, Tdevice*& gate, bool& alone) {
    gate = nullptr;
    alone = true;
    if (src.read == Tread::mcu_value && !s.rec) return Twhen::any_tick;
    if (s.k == signal_kind_register || s.k == signal_kind_stack || s.k == signal_kind_mcu) {
      gate = s.rec ? circuit_.device(s.d) : nullptr;
      return gate ? Twhen::gated : Twhen::any_tick;
    }
    // A pin: the states it reads, and who writes them.
    const tio_pin* parts[3];
    int np = 1;
    parts[0] = src.read == Tread::level ? src.pin : s.pin;
    if (src.read == Tread::wired_level) np = level_pins(*s.pin, parts);
    Tdevice* stepping = nullptr;
    for (int i = 0; i < np; ++i) {
      auto look = [&](Tdevice* d) {
        if (!every_tick(d)) {
          alone = false;
          return true;
        }
        if (stepping && stepping != d) return false;
        stepping = d;
        return true;
      };
      if (!look(parts[i]->owner)) return Twhen::any_tick;
      for (const auto& [target, device] : writers)
        if (target == parts[i] && !look(device)) return Twhen::any_tick;
    }
    if (!stepping) return Twhen::full_ticks;
    // The device's record of its own cycles covers only its own pins.
    for (int i = 0; i < np; ++i)
      if (parts[i]->owner != stepping) return Twhen::any_tick;
    if (!stepping->as_recording()) return Twhen::any_tick;
    gate = stepping;
    return Twhen::gated;
  };
  table_.bind_records();
  // The watches point into sources_: it must not move while it fills.
  sources_.reserve(size_t(table_.count));
  for (int32_t n = 0; n < table_.count; ++n) {
    const tsignals& s = table_.records[size_t(n)];
    ensure_history(n);
    Tsource src = make_source(s);
    size_t i = 0;
    while (i < sources_.size() && !sources_[i].same_as(src)) ++i;
    if (i == sources_.size()) {
      sources_.push_back(std::move(src));
      Tdevice* owner = nullptr;
      bool alone = true;
      if (sources_[i].read == Tread::zero) {
        // Nothing to read: the first sample logs its 0.
      } else if (const Twhen w = when(sources_[i], s, owner, alone); w == Twhen::gated) {
        Irecording_device* rec = owner->as_recording();
        auto g = std::find_if(gates_.begin(), gates_.end(), [&](const Tgate& x) { return x.device == rec; });
        if (g == gates_.end()) g = gates_.insert(gates_.end(), Tgate{rec, owner, &rec->change_stamp(), never_seen, {}});
        g->watches.add(sources_[i]);
        full_matters_ |= !alone;
      } else if (w == Twhen::full_ticks) {
        full_ticks_only_.add(sources_[i]);
        full_matters_ = true;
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

uint64_t Tscope_recorder::binding_fingerprint() const {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(uint64_t(circuit_.device_count));
  for (int32_t i = 0; i <= circuit_.device_count; ++i) {
    const Tdevice* d = circuit_.device(i);
    mix(uint64_t(reinterpret_cast<uintptr_t>(d)));
    if (!d) continue;
    mix(d->pins.size());
    mix(steps_every_tick(*d));
    for (const tio_pin& q : d->pins) {
      mix(uint64_t(reinterpret_cast<uintptr_t>(q.connection)));
      mix(q.kind);
    }
  }
  for (int32_t n = 0; n < table_.count; ++n) {
    const tsignals& s = table_.records[size_t(n)];
    mix(uint64_t(uint32_t(s.d)) << 32 | uint32_t(s.p));
    mix(uint64_t(uint32_t(s.k)) << 32 | uint32_t(s.bank));
  }
  return h;
}

bool Tscope_recorder::reads_timers() const {
  bool timers = false;
  for (int32_t n = 0; n < table_.count && !timers; ++n) {
    const tsignals& s = table_.records[size_t(n)];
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
