#include "text_search.h"

#include <QByteArrayView>
#include <QStringList>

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
  if (backwards) {
    for (at = qMin(at, last); at >= 0; --at)
      if (folded(units[at]) == first && same(at)) return at;
  } else {
    for (at = qMax(at, 0); at <= last; ++at)
      if (folded(units[at]) == first && same(at)) return at;
  }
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
    QString out;  // new text of [at, copied)
    int copied = at;
    const auto before = [&](int i) -> QChar {  // the character before i in the new text
      if (i > copied) return text[i - 1];
      if (!out.isEmpty()) return out.back();
      return at > 0 ? text[at - 1] : QChar();
    };
    for (int i = at; i >= 0;) {
      hits.append(i);
      out.append(view.mid(copied, i - copied));
      out.append(replacement);
      copied = i + n;
      int j = copied;
      for (i = -1; (j = next_match(view, pattern, j, scope_end, false, cs)) >= 0; ++j) {
        if (o.WholeWords) {
          const QChar b = before(j);
          if ((!b.isNull() && word_char(b)) || (j + n < text.size() && word_char(text[j + n]))) continue;
        }
        i = j;
        break;
      }
    }
    target.ReplaceEach(hits, n, replacement);
    text.replace(at, copied - at, out);
    target.Select(at + int(out.size()) - r, at + int(out.size()));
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
    text.replace(at, n, replacement);
    target.ReplaceRange(at, n, replacement);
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
  // One byte a unit, and what a character beyond ASCII adds.
  qsizetype length = text.size();
  const char16_t* u = text.utf16();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = u[i];
    if (c < 0x80) continue;
    if (c < 0x800) length += 1;
    else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(u[i + 1])) length += 2, ++i;
    else if (!QChar::isSurrogate(c)) length += 2;  // a lone surrogate is written as "?"
  }
  return length;
}
