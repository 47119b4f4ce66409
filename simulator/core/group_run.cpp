#include "group_run.h"

#include "pin_levels.h"
#include "sim_values.h"

#include <algorithm>

bool Tgroup_run::build(const std::vector<Tdevice*>& devices) {
  members_.clear();
  retry_at_ = 0;
  if (devices.size() < 2) return false;
  for (Tdevice* d : devices) members_.emplace_back().device = d;
  return true;
}

void Tgroup_run::find_sources(Tmember& m) {
  m.sources.clear();
  auto add = [&](const tio_pin* pin) {
    if (!pin || pin->owner == m.device) return;
    for (size_t k = 0; k < members_.size(); ++k)
      if (members_[k].device == pin->owner && std::find(m.sources.begin(), m.sources.end(), k) == m.sources.end())
        m.sources.push_back(k);
  };
  const uint64_t reads = m.log.reads;
  for (int32_t i = 0; i < m.device->pin_count && i < 64; ++i) {
    if (!((reads >> i) & 1)) continue;
    const tio_pin& pin = m.device->pins[size_t(i)];
    // A pin reads its source and, on a wired pair, the source's partner.
    add(pin.connection);
    add(wired_partner(pin));
  }
}

bool Tgroup_run::order_members() {
  const size_t n = members_.size();
  std::vector<bool> placed(n, false);
  std::vector<size_t> order;
  while (order.size() < n) {
    size_t next = n;
    for (size_t i = 0; i < n && next == n; ++i)
      if (!placed[i] &&
          std::all_of(members_[i].sources.begin(), members_[i].sources.end(), [&](size_t s) { return placed[s]; }))
        next = i;
    if (next == n) return false;
    placed[next] = true;
    order.push_back(next);
  }
  order_ = std::move(order);
  return true;
}

void Tgroup_run::run_member(Tmember& m, uint64_t to) {
  while (m.at < to && !stop_request) {
    tick_count = m.at;
    const uint32_t done = m.device->run_alone(uint32_t(to - m.at));
    if (done == 0 && !stop_request) {  // a device that ran none: one tick of its phases
      m.device->execute1();
      m.device->execute2();
      ++tick_count;
    }
    m.at = tick_count;
  }
}

bool Tgroup_run::advance(Tmember& m, uint64_t to) {
  const uint64_t from = m.at;
  // The sources' pins as their drives up to the tick before left them,
  // then each change of theirs in the tick after its drive.
  changes_.clear();
  for (const size_t s : m.sources) {
    Tmember& src = members_[s];
    Tpin_log::show(*src.device, src.log.state_before(from, src.device->pin_count));
    for (size_t e = 0; e < src.log.size(); ++e) {
      const uint64_t t = src.log.ticks[e];
      if (t >= from && t + 1 < to) changes_.push_back({t, s, e});
    }
  }
  std::stable_sort(changes_.begin(), changes_.end(),
                   [](const Tchange& a, const Tchange& b) { return a.tick < b.tick; });
  for (const Tchange& c : changes_) {
    run_member(m, c.tick + 1);
    if (stop_request) break;
    Tdevice& src = *members_[c.source].device;
    Tpin_log::show(src, members_[c.source].log.entry(c.entry, src.pin_count));
  }
  run_member(m, to);
  m.log.finish(*m.device);
  for (const size_t s : m.sources) {
    Tmember& src = members_[s];
    Tpin_log::show(*src.device, src.log.latest(src.device->pin_count));
  }
  if (!stop_request) return true;
  if (!m.device->reads_changed) return false;
  // It reads other pins from its next tick on.
  m.device->reads_changed = false;
  stop_request = false;
  m.log.reads = m.device->pins_read();
  find_sources(m);
  order_members();
  return true;
}

uint32_t Tgroup_run::run(uint32_t ticks) {
  if (tick_count < retry_at_) return 0;
  uint64_t n = std::min(ticks, longest);
  for (const Tmember& m : members_) {
    if (!m.device->runs_ahead()) return 0;
    n = std::min(n, m.device->ticks_before_own_stop());
  }
  if (n == 0) return 0;
  const uint64_t first = tick_count;
  for (Tmember& m : members_) {
    m.log.reads = m.device->pins_read();
    find_sources(m);
  }
  if (!order_members()) {
    retry_at_ = first + loop_pause;
    return 0;
  }
  for (Tmember& m : members_) {
    m.at = first;
    m.log.start(*m.device, first);
    m.device->pin_log = &m.log;
    m.device->reads_changed = false;
  }
  // A member that throws leaves no log behind and every member's pins as
  // its own run left them.
  struct Tguard {
    Tgroup_run& group;
    ~Tguard() {
      for (Tmember& m : group.members_) {
        m.device->pin_log = nullptr;
        Tpin_log::show(*m.device, m.log.latest(m.device->pin_count));
      }
    }
  } guard{*this};
  // Round after round, each member as far as its sources let it: the one
  // furthest behind can always go on, so every round makes progress.
  uint64_t end = first + n;
  bool stopped = false;
  for (bool behind = true; behind;) {
    behind = false;
    for (const size_t k : std::vector<size_t>(order_)) {
      Tmember& m = members_[k];
      if (m.at >= end) continue;
      behind = true;
      uint64_t to = end;
      for (const size_t s : m.sources) to = std::min(to, members_[s].at + 1);
      if (to <= m.at) continue;
      if (!advance(m, to)) {
        // A stop: the run ends after its tick.
        stopped = true;
        stop_request = false;
        end = std::min(end, m.at);
      }
    }
  }
  tick_count = end;
  if (stopped) stop_request = true;
  return uint32_t(end - first);
}
