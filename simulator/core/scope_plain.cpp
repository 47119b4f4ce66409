#include "scope_recorder.h"

#include <array>
#include <bit>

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

void Tscope_recorder::build_plain_record() {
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
  for (Twatch& x : gates_[0].watches.runs) {
    if (!x.source) {
      ++run;
      continue;
    }
    Tsource& src = *x.source;
    src.plain_last = &x.last;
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

void Tscope_recorder::set_plain_tail(const std::vector<Tplain_record::Tword>& tail) {
  Tplain_record& r = *plain_;
  r.words.resize(plain_parts_.size());
  r.words.insert(r.words.end(), tail.begin(), tail.end());
  r.first_word = r.words.data();
  r.first_tail = r.first_word + plain_parts_.size();
  r.end_word = r.first_word + r.words.size();
  for (size_t k = 0; k < r.words.size(); ++k) {
    r.words[k].first = r.words[k].next = r.notes.data() + k * Tplain_record::capacity;
  }
}

bool Tscope_recorder::plain_pins_follow_latches() {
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

void Tscope_recorder::arm_plain(Tplain_record& r) {
  // The record's first tick is sample samples_ + 1.
  r.sample_offset = samples_ - log_base_ - r.stamp;
  r.pc_on = plain_pc_ != nullptr;
  r.pc_last = r.pc_on ? plain_pc_->value : 0;
  open_plain_pc(r);
}

void Tscope_recorder::open_plain_pc(Tplain_record& r) {
  r.pc_count = 0;
  r.limit = Tplain_record::capacity;
  if (!r.pc_on) return;
  size_t room = 0;
  r.pc_changes = plain_pc_->log.open_for(Tplain_record::capacity, room);
  r.limit = uint32_t(room);
}

bool Tscope_recorder::take_bits(const std::vector<Tplain_part>& parts, const Tplain_record::Tword& w, uint32_t base) {
  const size_t count = size_t(w.next - w.first), k = parts.size();
  if (k > 64) return false;
  std::array<Tchange*, 64> start, out;
  std::array<uint8_t, 64> part_of;
  uint64_t bits = 0, now = 0;
  for (size_t i = 0; i < k; ++i) {
    const Tplain_part& p = parts[i];
    const int32_t v = p.source->value;
    if (p.level || p.mask != 1 || (bits & p.bits) || (v != 0 && v != 1)) return false;
    bits |= p.bits;
    now |= uint64_t(v) << p.shift;
    part_of[p.shift] = uint8_t(i);
  }
  for (size_t i = 0; i < k; ++i) {
    size_t room = 0;
    start[i] = out[i] = parts[i].source->log.open_for(count, room);
    if (room < count) return false;
  }
  for (const Tplain_record::Tnote* n = w.first; n != w.next; ++n) {
    uint64_t diff = (n->value ^ now) & bits;
    now ^= diff;
    const uint32_t sample = base + n->tick;
    for (; diff; diff &= diff - 1) {
      const int b = std::countr_zero(diff);
      *out[part_of[size_t(b)]]++ = {sample, int32_t((now >> b) & 1)};
    }
  }
  for (size_t i = 0; i < k; ++i) {
    Tsource& src = *parts[i].source;
    src.log.written(size_t(out[i] - start[i]));
    src.changes += uint64_t(out[i] - start[i]);
    src.value = *src.plain_last = int32_t((now >> parts[i].shift) & 1);
  }
  return true;
}

void Tscope_recorder::take_plain(Tplain_record& r) {
  // Sample k of the record is samples_ + 1 + k, counted from the log base.
  const auto first = uint32_t(samples_ + 1 - log_base_);
  if (Tsource* pc = plain_pc_; pc && r.pc_count) {
    pc->log.written(r.pc_count);
    pc->changes += r.pc_count;
    pc->value = *pc->plain_last = r.pc_last;
  }
  // Each part of a noted word through the word's notes, in a loop of its
  // own, straight into its source's log: an entry where its value changes.
  // A part whose bits no later note changed (no note differs from the first
  // there) needs only the first, which may equal the newest sample.
  // Each watch whose source a part took holds the source's value as of
  // the record's last tick: a pin's `last` may be its level rather than its
  // state, which the next scan only takes again. Watches of words without
  // notes hold what they held.
  auto take = [&](const std::vector<Tplain_part>& parts, const Tplain_record::Tword& w) {
    if (parts.size() > 1 && parts[0].mask == 1 && take_bits(parts, w, first)) return;
    // A word notes only what changes within its parts' bits: the lone part
    // of a word changed later where a second note exists.
    uint64_t changed = w.next - w.first > 1 ? ~uint64_t(0) : 0;
    if (parts.size() > 1) {
      changed = 0;
      for (const Tplain_record::Tnote* n = w.first + 1; n < w.next; ++n) changed |= n->value ^ w.first->value;
    }
    for (const Tplain_part& p : parts) {
      Tsource& src = *p.source;
      int32_t value = src.value;
      const bool later = changed & p.bits;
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
      src.value = *src.plain_last = value;
    }
  };
  const size_t memory = plain_parts_.size();
  const auto& tail = plain_latched_ ? plain_latch_parts_ : plain_pin_parts_;
  for (size_t k = 0; k < r.words.size(); ++k)
    if (r.words[k].next != r.words[k].first) take(k < memory ? plain_parts_[k] : tail[k - memory], r.words[k]);
  // The samples' indexes and rows, as for ticks without a change.
  pass_ticks(r.ticks);
  gates_[0].seen = loop_seen_ = r.stamp + r.ticks;
  // A record that goes on writes after these changes.
  open_plain_pc(r);
}
