#include "group_run.h"

#include "pin_levels.h"
#include "sim_values.h"

#include <algorithm>

bool Tgroup_run::build(const std::vector<Tdevice*>& devices) {
  // The same members keep their pause in lock-step.
  if (devices.size() >= 2 && devices.size() == members_.size() &&
      std::equal(devices.begin(), devices.end(), members_.begin(),
                 [](const Tdevice* d, const Tmember& m) { return d == m.device; }))
    return true;
  members_.clear();
  retry_at_ = 0;
  pause_ = loop_pause;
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
  for (Tmember& m : members_) {
    m.linked = m.watched = 0;
    m.readers.clear();
  }
  for (Tmember& m : members_) {
    const size_t r = size_t(&m - members_.data());
    for (int32_t i = 0; i < m.device->pin_count && i < 64; ++i) {
      const tio_pin& pin = m.device->pins[size_t(i)];
      // A pin reads its source and, on a wired pair, the source's partner.
      for (const tio_pin* from : {static_cast<const tio_pin*>(pin.connection), wired_partner(pin)}) {
        if (!from || from->owner == m.device) continue;
        const size_t k = owner_of(from);
        if (k == members_.size()) continue;
        m.linked |= uint64_t(1) << i;
        if (from->index >= 64) continue;
        Tmember& source = members_[k];
        const uint64_t bit = uint64_t(1) << from->index;
        source.watched |= bit;
        auto e = std::find_if(source.readers.begin(), source.readers.end(),
                              [&](const auto& x) { return x.first == r; });
        if (e == source.readers.end()) e = source.readers.insert(source.readers.end(), {r, 0});
        e->second |= bit;
      }
    }
  }
}

void Tgroup_run::find_sources(Tmember& m) {
  m.sources.clear();
  auto add = [&](const tio_pin* pin, bool edge) {
    if (!pin || pin->owner == m.device || pin->index >= 64) return;
    const size_t k = owner_of(pin);
    if (k == members_.size()) return;
    auto s = std::find_if(m.sources.begin(), m.sources.end(), [&](const Tsource& x) { return x.member == k; });
    if (s == m.sources.end()) s = m.sources.insert(m.sources.end(), {k, 0, 0});
    const uint64_t bit = uint64_t(1) << pin->index;
    s->pins |= bit;
    if (edge) s->edges |= bit;
  };
  const uint64_t reads = m.device->group_reads, edges = m.device->group_edges;
  for (int32_t i = 0; i < m.device->pin_count && i < 64; ++i) {
    if (!((reads >> i) & 1)) continue;
    const tio_pin& pin = m.device->pins[size_t(i)];
    const bool edge = (edges >> i) & 1;
    add(pin.connection, edge);
    add(wired_partner(pin), edge);
  }
  m.device->input_view = m.sources.empty() ? nullptr : &m.view;
  m.looked_at = Tpin_log::no_tick;
}

void Tgroup_run::choose_behind(Tmember& m) {
  m.behind = false;
  const size_t k = size_t(&m - members_.data());
  for (const auto& [r, pins] : m.readers) {
    const Tmember& reader = members_[r];
    const auto s = std::find_if(reader.sources.begin(), reader.sources.end(),
                                [&](const Tsource& x) { return x.member == k; });
    if (!reader.seldom_looks || s == reader.sources.end() || s->edges) continue;
    uint64_t sole = pins;
    for (const auto& [other, its] : m.readers)
      if (other != r) sole &= ~its;
    if (!sole) continue;
    m.behind = true;
    m.reader = r;
    m.sole = sole;
    return;
  }
}

void Tgroup_run::start_log(Tmember& m, uint64_t tick, uint64_t pins) {
  m.log.start(*m.device, tick, pins);
  m.device->pin_log = &m.log;
}

void Tgroup_run::stop_behind(Tmember& m) {
  m.behind = false;
  // In its run, the pins that no log took may wait for the run's last
  // drive: it notes them from its end (its reader does not run on before).
  if (m.running) m.log_due = true;
  else log_all(m);
}

void Tgroup_run::log_all(Tmember& m) {
  m.log_due = false;
  if (m.logged()) m.log.watch_more(*m.device, m.at, m.sole);
  else start_log(m, m.at, m.watched);
}

bool Tgroup_run::order_members() {
  const size_t n = members_.size();
  std::vector<bool> placed(n, false);
  order_.clear();
  bool ordered = true;
  while (order_.size() < n) {
    // Members behind their readers that close a loop keep logs; where
    // edged pins read each other (a loop), the first one left breaks it.
    size_t next = n, first_left = n, first_behind = n;
    for (size_t i = 0; i < n && next == n; ++i) {
      if (placed[i]) continue;
      const Tmember& m = members_[i];
      if (first_left == n) first_left = i;
      if (m.behind && first_behind == n) first_behind = i;
      if (std::all_of(m.sources.begin(), m.sources.end(),
                      [&](const Tsource& s) { return !s.edges || placed[s.member]; }) &&
          (!m.behind || placed[m.reader]))
        next = i;
    }
    if (next == n && first_behind != n) {
      // Of members behind each other in a loop, one; else the first.
      size_t x = first_behind;
      for (size_t step = 0; step < n && members_[x].behind && !placed[members_[x].reader]; ++step)
        x = members_[x].reader;
      stop_behind(members_[members_[x].behind ? x : first_behind]);
      continue;
    }
    if (next == n) {
      next = first_left;
      ordered = false;
    }
    placed[next] = true;
    order_.push_back(next);
  }
  return ordered;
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
  ++advances_;
  m.running = true;
  m.tick = m.at;
  struct Tdone {
    Tmember& m;
    ~Tdone() { m.running = false; }
  } done{m};
  // Its own pins as its last drive left them, whoever looked at them since.
  if (m.logged()) m.log.show_latest(*m.device);
  // The edged sources' pins as their drives up to the tick before left
  // them, then each change in the tick after its drive (the others are
  // shown where it looks).
  auto show_edged = [&](uint64_t tick) {
    for (const Tsource& s : m.sources)
      if (s.edges) members_[s.member].log.show(*members_[s.member].device, tick);
  };
  show_edged(m.at);
  for (;;) {
    uint64_t next = Tpin_log::no_tick;
    for (const Tsource& s : m.sources)
      if (s.edges) next = std::min(next, members_[s.member].log.next_change(m.at, s.edges));
    if (next == Tpin_log::no_tick || next + 1 >= to) break;
    run_member(m, next + 1);
    if (stop_request) break;
    show_edged(next + 1);
  }
  if (!stop_request) run_member(m, to);
  if (m.device->input_view) m.device->inputs_caught_up();
  if (m.logged()) m.log.finish(*m.device);
  for (const Tsource& s : m.sources)
    if (members_[s.member].logged()) members_[s.member].log.show_latest(*members_[s.member].device);
  if (!stop_request) return true;
  if (!m.device->reads_changed) return false;
  // It reads other pins from its next tick on.
  m.device->reads_changed = false;
  stop_request = false;
  m.device->group_reads = m.device->pins_read() & m.linked;
  m.device->group_edges = m.device->pins_edged() & m.device->group_reads;
  find_sources(m);
  // A source behind it whose edges it reads now notes them from where it
  // is (never past this member).
  const size_t k = size_t(&m - members_.data());
  for (const Tsource& s : m.sources)
    if (s.edges && members_[s.member].behind && members_[s.member].reader == k) stop_behind(members_[s.member]);
  // Which may make a loop, whose members each run a tick past their source
  // from here to the run's end.
  order_members();
  return true;
}

bool Tgroup_run::rounds(uint64_t& end, size_t wanted) {
  bool stopped = false;
  for (bool behind = true; behind;) {
    behind = false;
    // The order may change on the way (a member reads other pins): a
    // round then takes the new one from there on.
    for (size_t i = 0; i < order_.size(); ++i) {
      if (wanted != none && members_[wanted].at >= end) return stopped;
      Tmember& m = members_[order_[i]];
      if (m.running || m.at >= end) continue;
      behind = true;
      uint64_t to = end;
      for (const Tsource& s : m.sources)
        if (s.edges) to = std::min(to, reached(members_[s.member]) + 1);
      if (m.behind) to = std::min(to, reached(members_[m.reader]));
      if (to <= m.at) continue;
      const bool went_on = advance(m, to);
      if (m.log_due) log_all(m);
      if (!went_on) {
        // A stop: the run ends after its tick.
        stopped = true;
        stop_request = false;
        end = std::min(end, m.at);
      }
      if (wanted == none && caught_stop_ != Tpin_log::no_tick) {
        stopped = true;
        end = std::min(end, caught_stop_);
      }
    }
  }
  return stopped;
}

bool Tgroup_run::show_sources(size_t k, uint64_t tick) {
  Tmember& m = members_[k];
  m.tick = tick;
  ++m.looks;
  const uint64_t last = m.looked_at;
  m.looked_at = tick;
  for (size_t i = 0; i < m.sources.size(); ++i) {
    Tmember& src = members_[m.sources[i].member];
    if (reached(src) < tick) {
      // Behind it: the members that do not run run there now (the source
      // last where it can), with the loop's count and the requests kept
      // for this member's run.
      const uint64_t ticks = tick_count;
      const bool stop = stop_request;
      stop_request = false;
      uint64_t to = tick;
      if (rounds(to, m.sources[i].member)) caught_stop_ = std::min(caught_stop_, to);
      tick_count = ticks;
      stop_request = stop;
      // Their runs may have looked at this member's pins.
      if (m.logged()) m.log.show_latest(*m.device);
    }
  }
  // Once no run is left to come: a member's run shows its own sources'
  // latest pins when it ends, which another's may share. A source behind
  // it is where it looks, its pins as its run left them.
  bool moved = last == Tpin_log::no_tick || last > tick;
  for (const Tsource& s : m.sources) {
    Tmember& src = members_[s.member];
    if (src.logged()) {
      src.log.show(*src.device, tick);
      moved = moved || src.log.moved(last, s.pins);
    }
    moved = moved || !src.logged() || src.behind || src.log_due;
  }
  return moved;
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
    m.view = Tview(this, size_t(&m - members_.data()));
    m.device->group_reads = m.device->pins_read() & m.linked;
    m.device->group_edges = m.device->pins_edged() & m.device->group_reads;
    find_sources(m);
    m.at = first;
    m.looks = 0;
    m.behind = m.log_due = false;
  }
  // A member that throws leaves no log or view behind, and every member's
  // pins as its own run left them.
  struct Tguard {
    Tgroup_run& group;
    ~Tguard() {
      for (Tmember& m : group.members_) {
        m.running = false;
        m.device->group_linked = 0;
        m.device->input_view = nullptr;
        m.behind = false;
        if (!m.device->pin_log) continue;
        m.device->pin_log = nullptr;
        m.log.show_latest(*m.device);
      }
    }
  } guard{*this};
  for (Tmember& m : members_) choose_behind(m);
  for (Tmember& m : members_)
    if (const uint64_t pins = m.behind ? m.watched & ~m.sole : m.watched) start_log(m, first, pins);
  // A loop runs a tick past each source at a time: the lock-step loop does
  // that for less.
  if (!order_members()) {
    retry_at_ = first + loop_pause;
    return 0;
  }
  for (Tmember& m : members_) {
    m.device->reads_changed = false;
    m.device->group_linked = m.linked;
  }
  // The one furthest behind can always go on, so every round makes progress.
  uint64_t end = first + n;
  caught_stop_ = Tpin_log::no_tick;
  advances_ = 0;
  const bool stopped = rounds(end, none);
  // Members that look at each other's pins every few ticks (a ring that
  // reads) switch between their runs more often than the lock-step loop
  // costs: it steps them for a while, longer each time this comes again.
  for (Tmember& m : members_) m.seldom_looks = m.looks * seldom < end - first;
  if (advances_ * short_run > (end - first) * members_.size()) {
    retry_at_ = end + pause_;
    pause_ = std::min(pause_ * 2, longest_pause);
  } else {
    pause_ = loop_pause;
  }
  tick_count = end;
  if (stopped) stop_request = true;
  return uint32_t(end - first);
}
