#pragma once
// Line and list helpers shared by the code explorer, completion and include
// resolution.

#include <QString>
#include <QStringList>

#include <string_view>
#include <type_traits>

// Views of a line's text, as the scans read it: the 16-bit units of a QString, or the bytes of a
// line that is all ASCII. Words looked for are ASCII, compared unit by unit.
namespace line_view {

template <class Char>
using Tview = std::basic_string_view<Char>;

inline Tview<char16_t> of(const QString& s) { return {reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())}; }

// A short ASCII word in the units of the text it is looked for in.
template <class Char>
class Tword {
public:
  explicit Tword(std::string_view word) : size_(word.size() < 16 ? word.size() : 16) {
    for (size_t i = 0; i < size_; ++i) units_[i] = Char(word[i]);
  }
  operator Tview<Char>() const { return {units_, size_}; }

private:
  Char units_[16]{};
  size_t size_;
};

// The word in units of Char; bytes are taken as they are.
template <class Char>
auto units(std::string_view word) {
  if constexpr (std::is_same_v<Char, char>) return word;
  else return Tword<Char>(word);
}

template <class Char>
size_t find(Tview<Char> s, std::string_view word) {
  return s.find(units<Char>(word));
}

template <class Char>
size_t rfind(Tview<Char> s, std::string_view word) {
  return s.rfind(units<Char>(word));
}

// The part before the first word, or all of it.
template <class Char>
Tview<Char> cut_at(Tview<Char> s, std::string_view word) {
  return s.substr(0, find(s, word));
}

// Every character up to U+0020 goes at the chosen ends.
template <class Char>
Tview<Char> trim(Tview<Char> s, bool left = true, bool right = true) {
  const auto blank = [](Char c) { return std::make_unsigned_t<Char>(c) <= ' '; };
  if (left)
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  if (right)
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// After the control characters 9 to 13 became blanks: cut before the first ";", then before the
// first "-- ", trimmed.
template <class Char>
Tview<Char> strip_comment(Tview<Char> s) {
  return trim(cut_at(cut_at(s, ";"), "-- "));
}

// The include of a lower-cased line as the JAL compiler reads it: the word "include" outside
// strings ("..." with backslash escapes, to the line's end when unclosed) and comments ("--" or
// ";" outside strings), not the end of a longer name, followed by white space (any unit up to
// U+0020); the name after that white space up to the next, or up to a comment. False when the
// line has no include; the name may be empty (nothing after the word).
template <class Char>
bool include_name(Tview<Char> lowered, Tview<Char>& name) {
  const auto word = units<Char>("include");
  const Tview<Char> w = word;
  if (lowered.find(w) == Tview<Char>::npos) return false;
  const auto blank = [](Char c) { return std::make_unsigned_t<Char>(c) <= ' '; };
  const auto name_unit = [](Char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
  const auto comment_at = [&](size_t i) {
    return lowered[i] == ';' || (lowered[i] == '-' && i + 1 < lowered.size() && lowered[i + 1] == '-');
  };
  bool in_string = false;
  for (size_t i = 0; i < lowered.size(); ++i) {
    const Char c = lowered[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (comment_at(i)) {
      return false;
    } else if (c == 'i' && lowered.substr(i, w.size()) == w && (i == 0 || !name_unit(lowered[i - 1])) &&
               i + w.size() < lowered.size() && blank(lowered[i + w.size()])) {
      size_t start = i + w.size();
      while (start < lowered.size() && blank(lowered[start])) ++start;
      size_t end = start;
      while (end < lowered.size() && !blank(lowered[end]) && !comment_at(end)) ++end;
      name = lowered.substr(start, end - start);
      return true;
    }
  }
  return false;
}

inline QString text(Tview<char16_t> s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
}
inline QString text(Tview<char> s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

}  // namespace line_view

// Delphi-style trim: every character up to U+0020 goes at both ends.
QString trim_blanks(const QString& s);
QString trim_left_blanks(const QString& s);
QString trim_right_blanks(const QString& s);

// Characters 9 to 13 become blanks; the text is cut before the first ";" and
// then before the first "-- "; the rest is trimmed, keeping its case.
QString strip_line_comment_keep_case(const QString& line);
// The same, lower-cased.
QString StripLineComment(const QString& line);

// Order of the editor's sorted lists: without regard to case, and, as the
// Windows string sort has it, blanks and symbols before digits before letters.
int compare_text_nocase(const QString& a, const QString& b);

// In place: trims every line, drops empty ones, sorts with
// compare_text_nocase and keeps one of each group that compares equal.
void SortUniqueStrings(QStringList& list);

// In place: sorts with compare_text_nocase and keeps the first of each group that compares
// equal; the list that add_sorted_unique builds from the same entries in the same order.
void sort_unique_keep_first(QStringList& list);

// Adds s to a list kept sorted by compare_text_nocase unless an equal entry
// is present (a sorted string list that ignores duplicates).
void add_sorted_unique(QStringList& list, const QString& s);

// Splits a text at CR LF, LF and CR, as the editing control splits lines.
// A text ending in a line end gives a last empty line.
QStringList split_lines(const QString& text);
