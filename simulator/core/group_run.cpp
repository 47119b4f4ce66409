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

size_t Tgroup_run::owner_of(const tio_pin* pin) const {
  size_t k = 0;
  while (k < members_.size() && members_[k].device != pin->owner) ++k;
  return k;
}

void Tgroup_run::find_links() {
  for (Tmember& m : members_) m.linked = m.watched = 0;
  for (Tmember& m : members_) {
    for (int32_t i = 0; i < m.device->pin_count && i < 64; ++i) {
      const tio_pin& pin = m.device->pins[size_t(i)];
      // A pin reads its source and, on a wired pair, the source's partner.
      for (const tio_pin* from : {static_cast<const tio_pin*>(pin.connection), wired_partner(pin)}) {
        if (!from || from->owner == m.device) continue;
        const size_t k = owner_of(from);
        if (k == members_.size()) continue;
        m.linked |= uint64_t(1) << i;
        if (from->index < 64) members_[k].watched |= uint64_t(1) << from->index;
      }
    }
  }
}

void Tgroup_run::find_sources(Tmember& m) {
  m.sources.clear();
  auto add = [&](const tio_pin* pin) {
    if (!pin || pin->owner == m.device || pin->index >= 64) return;
    const size_t k = owner_of(pin);
    if (k == members_.size()) return;
    auto s = std::find_if(m.sources.begin(), m.sources.end(), [&](const Tsource& x) { return x.member == k; });
    if (s == m.sources.end()) s = m.sources.insert(m.sources.end(), {k, 0});
    s->pins |= uint64_t(1) << pin->index;
  };
  const uint64_t reads = m.device->group_reads;
  for (int32_t i = 0; i < m.device->pin_count && i < 64; ++i) {
    if (!((reads >> i) & 1)) continue;
    const tio_pin& pin = m.device->pins[size_t(i)];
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
      if (!placed[i] && std::all_of(members_[i].sources.begin(), members_[i].sources.end(),
                                    [&](const Tsource& s) { return placed[s.member]; }))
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
  // The sources' pins as their drives up to the tick before left them,
  // then each change of a pin it reads in the tick after its drive.
  for (const Tsource& s : m.sources) members_[s.member].log.show(*members_[s.member].device, m.at);
  for (;;) {
    uint64_t next = Tpin_log::no_tick;
    for (const Tsource& s : m.sources) next = std::min(next, members_[s.member].log.next_change(m.at, s.pins));
    if (next == Tpin_log::no_tick || next + 1 >= to) break;
    run_member(m, next + 1);
    if (stop_request) break;
    for (const Tsource& s : m.sources) members_[s.member].log.show(*members_[s.member].device, next + 1);
  }
  if (!stop_request) run_member(m, to);
  if (m.watched) m.log.finish(*m.device);
  for (const Tsource& s : m.sources) members_[s.member].log.show_latest(*members_[s.member].device);
  if (!stop_request) return true;
  if (!m.device->reads_changed) return false;
  // It reads other pins from its next tick on.
  m.device->reads_changed = false;
  stop_request = false;
  m.device->group_reads = m.device->pins_read() & m.linked;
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
  find_links();
  for (Tmember& m : members_) {
    m.device->group_reads = m.device->pins_read() & m.linked;
    find_sources(m);
  }
  if (!order_members()) {
    retry_at_ = first + loop_pause;
    return 0;
  }
  for (Tmember& m : members_) {
    m.at = first;
    m.device->reads_changed = false;
    m.device->group_linked = m.linked;
    if (m.watched) {
      m.log.start(*m.device, first, m.watched);
      m.device->pin_log = &m.log;
    }
  }
  // A member that throws leaves no log behind and every member's pins as
  // its own run left them.
  struct Tguard {
    Tgroup_run& group;
    ~Tguard() {
      for (Tmember& m : group.members_) {
        m.device->group_linked = 0;
        if (!m.device->pin_log) continue;
        m.device->pin_log = nullptr;
        m.log.show_latest(*m.device);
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
      for (const Tsource& s : m.sources) to = std::min(to, members_[s.member].at + 1);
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
