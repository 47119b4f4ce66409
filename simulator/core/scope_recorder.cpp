#include "scope_recorder.h"

#include <algorithm>

int32_t Tscope_recorder::read_source(const Tsource& s) const {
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

void Tscope_recorder::Tchange_log::move_base(uint32_t by) {
  for (size_t i = 0; i < size(); ++i) {
    Tchange& c = all_[(end_ - size() + i) & (capacity - 1)];
    c.sample = c.sample > by ? c.sample - by : 0;
  }
}

void Tscope_recorder::move_log_base() {
  // Changes older than the rings' window count from the new base: a fill
  // starts no earlier than the window.
  const uint64_t base = samples_ - std::min<uint64_t>(samples_, uint64_t(scope_history) + 1);
  const auto by = uint32_t(base - log_base_);
  for (Tsource& src : sources_) src.log.move_base(by);
  log_base_ = base;
}

[[gnu::noinline]] void Tscope_recorder::Tchange_log::grow_and_push(uint32_t sample, int32_t value) {
  make_room(1);
  all_[end_++] = {sample, value};
}

void Tscope_recorder::Tchange_log::make_room(size_t n) {
  // Only while the log is written straight on: end_ is its size.
  while (end_ + n > grow_at_) {
    const size_t grown = std::min(capacity, std::max<size_t>(64, grow_at_ * 2));
    // No zeroing: an entry is read only after it is written.
    auto bigger = std::make_unique_for_overwrite<Tchange[]>(grown);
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

Tscope_recorder::Twatches::Twatches() {
  runs = {{&end_mark_content<int32_t>, 1, nullptr},
          {&end_mark_content<uint16_t>, 1, nullptr},
          {&end_mark_content<uint8_t>, 1, nullptr}};
}

int32_t Tscope_recorder::Twatches::content(const void* at, size_t run) {
  switch (run) {
    case 0: return *static_cast<const int32_t*>(at);
    case 1: return *static_cast<const uint16_t*>(at);
    default: return *static_cast<const uint8_t*>(at);
  }
}

void Tscope_recorder::Twatches::add(Tsource& s) {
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

void Tscope_recorder::Twatches::refresh() {
  size_t run = 0;
  for (Twatch& x : runs) {
    if (!x.source) ++run;
    else x.last = content(x.at, run);
  }
}

std::vector<Tscope_recorder::Twatches*> Tscope_recorder::watch_sets() {
  std::vector<Twatches*> all{&every_sample_, &full_ticks_only_};
  for (Tgate& g : gates_) all.push_back(&g.watches);
  return all;
}

bool Tscope_recorder::sample_source(Tsource& s) {
  const int32_t v = read_source(s);
  if (v == s.value) return false;
  ++s.changes;
  log_change(s, v);
  return true;
}

void Tscope_recorder::flush_samples() {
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
  for (int32_t n = 0; n < table_.count; ++n) {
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

int32_t Tscope_recorder::sample_at(int32_t n, int32_t index, size_t& hint) const {
  const Tposition& pos = positions_[size_t(n)];
  const uint64_t sample = samples_ - uint64_t((write_index - index + scope_history) % scope_history);
  auto in_ring = [&] { return histories_[size_t(n)][size_t(index)]; };
  if (pos.source < 0 || sample <= flushed_) return in_ring();
  // As a fill would: the value of the newest change up to the sample;
  // before the log's first, what the ring holds.
  const Tchange_log& log = sources_[size_t(pos.source)].log;
  auto up_to = [&](size_t k) { return log_base_ + log[k].sample <= sample; };
  if (log.size() == 0 || !up_to(0)) return in_ring();
  // The change is at or after the hint when the hint is up to the sample:
  // steps that double from it, then halves, keep the look near it.
  size_t at = hint < log.size() && up_to(hint) ? hint : 0, past = log.size();
  for (size_t step = 1; at + step < past; step *= 2) {
    if (!up_to(at + step)) {
      past = at + step;
      break;
    }
    at += step;
  }
  while (past - at > 1) {
    const size_t mid = at + (past - at) / 2;
    if (up_to(mid)) at = mid;
    else past = mid;
  }
  hint = at;
  return log[at].value;
}

uint64_t Tscope_recorder::changes(int32_t n) const {
  const Tposition& pos = positions_[size_t(n)];
  if (pos.source < 0 || !pos.joined) return pos.changes;
  return pos.changes + sources_[size_t(pos.source)].changes;
}

int32_t Tscope_recorder::newest(int32_t n) const {
  const Tposition& pos = positions_[size_t(n)];
  return pos.source >= 0 && pos.joined ? sources_[size_t(pos.source)].value : pos.last;
}

bool Tscope_recorder::draw_due_slow(uint32_t t) {
  follow_draws(t, std::max<uint32_t>(live_.display_compression, 1));
  return last_draw_ == t;
}

void Tscope_recorder::follow_draws(uint32_t t, uint32_t compression) {
  draw_compression_ = compression;
  last_draw_ = t - t % compression;
  // From 0 on every tick is asked the slow way, so that a tick 0 asked again
  // draws again.
  draw_reach_ = last_draw_ == 0 ? 0 : std::min(compression, 0u - last_draw_);
}

[[gnu::noinline]] bool Tscope_recorder::read_all_sources() {
  read_all_ = false;
  choose_path();
  for (Tgate& g : gates_) g.seen = *g.stamp;
  if (fresh_) {
    // The first sample of new sources: logged whatever it is; each
    // position counts a change when it differs from its own sample before.
    fresh_ = false;
    for (Tsource& src : sources_) log_change(src, read_source(src));
    for (Twatches* w : watch_sets()) w->refresh();
    for (int32_t n = 0; n < table_.count; ++n) {
      Tposition& pos = positions_[size_t(n)];
      if (pos.source < 0) continue;
      if (sources_[size_t(pos.source)].value != pos.last) ++pos.changes;
      pos.joined = true;
    }
    return true;
  }
  bool changed = false;
  for (Twatches* w : watch_sets()) changed |= scan(*w);
  return changed;
}

void Tscope_recorder::choose_path() {
  const bool straight = gates_.size() == 1 && !every_any_ && !read_all_ && table_.break_count == 0 &&
                        full_seen_ == full_ticks_;
  straight_gate_ = straight ? &gates_[0] : nullptr;
  plain_->ready = straight && plain_usable_ && sample_reduction == 1;
}

[[gnu::noinline]] void Tscope_recorder::sample_sets(bool draw) {
  bool changed = false;
  // In a full tick, or the first sample after one, any device may have
  // changed any source.
  const bool full = full_seen_ != full_ticks_;
  if (read_all_) [[unlikely]] {
    changed = read_all_sources();
  } else {
    for (Tgate& g : gates_) {
      const uint64_t now = *g.stamp;
      if (now == g.seen && !full) continue;
      g.seen = now;
      changed |= scan(g.watches);
    }
    if (every_any_) changed |= scan(every_sample_);
    if (full) changed |= scan(full_ticks_only_);
  }
  if (full) {
    full_seen_ = full_ticks_;
    choose_path();
  }
  const int32_t nsets = table_.break_count;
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
  if (draw) live_.draw(write_index);
  if (!scope_triggered && nsets > 0) {
    for (int32_t b = 0; b < nsets; ++b) {
      if (!table_.sets[size_t(b)].enabled || !candidate_[size_t(b)]) continue;
      scope_triggered = true;
      scope_break_number = b + 1;
      table_.sets[size_t(b)].fired = table_.sets[size_t(b)].inverted ? 2 : 1;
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

void Tscope_recorder::evaluate_break_sets() {
  const int32_t nsets = table_.break_count;
  for (int32_t b = 0; b < nsets; ++b) candidate_[size_t(b)] = table_.sets[size_t(b)].enabled;
  for (int32_t n = 0; n < table_.count && nsets > 0; ++n) {
    const tsignals& s = table_.records[size_t(n)];
    const Tposition& pos = positions_[size_t(n)];
    const int32_t v = pos.source >= 0 ? sources_[size_t(pos.source)].value : 0;
    if (s.k == signal_kind_analog) {
      for (int32_t b = 0; b < nsets; ++b) {
        if (!table_.sets[size_t(b)].enabled) continue;
        const int32_t m = s.cond_mask[size_t(b)];
        if ((m == 0 && v < s.cond_value[size_t(b)]) || (m == 1 && v >= s.cond_value[size_t(b)]))
          candidate_[size_t(b)] = false;
      }
    } else {
      for (int32_t b = 0; b < nsets; ++b) {
        const Tbreak_set& set = table_.sets[size_t(b)];
        const int32_t m = s.cond_mask[size_t(b)];
        if (!set.enabled || m == 0) continue;
        const bool equal = (v & m) == s.cond_value[size_t(b)];
        if (equal == set.inverted) candidate_[size_t(b)] = false;
      }
    }
  }
}

bool Tscope_recorder::needs_every_tick() const {
  if (scope_triggered || every_any_ || gates_.size() > 1) return true;
  // Without a gate, no tick may be passed after a full tick whose sample
  // the reduction put off, until that sample.
  if (gates_.empty() && full_seen_ != full_ticks_) return true;
  // A single processor's signals: its gate tells the loop when to sample.
  return gates_.empty() && read_all_ && !sources_.empty();
}

Tsample_gate Tscope_recorder::sample_gate() const {
  if (gates_.size() != 1) return {};
  const bool plain = plain_usable_ && !timers_read_ && sample_reduction == 1 && table_.break_count == 0;
  return {gates_[0].stamp, &loop_seen_, timers_read_, plain ? plain_.get() : nullptr};
}

void Tscope_recorder::events_processed() {
  // Windows may have changed connections, devices or what the processors
  // hold: bind anew when the binding changed, and read everything again.
  if (binding_fingerprint() != fingerprint_) bind();
  read_all_ = evaluate_sets_ = true;
  choose_path();
  loop_seen_ = never_seen;
}

void Tscope_recorder::pass_ticks(uint64_t n) {
  // Ticks first .. first + n - 1 ended without a sample_tick. Their samples
  // equal the one before (nothing logs a change), so a sample only moves the
  // write index and, on a draw tick, the live row; the loop passes at most the ticks up to its next special
  // tick, so the low half of tick_count does not wrap inside them.
  if (n == 0) return;
  // Without a reduction, and every tick passed after the last draw tick
  // and short of the next, each is one sample and none draws: no division.
  const uint32_t from = uint32_t(tick_count - n) - last_draw_, to = uint32_t(tick_count - 1) - last_draw_;
  if (sample_reduction <= 1 && reduction_countdown <= 1 && n < uint64_t(scope_history) && from > 0 && from <= to &&
      to < draw_reach_ && live_.display_compression == draw_compression_) {
    write_index += int32_t(n);
    if (write_index >= scope_history) write_index -= scope_history;
    run_samples += n;
    samples_ += n;
    reduction_countdown = 1;
    return;
  }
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
  const uint32_t dc = std::max<uint32_t>(live_.display_compression, 1);
  // Draw ticks are those whose low half is a multiple of dc; of them, the
  // ones that sample draw.
  const uint32_t low0 = uint32_t(first + j0);
  for (uint64_t j = j0 + (dc - low0 % dc) % dc; j <= last; j += dc) {
    if ((j - j0) % r != 0) continue;
    const int32_t index = int32_t((uint64_t(index0) + 1 + (j - j0) / r) % scope_history);
    live_.draw(index);
  }
  write_index = int32_t((uint64_t(index0) + samples) % scope_history);
  run_samples += samples;
  samples_ += samples;
  reduction_countdown = int32_t(r - (n - 1 - last));
  // The next sample_tick follows on from the last tick passed.
  follow_draws(uint32_t(tick_count - 1), dc);
}
