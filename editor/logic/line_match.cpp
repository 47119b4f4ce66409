#include "line_match.h"

#include <QScopeGuard>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Whether the bytes of a Latin-1 line read as the UTF-8 text.
bool latin1_reads_as(const char* latin1, qsizetype n, QByteArrayView utf8) {
  if (utf8.size() < n || utf8.size() > 2 * n) return false;
  const char* u = utf8.data();
  const char* const u_end = u + utf8.size();
  for (qsizetype i = 0; i < n; ++i) {
    const uchar b = uchar(latin1[i]);
    if (b < 0x80) {
      if (u == u_end || uchar(*u) != b) return false;
      ++u;
    } else {
      if (u_end - u < 2 || uchar(u[0]) != (0xC0 | (b >> 6)) || uchar(u[1]) != (0x80 | (b & 0x3F))) return false;
      u += 2;
    }
  }
  return u == u_end;
}

// A hash of 64 bits of a line's bytes, eight at a time and mixed at the end: most lines are a few
// dozen bytes, for which a call of the library's hash costs more than the hashing. Lines that
// share a hash are compared byte by byte before one keeps the bytes of another.
uint64_t text_hash(QByteArrayView bytes) {
  constexpr uint64_t k = 0x9e3779b97f4a7c15u;
  const char* p = bytes.data();
  size_t n = size_t(bytes.size());
  uint64_t h = uint64_t(n);
  for (; n >= 8; n -= 8, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (std::rotl(h, 5) ^ w) * k;
  }
  if (n > 0) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (std::rotl(h, 5) ^ w) * k;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdu;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53u;
  return h ^ (h >> 33);
}

// Numbers for texts: lines of one text get one number. Texts are told apart by a hash of their
// UTF-8 bytes; lines of one number are compared byte by byte before one keeps the bytes of another.
// A slot holds the hash's upper half and the number + 1 (0: free); the lower bits choose the slot.
class Ttext_numbers {
public:
  explicit Ttext_numbers(size_t lines) {
    size_t capacity = 16;
    while (capacity < lines + lines / 2) capacity *= 2;
    slots_.assign(capacity, 0);
  }
  // The numbers of the lines of these hashes, in their order. The slots of the lines a little
  // ahead are fetched meanwhile: with a table much larger than the caches, waiting for each slot
  // in turn would take most of the time.
  void number(const std::vector<uint64_t>& hashes, int32_t* numbers) {
    constexpr size_t ahead = 16;
    const size_t mask = slots_.size() - 1;
    for (size_t k = 0; k < hashes.size(); ++k) {
      if (k + ahead < hashes.size()) __builtin_prefetch(&slots_[size_t(hashes[k + ahead]) & mask]);
      const uint64_t upper = hashes[k] >> 32;
      for (size_t i = size_t(hashes[k]) & mask;; i = (i + 1) & mask) {
        if (slots_[i] == 0) {
          slots_[i] = upper << 32 | uint64_t(++count_);
          numbers[k] = count_ - 1;
          break;
        }
        if (slots_[i] >> 32 == upper) {
          numbers[k] = int32_t(uint32_t(slots_[i]) - 1);
          break;
        }
      }
    }
  }
  int32_t count() const { return count_; }

private:
  std::vector<uint64_t> slots_;
  int32_t count_ = 0;
};
// Which source line each current line keeps the bytes of, and which one an edited line was
// edited from, in time linear in the lines (the longest run below takes a binary search a line).
// The lines whose text stands once on each side are matched first: the longest run of them in the
// source's order (less stretches that stand shifted against the run around them) frames the
// rest, which is matched in order between them; the others moved, and the lines next to them that
// are still without a match moved with them. A line left whose text stands in the source is a
// copy of the nearest line of that text.
class Tline_matcher {
public:
  Tline_matcher(const std::vector<QByteArrayView>& lines, const TSourceLines& source, TProgressSteps& steps)
      : cur_(lines),
        src_(source),
        steps_(steps),
        nc_(qsizetype(lines.size())),
        no_(source.size()),
        match_(size_t(nc_), -1),
        in_order_(size_t(nc_), false),
        taken_(size_t(no_), false) {
    if (nc_ > 0 && no_ > 0) {
      number_texts();
      match_middle();
      match_copies();
    }
    find_origins();
  }
  // Per current line: the source line it reads as (whose bytes it keeps), or -1.
  std::vector<qsizetype>& match() { return match_; }
  // Per current line without a match: the source line it was edited from, or -1.
  std::vector<qsizetype>& origin() { return origin_; }

private:
  void set(qsizetype c, qsizetype o, bool in_order) {
    match_[size_t(c)] = o;
    in_order_[size_t(c)] = in_order;
    taken_[size_t(o)] = true;
    if (logging_) set_log_.emplace_back(c, o);
  }
  int32_t cur_text(qsizetype c) const { return cur_text_[size_t(c)]; }
  int32_t src_text(qsizetype o) const { return src_text_[size_t(o)]; }
  bool same(qsizetype c, qsizetype o) const { return cur_text(c) == src_text(o) && src_.same(cur_[size_t(c)], o); }

  void number_texts() {
    std::vector<uint64_t> hashes(static_cast<size_t>(nc_));
    for (qsizetype c = 0; c < nc_; ++c, steps_.step()) hashes[size_t(c)] = text_hash(cur_[size_t(c)]);
    Ttext_numbers numbers(size_t(nc_ + no_));
    cur_text_.resize(size_t(nc_));
    numbers.number(hashes, cur_text_.data());
    hashes.resize(size_t(no_));
    for (qsizetype o = 0; o < no_; ++o, steps_.step())
      hashes[size_t(o)] = src_.line(o).latin1 ? text_hash(src_.utf8(o)) : text_hash(src_.bytes(o));
    src_text_.resize(size_t(no_));
    numbers.number(hashes, src_text_.data());
    const size_t texts = size_t(numbers.count());
    in_current_.assign(texts, 0);
    in_source_.assign(texts, 0);
    for (const int32_t t : cur_text_) ++in_current_[size_t(t)];
    // The source lines of each text in order, for the copies.
    first_line_.assign(texts + 1, 0);
    for (const int32_t t : src_text_) ++first_line_[size_t(t) + 1];
    for (size_t t = 0; t < texts; ++t) {
      in_source_[t] = first_line_[t + 1];
      first_line_[t + 1] += first_line_[t];
    }
    std::vector<qsizetype> next(first_line_.begin(), first_line_.end() - 1);
    by_text_.resize(src_text_.size());
    for (qsizetype o = 0; o < no_; ++o) by_text_[size_t(next[size_t(src_text(o))]++)] = o;
  }

  void match_middle() {
    // Lines whose text stands once on each side.
    std::vector<std::pair<qsizetype, qsizetype>> unique;
    for (qsizetype c = 0; c < nc_; ++c) {
      const int32_t t = cur_text(c);
      if (in_current_[size_t(t)] != 1 || in_source_[size_t(t)] != 1) continue;
      const qsizetype o = by_text_[size_t(first_line_[size_t(t)])];
      if (src_.same(cur_[size_t(c)], o)) unique.emplace_back(c, o);
    }
    // The longest run of them in the source's order; the others were moved.
    std::vector<qsizetype> tails, before(unique.size(), -1);
    for (size_t k = 0; k < unique.size(); ++k) {
      // Most follow the last one in order.
      if (tails.empty() || unique[size_t(tails.back())].second < unique[k].second) {
        if (!tails.empty()) before[k] = tails.back();
        tails.push_back(qsizetype(k));
        continue;
      }
      const auto at = std::lower_bound(tails.begin(), tails.end(), unique[k].second,
                                       [&](qsizetype i, qsizetype o) { return unique[size_t(i)].second < o; });
      if (at != tails.begin()) before[k] = *(at - 1);
      if (at == tails.end()) tails.push_back(qsizetype(k));
      else *at = qsizetype(k);
    }
    std::vector<char> in_run(unique.size(), false);
    for (qsizetype k = tails.empty() ? -1 : tails.back(); k >= 0; k = before[size_t(k)]) in_run[size_t(k)] = true;
    leave_out_moved(unique, in_run);
    qsizetype c0 = -1, o0 = -1;
    for (size_t k = 0; k < unique.size(); ++k) {
      if (!in_run[k]) continue;
      set(unique[k].first, unique[k].second, true);
      match_in_order(c0 + 1, unique[k].first, o0 + 1, unique[k].second);
      c0 = unique[k].first;
      o0 = unique[k].second;
    }
    match_in_order(c0 + 1, nc_, o0 + 1, no_);
    // The moved ones, and the lines next to them that moved with them and have no match in place.
    for (size_t k = 0; k < unique.size(); ++k) {
      const auto [c, o] = unique[k];
      if (in_run[k] || !same_unmatched(c, o)) continue;
      set(c, o, false);
      for (qsizetype i = 1; c + i < nc_ && o + i < no_ && same_unmatched(c + i, o + i); ++i) set(c + i, o + i, false);
      for (qsizetype i = 1; c - i >= 0 && o - i >= 0 && same_unmatched(c - i, o - i); ++i) set(c - i, o - i, false);
    }
  }

  // Lines of the run that stand where their neighbours in the run would not have them, as one
  // moved into a stretch without other unique lines does: a stretch of the run whose lines share
  // one shift (current line less source line) while the shifts before and after it are closer to
  // each other than to it (the run's first and last stretch have a neighbour on one side only and
  // stay). The lines around it are matched in order, and it as moved.
  void leave_out_moved(const std::vector<std::pair<qsizetype, qsizetype>>& unique, std::vector<char>& in_run) const {
    std::vector<size_t> run;
    for (size_t k = 0; k < unique.size(); ++k)
      if (in_run[k]) run.push_back(k);
    const auto shift = [&](size_t i) { return unique[run[i]].second - unique[run[i]].first; };
    std::vector<size_t> leave;
    for (size_t i = 0; i < run.size();) {
      size_t j = i + 1;
      while (j < run.size() && shift(j) == shift(i)) ++j;
      if (i > 0 && j < run.size()) {
        const qsizetype before = shift(i - 1), here = shift(i), after = shift(j);
        if (std::abs(before - after) < std::min(std::abs(here - before), std::abs(here - after)))
          for (size_t k = i; k < j; ++k) leave.push_back(run[k]);
      }
      i = j;
    }
    for (const size_t k : leave) in_run[k] = false;
  }

  // Both lines without a match yet, and alike.
  bool same_unmatched(qsizetype c, qsizetype o) const {
    return match_[size_t(c)] < 0 && !taken_[size_t(o)] && same(c, o);
  }

  // Current lines [c, c_to) against source lines [o, o_to), in order, from the start; or, where
  // that matches more of them, first the lines alike at the end (a block pasted in the stretch,
  // beyond the reach of next_step, leaves those after it in place), then from the start.
  void match_in_order(qsizetype c, qsizetype c_to, qsizetype o, qsizetype o_to) {
    if (c >= c_to || o >= o_to) return;
    set_log_.clear();
    logging_ = true;
    const auto done = qScopeGuard([this] { logging_ = false; });
    match_forward(c, c_to, o, o_to);
    const size_t forward = set_log_.size();
    qsizetype free_c = 0, free_o = 0;
    for (qsizetype i = c; i < c_to; ++i) free_c += match_[size_t(i)] < 0;
    for (qsizetype j = o; j < o_to; ++j) free_o += !taken_[size_t(j)];
    // Each line of the shorter side matched: nothing can match more.
    if (free_c == 0 || free_o == 0) return;
    take_back();
    qsizetype ct = c_to, ot = o_to;
    while (c < ct && o < ot && same_unmatched(ct - 1, ot - 1)) set(--ct, --ot, true);
    match_forward(c, ct, o, ot);
    if (set_log_.size() > forward) return;
    take_back();
    match_forward(c, c_to, o, o_to);
  }

  // Takes back the matches of the log.
  void take_back() {
    for (const auto& [c, o] : set_log_) {
      match_[size_t(c)] = -1;
      in_order_[size_t(c)] = false;
      taken_[size_t(o)] = false;
    }
    set_log_.clear();
  }

  // Where two lines differ, a line whose text the other side lacks cannot match: when neither
  // can, the line was edited; else the next step is the one that leads over the next few lines
  // to the most lines alike (next_step).
  void match_forward(qsizetype c, qsizetype c_to, qsizetype o, qsizetype o_to) {
    while (c < c_to && o < o_to) {
      if (match_[size_t(c)] >= 0) {
        ++c;
        continue;
      }
      if (taken_[size_t(o)]) {
        ++o;
        continue;
      }
      if (same(c, o)) {
        set(c, o, true);
        ++c;
        ++o;
        continue;
      }
      const bool c_new = in_source_[size_t(cur_text(c))] == 0, o_gone = in_current_[size_t(src_text(o))] == 0;
      const Tstep step = c_new && o_gone ? Tstep::edited : next_step(c, c_to, o, o_to);
      c += step != Tstep::gone;
      o += step != Tstep::added;
    }
  }

  enum class Tstep { edited, gone, added };

  // From two lines that differ: the line edited, the source line gone, or the current line new,
  // whichever leads, over the next few lines of each side, to the most lines alike, and of those
  // to the fewest lines edited, gone or new (what follows the last lines alike is not counted).
  // With no line alike in reach, a line whose text the other side lacks is new or gone.
  Tstep next_step(qsizetype c, qsizetype c_to, qsizetype o, qsizetype o_to) const {
    constexpr int reach = 16;
    // A line alike outweighs every edit the stretch can hold.
    constexpr int alike = 2 * reach + 1;
    int32_t a[reach], b[reach];
    int na = 0, nb = 0;
    for (qsizetype i = c; i < c_to && na < reach; ++i)
      if (match_[size_t(i)] < 0) a[na++] = cur_text(i);
    for (qsizetype j = o; j < o_to && nb < reach; ++j)
      if (!taken_[size_t(j)]) b[nb++] = src_text(j);
    // score[i][j]: the best from the i-th and j-th lines on.
    int score[reach + 1][reach + 1];
    for (int i = na; i >= 0; --i)
      for (int j = nb; j >= 0; --j) {
        if (i == na || j == nb) {
          score[i][j] = 0;
          continue;
        }
        int best = std::max({0, score[i + 1][j + 1] - 1, score[i + 1][j] - 1, score[i][j + 1] - 1});
        if (a[i] == b[j]) best = std::max(best, alike + score[i + 1][j + 1]);
        score[i][j] = best;
      }
    const int edited = score[1][1], gone = score[0][1], added = score[1][0];
    if (std::max({edited, gone, added}) == 0) {
      if (in_source_[size_t(a[0])] == 0) return Tstep::added;
      if (in_current_[size_t(b[0])] == 0) return Tstep::gone;
      return Tstep::edited;
    }
    if (edited >= gone && edited >= added) return Tstep::edited;
    return gone >= added ? Tstep::gone : Tstep::added;
  }

  // A line still without a match whose text stands in the source (a copy, a line moved among
  // lines of its text) keeps the bytes of the line of that text nearest to where it would stand
  // after the last line matched before it.
  void match_copies() {
    qsizetype c0 = -1, o0 = -1;
    for (qsizetype c = 0; c < nc_; ++c) {
      const int32_t t = cur_text(c);
      if (match_[size_t(c)] >= 0) {
        c0 = c;
        o0 = match_[size_t(c)];
        continue;
      }
      if (!in_source_[size_t(t)]) continue;
      const qsizetype expected = o0 + (c - c0);
      const auto first = by_text_.begin() + first_line_[size_t(t)],
                 last = by_text_.begin() + first_line_[size_t(t) + 1];
      const auto after = std::lower_bound(first, last, expected);
      qsizetype best = -1;
      if (after != last) best = *after;
      if (after != first && (best < 0 || expected - *(after - 1) <= best - expected)) best = *(after - 1);
      if (src_.same(cur_[size_t(c)], best)) copies_.emplace_back(c, best);
    }
    // Set once all are found, so that a copy is placed by the lines matched in the steps before.
    for (const auto& [c, o] : copies_) match_[size_t(c)] = o;
  }

  // Between two lines matched in order, the current lines without a match were edited from the
  // source lines without one: in order when both sides have as many (lines edited in place), else
  // each from the most alike, when it has anything in common.
  void find_origins() {
    origin_.assign(size_t(nc_), -1);
    qsizetype c0 = -1, o0 = -1;
    for (qsizetype c1 = 0; c1 <= nc_; ++c1) {
      if (c1 < nc_ && !in_order_[size_t(c1)]) continue;
      const qsizetype o1 = c1 < nc_ ? match_[size_t(c1)] : no_;
      if (c1 - c0 > 1 && o1 - o0 > 1) find_origins(c0 + 1, c1, o0 + 1, o1);
      c0 = c1;
      o0 = o1;
    }
  }

  void find_origins(qsizetype c_from, qsizetype c_to, qsizetype o_from, qsizetype o_to) {
    std::vector<qsizetype>& edited = edited_;
    std::vector<qsizetype>& free = free_;
    edited.clear();
    free.clear();
    for (qsizetype c = c_from; c < c_to; ++c)
      if (match_[size_t(c)] < 0) edited.push_back(c);
    for (qsizetype o = o_from; o < o_to; ++o)
      if (!taken_[size_t(o)]) free.push_back(o);
    const qsizetype pairs = qsizetype(edited.size() * free.size());
    if (edited.size() == free.size() || pairs > 4096 || pairs > likeness_budget_) {
      for (size_t k = 0; k < edited.size() && k < free.size(); ++k) origin_[size_t(edited[k])] = free[k];
      return;
    }
    likeness_budget_ -= pairs;
    QList<QByteArray> texts;
    for (const qsizetype o : free) texts << src_.utf8(o);
    std::vector<bool> used(free.size(), false);
    for (const qsizetype c : edited) {
      qsizetype best = -1, best_likeness = 0;
      for (size_t k = 0; k < free.size(); ++k)
        if (const qsizetype l = likeness(cur_[size_t(c)], texts[qsizetype(k)]); !used[k] && l > best_likeness) {
          best = qsizetype(k);
          best_likeness = l;
        }
      if (best < 0) continue;
      used[size_t(best)] = true;
      origin_[size_t(c)] = free[size_t(best)];
    }
  }

  // How alike two lines are: the length of their common start and end.
  static qsizetype likeness(QByteArrayView a, QByteArrayView b) {
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    return head + tail;
  }

  const std::vector<QByteArrayView>& cur_;
  const TSourceLines& src_;
  TProgressSteps& steps_;
  const qsizetype nc_, no_;
  std::vector<qsizetype> match_, origin_;
  std::vector<char> in_order_, taken_;
  std::vector<int32_t> cur_text_, src_text_;       // the text number of each of those lines
  std::vector<qsizetype> in_current_, in_source_;  // per text, its lines on each side
  std::vector<qsizetype> first_line_, by_text_;    // the source lines of text t: by_text_[first_line_[t] ...]
  std::vector<qsizetype> edited_, free_;           // of one stretch between lines matched in order
  std::vector<std::pair<qsizetype, qsizetype>> copies_;
  // The matches that match_in_order set, as they were set.
  std::vector<std::pair<qsizetype, qsizetype>> set_log_;
  bool logging_ = false;
  // Pairs of lines compared for likeness, over the whole save.
  qsizetype likeness_budget_ = qsizetype(1) << 20;
};
}  // namespace

bool TSourceLines::same(QByteArrayView text, qsizetype o) const {
  const TTextSource::Tline& l = line(o);
  if (l.latin1) return latin1_reads_as(bytes_ + l.start, l.length, text);
  return text.size() == l.length &&
         (l.length == 0 || std::memcmp(text.data(), bytes_ + l.start, size_t(l.length)) == 0);
}

QByteArray TSourceLines::utf8(qsizetype o) const {
  return line(o).latin1 ? QString::fromLatin1(bytes(o)).toUtf8() : bytes(o).toByteArray();
}

TLineMatches match_lines(const std::vector<QByteArrayView>& lines, const TSourceLines& source, TProgressSteps& steps) {
  Tline_matcher matcher(lines, source, steps);
  return {std::move(matcher.match()), std::move(matcher.origin())};
}
