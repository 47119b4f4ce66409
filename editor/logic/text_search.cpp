#include "text_search.h"

#include <QStringList>

namespace {

bool word_char(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

bool whole_word_at(const QString& text, int at, int length) {
  if (at > 0 && word_char(text[at - 1])) return false;
  const int end = at + length;
  return !(end < text.size() && word_char(text[end]));
}

}  // namespace

int find_occurrence(const QString& text, const QString& pattern, int scope_start, int scope_end, int from,
                    const TSearchOptions& o) {
  const int n = int(pattern.size());
  if (n == 0) return -1;
  scope_start = qBound(0, scope_start, int(text.size()));
  scope_end = qBound(scope_start, scope_end, int(text.size()));
  const Qt::CaseSensitivity cs = o.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const auto matches = [&](int at) {
    return QStringView(text).mid(at, n).compare(pattern, cs) == 0 && (!o.WholeWords || whole_word_at(text, at, n));
  };
  if (o.Backwards) {
    for (int at = qMin(from, scope_end) - n; at >= scope_start; --at)
      if (matches(at)) return at;
  } else {
    for (int at = qMax(from, scope_start); at + n <= scope_end; ++at)
      if (matches(at)) return at;
  }
  return -1;
}

namespace {

// "Yes to all" from the occurrence at `at` on: every later occurrence is found as the one-by-one
// run would find it in the text it has changed, but the new text is built in one pass and handed
// to the target as one replacement, so the run costs one copy of the text, not one per
// occurrence. Only the neighbour on the replaced side of a match differs from the old text; it
// is taken from the new text for the whole-word test. Returns the occurrences replaced.
int replace_remaining(QString& text, const QString& pattern, const QString& replacement, int at, int scope_start,
                      int scope_end, const TSearchOptions& o, ISearchTarget& target) {
  const int n = int(pattern.size());
  const int r = int(replacement.size());
  const Qt::CaseSensitivity cs = o.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const QStringView view(text);
  const auto same = [&](int i) { return view.mid(i, n).compare(pattern, cs) == 0; };
  int count = 0;
  if (!o.Backwards) {
    QString out;  // new text of [at, copied)
    int copied = at;
    const auto before = [&](int i) -> QChar {  // the character before i in the new text
      if (i > copied) return text[i - 1];
      if (!out.isEmpty()) return out.back();
      return at > 0 ? text[at - 1] : QChar();
    };
    for (int i = at; i >= 0;) {
      out.append(view.mid(copied, i - copied));
      out.append(replacement);
      copied = i + n;
      ++count;
      i = -1;
      for (int j = copied; j + n <= scope_end; ++j) {
        if (!same(j)) continue;
        if (o.WholeWords) {
          const QChar b = before(j);
          if ((!b.isNull() && word_char(b)) || (j + n < text.size() && word_char(text[j + n]))) continue;
        }
        i = j;
        break;
      }
    }
    target.ReplaceRange(at, copied - at, out);
    text.replace(at, copied - at, out);
    target.Select(at + int(out.size()) - r, at + int(out.size()));
    return count;
  }
  // Backwards: the text before each match is as it was; its right neighbour is new.
  QStringList pieces;  // the new text of [last, end), in reverse order
  const int end = at + n;
  int last = end;      // old start of what has been rebuilt
  QString first_new;   // first character of the rebuilt text, as a string (empty: none yet)
  for (int i = at; i >= 0;) {
    pieces.append(view.mid(i + n, last - (i + n)).toString());
    pieces.append(replacement);
    if (!replacement.isEmpty()) first_new = replacement.left(1);
    else if (last > i + n) first_new = text.mid(i + n, 1);
    last = i;
    ++count;
    i = -1;
    for (int j = last - n; j >= scope_start; --j) {
      if (!same(j)) continue;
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
  target.ReplaceRange(last, end - last, out);
  text.replace(last, end - last, out);
  target.Select(last, last + r);
  return count;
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
    const TReplaceAnswer answer =
        QStringView(text).mid(at, n) == replacement ? TReplaceAnswer::No : target.Confirm(at, n);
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
