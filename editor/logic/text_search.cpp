#include "text_search.h"

#include <QByteArrayView>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool word_char(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

bool whole_word_at(const QString& text, int at, int length) {
  if (at > 0 && word_char(text[at - 1])) return false;
  const int end = at + length;
  return !(end < text.size() && word_char(text[end]));
}

// A text unit as the case-blind comparison folds the first unit of a text.
char16_t folded(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
  return QChar::toCaseFolded(c);
}

// Eight units at a time where the processor has 128-bit integer operations (every x86-64 has).
#if defined(__SSE2__)
__m128i load_units(const char16_t* u) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(u)); }
__m128i units_of(char16_t c) { return _mm_set1_epi16(short(c)); }
// A bit a unit (bit 2k for unit k), set where the comparison holds.
unsigned unit_bits(__m128i comparison) { return unsigned(_mm_movemask_epi8(comparison)) & 0x5555; }
#endif

// Whether the units at t equal the pattern without regard to case, as QStringView::compare sees
// it, from the pattern's units folded; a surrogate is left to that comparison, which folds a pair.
bool equal_folded(const char16_t* t, const QString& pattern, const char16_t* folded_pattern) {
  const int n = int(pattern.size());
  for (int k = 0; k < n; ++k) {
    const char16_t c = t[k];
    if (QChar::isSurrogate(c)) return QStringView(t, n).compare(pattern, Qt::CaseInsensitive) == 0;
    if (folded(c) != folded_pattern[k]) return false;
  }
  return true;
}

// The match nearest to `at` within text[0, scope_end): forwards the first one starting at or
// after `at`, backwards the last one starting at or before it; -1 when there is none. A match is
// what QStringView::compare calls equal; only where the first units agree is it asked.
int next_match(QStringView text, const QString& pattern, int at, int scope_end, bool backwards,
               Qt::CaseSensitivity cs) {
  const int n = int(pattern.size());
  const int last = scope_end - n;
  const auto same = [&](int i) { return text.mid(i, n).compare(pattern, cs) == 0; };
  if (cs == Qt::CaseSensitive) {
    const QChar first = pattern[0];
    const QStringView scope = text.left(scope_end);
    if (backwards) {
      for (at = qMin(at, last); at >= 0; --at)
        if ((at = int(scope.lastIndexOf(first, at))) < 0 || same(at)) return at;
    } else {
      for (at = qMax(at, 0); at <= last; ++at) {
        if ((at = int(scope.indexOf(first, at))) < 0 || at > last) return -1;
        if (same(at)) return at;
      }
    }
    return -1;
  }
  const char16_t first = folded(pattern[0].unicode());
  const char16_t* units = text.utf16();
  // The pattern folded once; with a surrogate in it, each candidate goes to the full comparison.
  QVarLengthArray<char16_t, 32> folded_pattern(n);
  bool plain = true;
  for (int k = 0; k < n; ++k) {
    const char16_t c = pattern[k].unicode();
    plain = plain && !QChar::isSurrogate(c);
    folded_pattern[k] = folded(c);
  }
  const auto same_folded = [&](int i) {
    return plain ? equal_folded(units + i, pattern, folded_pattern.constData()) : same(i);
  };
  if (backwards) {
    for (at = qMin(at, last); at >= 0; --at)
      if (folded(units[at]) == first && same_folded(at)) return at;
    return -1;
  }
  // The fold of the last unit beyond ASCII looked at: a text holds few such characters, again and
  // again.
  char16_t beyond = 0, beyond_folded = 0;
  const auto maybe = [&](int i) {
    const char16_t c = units[i];
    if (c < 0x80) return (c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) == first;
    if (c != beyond) beyond = c, beyond_folded = QChar::toCaseFolded(c);
    return beyond_folded == first;
  };
  at = qMax(at, 0);
#if defined(__SSE2__)
  // Only a unit beyond ASCII, or an ASCII one that is the first unit (in either case where it is a
  // letter), is looked at one by one; most blocks of a text hold neither.
  const __m128i want = units_of(first), case_bit = units_of(first >= u'a' && first <= u'z' ? 0x20 : 0),
                ascii_bits = units_of(0xFF80), zero = _mm_setzero_si128();
  for (; at + 8 <= last + 1; at += 8) {
    const __m128i v = load_units(units + at);
    const __m128i wanted = _mm_cmpeq_epi16(_mm_or_si128(v, case_bit), want);
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, ascii_bits), zero);
    for (unsigned bits = unit_bits(_mm_andnot_si128(wanted, ascii)) ^ 0x5555; bits; bits &= bits - 1) {
      const int k = std::countr_zero(bits) / 2;
      if (maybe(at + k) && same_folded(at + k)) return at + k;
    }
  }
#endif
  for (; at <= last; ++at)
    if (maybe(at) && same_folded(at)) return at;
  return -1;
}

}  // namespace

int find_occurrence(const QString& text, const QString& pattern, int scope_start, int scope_end, int from,
                    const TSearchOptions& o) {
  const int n = int(pattern.size());
  if (n == 0) return -1;
  scope_start = qBound(0, scope_start, int(text.size()));
  scope_end = qBound(scope_start, scope_end, int(text.size()));
  const Qt::CaseSensitivity cs = o.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  int at = o.Backwards ? qMin(from, scope_end) - n : qMax(from, scope_start);
  while (at >= scope_start) {
    at = next_match(text, pattern, at, scope_end, o.Backwards, cs);
    if (at < scope_start) return -1;
    if (!o.WholeWords || whole_word_at(text, at, n)) return at;
    at += o.Backwards ? -1 : 1;
  }
  return -1;
}

namespace {

// "Yes to all" from the occurrence at `at` on: every later occurrence is found as the one-by-one
// run would find it in the text it has changed, and all are handed to the target at once, with
// the new text built in one pass: the run costs one copy of the text, not one per occurrence.
// Only the neighbour on the replaced side of a match differs from the old text; it is taken
// from the new text for the whole-word test. Returns the occurrences replaced.
int replace_remaining(QString& text, const QString& pattern, const QString& replacement, int at, int scope_start,
                      int scope_end, const TSearchOptions& o, ISearchTarget& target) {
  const int n = int(pattern.size());
  const int r = int(replacement.size());
  const Qt::CaseSensitivity cs = o.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const QStringView view(text);
  QList<int> hits;
  if (!o.Backwards) {
    int copied = at;  // the old text before copied is done
    // The last character of the new text up to copied (none: there is none).
    QChar last_new = at > 0 ? text[at - 1] : QChar();
    for (int i = at; i >= 0;) {
      hits.append(i);
      if (r > 0) last_new = replacement.back();
      else if (i > copied) last_new = text[i - 1];
      copied = i + n;
      int j = copied;
      for (i = -1; (j = next_match(view, pattern, j, scope_end, false, cs)) >= 0; ++j) {
        if (o.WholeWords) {
          const QChar b = j > copied ? text[j - 1] : last_new;
          if ((!b.isNull() && word_char(b)) || (j + n < text.size() && word_char(text[j + n]))) continue;
        }
        i = j;
        break;
      }
    }
    target.ReplaceEach(hits, n, replacement);
    // The new text of [at, copied) in one piece.
    const qsizetype new_length = qsizetype(copied - at) + hits.size() * (r - n);
    QString out(new_length, Qt::Uninitialized);
    QChar* to = out.data();
    int from = at;
    for (const int hit : hits) {
      to = std::copy(text.constData() + from, text.constData() + hit, to);
      to = std::copy(replacement.constData(), replacement.constData() + r, to);
      from = hit + n;
    }
    text.replace(at, copied - at, out);
    target.Select(at + int(new_length) - r, at + int(new_length));
    return int(hits.size());
  }
  // Backwards: the text before each match is as it was; its right neighbour is new.
  QStringList pieces;  // the new text of [last, end), in reverse order
  const int end = at + n;
  int last = end;     // old start of what has been rebuilt
  QString first_new;  // first character of the rebuilt text, as a string (empty: none yet)
  for (int i = at; i >= 0;) {
    hits.prepend(i);
    pieces.append(view.mid(i + n, last - (i + n)).toString());
    pieces.append(replacement);
    if (!replacement.isEmpty()) first_new = replacement.left(1);
    else if (last > i + n) first_new = text.mid(i + n, 1);
    last = i;
    int j = last - n;
    for (i = -1; j >= scope_start && (j = next_match(view, pattern, j, last, true, cs)) >= scope_start; --j) {
      if (o.WholeWords) {
        QChar after;
        if (j + n < last) after = text[j + n];
        else if (!first_new.isEmpty()) after = first_new[0];
        else if (end < text.size()) after = text[end];
        if ((j > 0 && word_char(text[j - 1])) || (!after.isNull() && word_char(after))) continue;
      }
      i = j;
      break;
    }
  }
  QString out;
  for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) out.append(*it);
  target.ReplaceEach(hits, n, replacement);
  text.replace(last, end - last, out);
  target.Select(last, last + r);
  return int(hits.size());
}

}  // namespace

int run_search(QString& text, const QString& pattern, const QString& replacement, int sel_start, int sel_end,
               const TSearchOptions& o, ISearchTarget& target) {
  if (pattern.isEmpty()) return 0;
  int scope_start = 0;
  int scope_end = int(text.size());
  if (o.SelectedOnly && sel_start != sel_end) {
    scope_start = qMin(sel_start, sel_end);
    scope_end = qMax(sel_start, sel_end);
  }
  int from;
  if (o.EntireScope || (o.SelectedOnly && sel_start != sel_end)) from = o.Backwards ? scope_end : scope_start;
  else from = o.Backwards ? qMin(sel_start, sel_end) : qMax(sel_start, sel_end);

  int found = 0;
  for (;;) {
    const int at = find_occurrence(text, pattern, scope_start, scope_end, from, o);
    if (at < 0) break;
    const int n = int(pattern.size());
    target.Select(at, at + n);
    if (!o.Replace) return found + 1;
    // Replacing a text by itself changes nothing: no question.
    const TReplaceAnswer answer = QStringView(text).mid(at, n) == replacement ? TReplaceAnswer::No
                                                                              : target.Confirm(at, n);
    if (answer == TReplaceAnswer::Cancel) return found + 1;
    if (answer == TReplaceAnswer::YesToAll)
      return found + replace_remaining(text, pattern, replacement, at, scope_start, scope_end, o, target);
    ++found;
    if (answer == TReplaceAnswer::No) {
      from = o.Backwards ? at : at + n;
      continue;
    }
    target.ReplaceRange(at, n, replacement);
    text.replace(at, n, replacement);
    const int r = int(replacement.size());
    scope_end += r - n;
    from = o.Backwards ? at : at + r;
    target.Select(at, at + r);
  }
  return found;
}

int utf16_length_of_utf8(const char* text, qsizetype bytes) {
  const QByteArrayView utf8(text, bytes);
  if (!utf8.isValidUtf8()) return int(QString::fromUtf8(utf8).size());
  // Every character starts with a byte that is no continuation byte; one of four bytes is two
  // UTF-16 units.
  int length = 0;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) ++length;
    if (b >= 0xF0) ++length;
  }
  return length;
}

qsizetype utf8_length(QStringView text) {
  // One byte a unit, one more from U+0080 and two more from U+0800; a block of eight with a
  // surrogate is counted unit by unit, a pair as four bytes and a lone one as "?".
  const char16_t* u = text.utf16();
  const qsizetype n = text.size();
  qsizetype length = n;
  qsizetype i = 0;
  const auto one_by_one = [&](qsizetype stop) {
    for (; i < stop; ++i) {
      const char16_t c = u[i];
      if (c < 0x80) continue;
      if (c < 0x800) length += 1;
      else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) length += 2, ++i;
      else if (!QChar::isSurrogate(c)) length += 2;  // a lone surrogate is written as "?"
    }
  };
#if defined(__SSE2__)
  // The bytes beyond one a unit add up in eight lanes, which are summed before they can overflow.
  const __m128i ascii_bits = units_of(0xFF80), high_bits = units_of(0xF800), surrogate = units_of(0xD800),
                zero = _mm_setzero_si128();
  const auto sum = [](__m128i lanes) {
    const __m128i pairs = _mm_madd_epi16(lanes, _mm_set1_epi16(1));
    const __m128i two = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, _MM_SHUFFLE(1, 0, 3, 2)));
    return qsizetype(_mm_cvtsi128_si32(_mm_add_epi32(two, _mm_shuffle_epi32(two, _MM_SHUFFLE(2, 3, 0, 1)))));
  };
  __m128i more = zero;
  int blocks = 0;
  while (i + 8 <= n) {
    const __m128i v = load_units(u + i);
    const __m128i high = _mm_and_si128(v, high_bits);
    if (unit_bits(_mm_cmpeq_epi16(high, surrogate))) {
      one_by_one(i + 8);
      continue;
    }
    // Two a unit, less one where it is ASCII and one where it is below U+0800 (a comparison gives
    // -1 where it holds).
    more = _mm_add_epi16(more, _mm_add_epi16(_mm_cmpeq_epi16(_mm_and_si128(v, ascii_bits), zero),
                                             _mm_cmpeq_epi16(high, zero)));
    more = _mm_add_epi16(more, units_of(2));
    i += 8;
    if (++blocks == 8192) {
      length += sum(more);
      more = zero;
      blocks = 0;
    }
  }
  length += sum(more);
#endif
  one_by_one(n);
  return length;
}
