#include "line_utils.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

QString trim_left_blanks(const QString& s) { return line_view::text(line_view::trim(line_view::of(s), true, false)); }

QString trim_right_blanks(const QString& s) { return line_view::text(line_view::trim(line_view::of(s), false, true)); }

QString trim_blanks(const QString& s) { return line_view::text(line_view::trim(line_view::of(s))); }

QString strip_line_comment_keep_case(const QString& line) {
  QString s = line;
  for (QChar& c : s)
    if (c.unicode() >= 9 && c.unicode() <= 13) c = QLatin1Char(' ');
  return line_view::text(line_view::strip_comment(line_view::of(s)));
}

QString StripLineComment(const QString& line) { return strip_line_comment_keep_case(line).toLower(); }

namespace {

// Sort class of a character: blanks and controls, symbols, digits, letters.
constexpr int char_class(char32_t c) {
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

namespace {

// Rank of each ASCII character in the sort order: by class, then by code.
constexpr std::array<unsigned char, 128> ascii_ranks() {
  std::array<unsigned char, 128> rank{};
  int next = 0;
  for (int cls = 0; cls < 4; ++cls)
    for (int c = 0; c < 128; ++c)
      if (char_class(char32_t(c)) == cls) rank[size_t(c)] = (unsigned char)(next++);
  return rank;
}
constexpr std::array<unsigned char, 128> ascii_rank = ascii_ranks();

// A text's sort key as bytes that order plainly as compare_keys orders the texts: an ASCII
// character becomes its rank (below 128), any other code point its UTF-8 bytes, which come after
// every rank and order among themselves by code point.
void append_sort_key(std::string& keys, const QString& s) {
  // ASCII, the usual case, lower-cases by itself; anything else as toLower has it.
  const size_t start = keys.size();
  keys.resize(start + size_t(s.size()));
  char* out = keys.data() + start;
  for (const QChar c : s) {
    char16_t u = c.unicode();
    if (u >= 0x80) {
      keys.resize(start);
      break;
    }
    if (u >= 'A' && u <= 'Z') u += 32;
    *out++ = char(ascii_rank[u]);
  }
  if (keys.size() > start) return;
  const QString lower = sort_key(s);
  const QStringView v = lower;
  for (qsizetype i = 0; i < v.size(); ++i) {
    const char16_t u = v[i].unicode();
    if (u < 0x80) {
      keys += char(ascii_rank[u]);
      continue;
    }
    const char32_t c = code_point_at(v, i);
    if (c < 0x800) {
      keys += char(0xC0 | (c >> 6));
    } else {
      if (c < 0x10000) {
        keys += char(0xE0 | (c >> 12));
      } else {
        keys += char(0xF0 | (c >> 18));
        keys += char(0x80 | ((c >> 12) & 0x3F));
      }
      keys += char(0x80 | ((c >> 6) & 0x3F));
    }
    keys += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

void sort_unique_keep_first(QStringList& list) {
  // All keys are made once, into one buffer, and compared as plain bytes.
  std::string keys;
  struct Tkey {
    size_t offset, length;
    qsizetype index;
  };
  std::vector<Tkey> order;
  order.reserve(size_t(list.size()));
  for (qsizetype i = 0; i < list.size(); ++i) {
    const size_t offset = keys.size();
    append_sort_key(keys, list[i]);
    order.push_back({offset, keys.size() - offset, i});
  }
  const std::string_view all = keys;
  const auto key = [all](const Tkey& k) { return all.substr(k.offset, k.length); };
  std::stable_sort(order.begin(), order.end(), [&](const Tkey& a, const Tkey& b) { return key(a) < key(b); });
  QStringList out;
  out.reserve(list.size());
  for (size_t i = 0; i < order.size(); ++i)
    if (i == 0 || key(order[i - 1]) != key(order[i])) out.push_back(list[order[i].index]);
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
