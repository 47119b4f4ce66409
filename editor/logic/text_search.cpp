#include "text_search.h"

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
  bool prompt = true;
  int last_start = -1, last_end = -1;
  for (;;) {
    const int at = find_occurrence(text, pattern, scope_start, scope_end, from, o);
    if (at < 0) break;
    ++found;
    const int n = int(pattern.size());
    if (!o.Replace) {
      target.Select(at, at + n);
      break;
    }
    TReplaceAnswer answer = TReplaceAnswer::Yes;
    if (prompt) {
      target.Select(at, at + n);
      // Replacing a text by itself changes nothing: no question.
      if (QStringView(text).mid(at, n) == replacement) answer = TReplaceAnswer::No;
      else answer = target.Confirm(at, n);
    }
    if (answer == TReplaceAnswer::Cancel) break;
    if (answer == TReplaceAnswer::YesToAll) prompt = false;
    if (answer == TReplaceAnswer::No) {
      from = o.Backwards ? at : at + n;
      continue;
    }
    text.replace(at, n, replacement);
    target.ReplaceRange(at, n, replacement);
    const int r = int(replacement.size());
    scope_end += r - n;
    from = o.Backwards ? at : at + r;
    // Without questions the selection moves once, to the last one replaced:
    // selecting each one would scroll the control thousands of times.
    last_start = at;
    last_end = at + r;
    if (prompt) target.Select(at, at + r);
  }
  if (!prompt && last_start >= 0) target.Select(last_start, last_end);
  return found;
}
