#include "line_utils.h"

#include <algorithm>
#include <utility>
#include <vector>

QString trim_left_blanks(const QString& s) {
  int b = 0;
  while (b < s.size() && s.at(b).unicode() <= ' ') ++b;
  return s.mid(b);
}

QString trim_right_blanks(const QString& s) {
  int e = int(s.size());
  while (e > 0 && s.at(e - 1).unicode() <= ' ') --e;
  return s.left(e);
}

QString trim_blanks(const QString& s) { return trim_left_blanks(trim_right_blanks(s)); }

QString strip_line_comment_keep_case(const QString& line) {
  QString s = line;
  for (QChar& c : s)
    if (c.unicode() >= 9 && c.unicode() <= 13) c = QLatin1Char(' ');
  int cut = s.indexOf(QLatin1Char(';'));
  if (cut >= 0) s.truncate(cut);
  cut = s.indexOf(QLatin1String("-- "));
  if (cut >= 0) s.truncate(cut);
  return trim_blanks(s);
}

QString StripLineComment(const QString& line) { return strip_line_comment_keep_case(line).toLower(); }

namespace {

// Sort class of a character: blanks and controls, symbols, digits, letters.
int char_class(char32_t c) {
  if (c <= ' ') return 0;
  if (c >= '0' && c <= '9') return 2;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return 3;
  if (c < 128) return 1;
  return 4;  // beyond ASCII: after the letters, by code
}

}  // namespace

namespace {

// Lower-cased texts compared by code point: UTF-16 units order as code points except where
// a surrogate pair meets a unit above it, so pairs are decoded.
char32_t code_point_at(QStringView s, qsizetype& i) {
  const char16_t u = s[i].unicode();
  if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode()))
    return QChar::surrogateToUcs4(u, s[++i].unicode());
  return QChar::isSurrogate(u) ? char32_t(QChar::ReplacementCharacter) : char32_t(u);
}

int compare_keys(QStringView a, QStringView b) {
  qsizetype i = 0, j = 0;
  for (; i < a.size() && j < b.size(); ++i, ++j) {
    if (a[i] == b[j] && !a[i].isSurrogate()) continue;
    const char32_t x = code_point_at(a, i), y = code_point_at(b, j);
    if (x == y) continue;
    const int cx = char_class(x), cy = char_class(y);
    if (cx != cy) return cx < cy ? -1 : 1;
    return x < y ? -1 : 1;
  }
  if (i == a.size() && j == b.size()) return 0;
  return i == a.size() ? -1 : 1;
}

// A lower-case text is its own key and is shared, not copied.
QString sort_key(const QString& s) { return s.toLower(); }

}  // namespace

int compare_text_nocase(const QString& a, const QString& b) { return compare_keys(sort_key(a), sort_key(b)); }

void sort_unique_keep_first(QStringList& list) {
  // Each key is made once, not at every comparison.
  std::vector<std::pair<QString, qsizetype>> keyed;
  keyed.reserve(size_t(list.size()));
  for (qsizetype i = 0; i < list.size(); ++i) keyed.emplace_back(sort_key(list[i]), i);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return compare_keys(a.first, b.first) < 0; });
  QStringList out;
  out.reserve(list.size());
  const QString* last = nullptr;
  for (const auto& [key, index] : keyed) {
    if (last && compare_keys(*last, key) == 0) continue;
    out.push_back(list[index]);
    last = &key;
  }
  list = out;
}

void SortUniqueStrings(QStringList& list) {
  QStringList r;
  r.reserve(list.size());
  for (const QString& s : list) {
    const QString t = trim_blanks(s);
    if (!t.isEmpty()) r.push_back(t);
  }
  sort_unique_keep_first(r);
  list = r;
}

void add_sorted_unique(QStringList& list, const QString& s) {
  auto it = std::lower_bound(list.begin(), list.end(), s,
                             [](const QString& a, const QString& b) { return compare_text_nocase(a, b) < 0; });
  if (it != list.end() && compare_text_nocase(*it, s) == 0) return;
  list.insert(it, s);
}

QStringList split_lines(const QString& text) {
  QStringList lines;
  int start = 0;
  const int n = int(text.size());
  for (int i = 0; i < n; ++i) {
    const ushort u = text.at(i).unicode();
    if (u == '\n' || u == '\r') {
      lines.push_back(text.mid(start, i - start));
      if (u == '\r' && i + 1 < n && text.at(i + 1).unicode() == '\n') ++i;
      start = i + 1;
    }
  }
  lines.push_back(text.mid(start));
  return lines;
}
