#include "explorer_scan.h"

#include "line_utils.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::string_view procedure_word = "procedure ", function_word = "function ", const_word = "const ",
                           var_word = "var ";

QString latin1(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

}  // namespace

QString declaration_prefix(TExplorerRoot root) {
  switch (root) {
    case erProcedures: return latin1(procedure_word);
    case erFunctions: return latin1(function_word);
    case erConstants: return latin1(const_word);
    case erVariables: return latin1(var_word);
    default: return {};
  }
}

namespace {

using line_view::Tview;

// One line's entry of each group, found in the line in lower case (includes, which cut their own
// comments) or in the stripped line (the others); false when the line gives none.

template <class Char>
bool include_entry(Tview<Char> lowered, Tview<Char>& entry) {
  return line_view::include_name(lowered, entry);
}

// Procedures and functions: the head up to and with the blank of the last " is", else the name
// before "(", else up to and with the last ")".
template <class Char>
bool head_entry(Tview<Char> stripped, std::string_view word, bool trim_both, Tview<Char>& entry) {
  const size_t at = line_view::find(stripped, word);
  if (at == Tview<Char>::npos) return false;
  Tview<Char> t = stripped.substr(at + word.size());
  if (const size_t is = line_view::rfind(t, " is"); is != Tview<Char>::npos) {
    entry = t.substr(0, is + 1);
  } else if (line_view::find(t, ")") == Tview<Char>::npos) {
    entry = line_view::trim(line_view::cut_at(t, "("), true, trim_both);
    if (entry.empty()) return false;
  } else {
    entry = t.substr(0, line_view::rfind(t, ")") + 1);
  }
  return true;
}

// Constants and variables: the text after the word, up to a first "= ".
template <class Char>
bool declaration_entry(Tview<Char> stripped, std::string_view word, Tview<Char>& entry) {
  const size_t at = line_view::find(stripped, word);
  if (at == Tview<Char>::npos) return false;
  entry = line_view::cut_at(stripped.substr(at + word.size()), "= ");
  return true;
}

template <class Char>
bool group_entry(TExplorerRoot root, Tview<Char> lowered, Tview<Char> stripped, Tview<Char>& entry) {
  switch (root) {
    case erIncludes: return include_entry(lowered, entry);
    case erProcedures: return head_entry(stripped, procedure_word, false, entry);
    case erFunctions: return head_entry(stripped, function_word, true, entry);
    case erConstants: return declaration_entry(stripped, const_word, entry);
    case erVariables: return declaration_entry(stripped, var_word, entry);
    default: return false;
  }
}

void scan_lines(const QStringList& lines, QStringList& list, TExplorerRoot root) {
  for (const QString& line : lines) {
    const QString lowered = root == erIncludes ? line.toLower() : QString();
    const QString stripped = root == erIncludes ? QString() : StripLineComment(line);
    Tview<char16_t> entry;
    if (group_entry(root, line_view::of(lowered), line_view::of(stripped), entry))
      list.push_back(line_view::text(entry));
  }
}

}  // namespace

void GetIncludes(const QStringList& lines, QStringList& list) {
  list.clear();
  scan_lines(lines, list, erIncludes);
  SortUniqueStrings(list);
}

void GetProcedures(const QStringList& lines, QStringList& list) {
  list.clear();
  scan_lines(lines, list, erProcedures);
}

void GetFunctions(const QStringList& lines, QStringList& list) {
  list.clear();
  scan_lines(lines, list, erFunctions);
}

void GetConstants(const QStringList& lines, QStringList& list) { scan_lines(lines, list, erConstants); }

void GetVariables(const QStringList& lines, QStringList& list) { scan_lines(lines, list, erVariables); }

namespace {

constexpr std::string_view explorer_words[erCount] = {"include", "procedure", "function", "const", "var"};
constexpr unsigned all_groups = (1u << erCount) - 1;

// Byte kinds of the whole-text scan: 0 for most, the group number + 1 for the first letter of a
// group's word in either case, and line ends.
constexpr unsigned char line_feed = erCount + 1, carriage_return = erCount + 2;
constexpr std::array<unsigned char, 256> byte_kinds() {
  std::array<unsigned char, 256> kind{};
  for (int w = 0; w < erCount; ++w) {
    const unsigned char c = (unsigned char)(explorer_words[w][0]);
    kind[c] = kind[c & ~0x20u] = (unsigned char)(w + 1);
  }
  kind['\n'] = line_feed;
  kind['\r'] = carriage_return;
  return kind;
}
constexpr std::array<unsigned char, 256> byte_kind = byte_kinds();

template <class Char>
char16_t unit(Char c) {
  return char16_t(std::make_unsigned_t<Char>(c));
}

// The letters of a group's word after the first as eight little-endian bytes, and the mask of
// those that are letters of the word.
struct Tword_rest {
  uint64_t letters = 0, mask = 0;
};
constexpr std::array<Tword_rest, erCount> word_rests() {
  std::array<Tword_rest, erCount> rests{};
  for (int w = 0; w < erCount; ++w)
    for (size_t k = 1; k < explorer_words[w].size(); ++k) {
      rests[size_t(w)].letters |= uint64_t((unsigned char)(explorer_words[w][k])) << (8 * (k - 1));
      rests[size_t(w)].mask |= uint64_t(0xff) << (8 * (k - 1));
    }
  return rests;
}
constexpr std::array<Tword_rest, erCount> word_rest = word_rests();

// Whether the group's word, without regard to ASCII case, stands at c (n units left). Only a
// letter's ASCII case is folded: no other character lower-cases to a letter of these words (the
// Turkish capital I with dot gives an i followed by a combining dot).
template <class Char>
[[gnu::always_inline]] inline bool word_at(const Char* c, size_t n, int w) {
  const std::string_view word = explorer_words[w];
  if (n < word.size()) return false;
  if constexpr (std::is_same_v<Char, char> && std::endian::native == std::endian::little) {
    // The letters after the first in one compare where eight bytes can be read.
    if (n > 8) {
      uint64_t got;
      std::memcpy(&got, c + 1, 8);
      const Tword_rest& rest = word_rest[size_t(w)];
      return ((got | 0x2020202020202020u) & rest.mask) == rest.letters;
    }
  }
  for (size_t k = 1; k < word.size(); ++k)
    if ((unit(c[k]) | 0x20) != char16_t(word[k])) return false;
  return true;
}

// Which groups' words a line holds, in one pass over its characters: most lines hold none and
// need no lower-cased copy.
template <class Char>
unsigned words_in(const Char* c, size_t n) {
  unsigned found = 0;
  for (size_t i = 0; i < n; ++i) {
    const char16_t u = unit(c[i]);
    const int w = u < 256 ? byte_kind[u] - 1 : -1;
    if (w >= 0 && w < erCount && word_at(c + i, n - i, w)) found |= 1u << w;
  }
  return found;
}

// The entries of one line whose text holds the words of the groups in found.
template <class Char, class Add>
void add_entries(unsigned found, Tview<Char> lowered, Tview<Char> stripped, Add& add) {
  for (int r = 0; r < erCount; ++r) {
    Tview<Char> entry;
    if ((found & (1u << r)) && group_entry(TExplorerRoot(r), lowered, stripped, entry)) add(TExplorerRoot(r), entry);
  }
}

// The same with the scans' own lower-casing and stripping.
template <class Add>
void add_line_entries(unsigned found, const QString& line, Add& add) {
  const QString lowered = (found & (1u << erIncludes)) ? line.toLower() : QString();
  const QString stripped = (found & ~(1u << erIncludes)) ? StripLineComment(line) : QString();
  add_entries(found, line_view::of(lowered), line_view::of(stripped), add);
}

using Tbytes = unsigned char __attribute__((vector_size(16)));

// An ASCII line's bytes lower-cased into buffer, and with blanks for the control characters 9 to
// 13, as the scans' own lower-casing and stripping turn these characters; false, with nothing
// folded, for a line that is not ASCII. Sixteen bytes at a time.
bool fold_ascii(std::string_view line, bool blanks, std::string& buffer, std::string_view& folded) {
  buffer.resize(line.size());
  const auto fold = [blanks](Tbytes v) {
    v += Tbytes((v >= 'A') & (v <= 'Z')) & 0x20;
    if (blanks) {
      const Tbytes control = Tbytes((v >= 9) & (v <= 13));
      v = (v & ~control) | (Tbytes(Tbytes{} + ' ') & control);
    }
    return v;
  };
  const auto fold_block = [&](size_t i) {
    Tbytes v;
    std::memcpy(&v, line.data() + i, 16);
    uint64_t half[2];
    std::memcpy(half, &v, 16);
    if ((half[0] | half[1]) & 0x8080808080808080u) return false;
    v = fold(v);
    std::memcpy(buffer.data() + i, &v, 16);
    return true;
  };
  size_t i = 0;
  for (; i + 16 <= line.size(); i += 16)
    if (!fold_block(i)) return false;
  // The last bytes of a long line as one more block over the end of the last: folding a folded
  // byte again leaves it as it is.
  if (i < line.size() && line.size() >= 16) {
    if (!fold_block(line.size() - 16)) return false;
    i = line.size();
  }
  for (; i < line.size(); ++i) {
    const auto c = (unsigned char)(line[i]);
    if (c >= 0x80) return false;
    buffer[i] = char((c >= 'A' && c <= 'Z') ? c + 32 : (blanks && c >= 9 && c <= 13) ? ' ' : c);
  }
  folded = buffer;
  return true;
}

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Whether the group's word standing at c (n units left) can give the line its entry: only when
// white space follows it in the line, as the scans look for the word with a blank after it (an
// include's word with any unit up to U+0020; the others' with the blank that stripping makes of a
// blank or of the control characters 9 to 13 that do not end the line).
bool may_start_entry(int w, const char* c, size_t n) {
  const size_t length = explorer_words[w].size();
  if (n <= length) return false;
  const auto after = (unsigned char)(c[length]);
  if (is_line_end(char(after))) return false;
  return w == erIncludes ? after <= ' ' : after == ' ' || (after >= 9 && after <= 12);
}

// A block of bytes compared at once, and the mask of its bytes' top bits.
template <int Width>
struct Tblock;
template <>
struct Tblock<16> {
  using type = Tbytes;
  static unsigned mask(const type& v) {
#ifdef __SSE2__
    return unsigned(_mm_movemask_epi8(__m128i(v)));
#else
    unsigned m = 0;
    for (int k = 0; k < 16; ++k) m |= unsigned(v[k] >> 7) << k;
    return m;
#endif
  }
};
#ifdef __x86_64__
template <>
struct Tblock<32> {
  using type = unsigned char __attribute__((vector_size(32)));
  // By reference: a 32-byte vector passed by value needs AVX in every caller.
  [[gnu::target("avx2")]] static unsigned mask(const type& v) { return unsigned(_mm256_movemask_epi8(__m256i(v))); }
};
bool has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// Finds the next place where the first two letters of a word of the wanted groups stand, in
// either case, a block of bytes at a time: most lines hold none of the words and are passed over
// without looking for their ends.
class Tword_finder {
public:
  explicit Tword_finder(unsigned want) {
    for (int w = 0; w < erCount; ++w)
      if (want & (1u << w)) {
        first_[count_] = (unsigned char)(explorer_words[w][0]);
        second_[count_++] = (unsigned char)(explorer_words[w][1]);
      }
  }
  // The first such place at or after i; n when there is none.
  size_t next(const char* text, size_t n, size_t i) const {
    // One group's word, as when a group opens, is compared with no loop over the words.
    if (count_ == 1 ? blocks<1>(text, n, i) : blocks<erCount>(text, n, i)) return i;
    for (; i + 1 < n; ++i) {
      const auto a = (unsigned char)(unit(text[i]) | 0x20), b = (unsigned char)(unit(text[i + 1]) | 0x20);
      for (int k = 0; k < count_; ++k)
        if (a == first_[k] && b == second_[k]) return i;
    }
    return n;
  }

private:
  template <int Most>
  bool blocks(const char* text, size_t n, size_t& i) const {
#ifdef __x86_64__
    if (has_avx2() && next_wide<Most>(text, n, i)) return true;
#endif
    return next_block<16, Most>(text, n, i);
  }
#ifdef __x86_64__
  template <int Most>
  [[gnu::target("avx2")]] bool next_wide(const char* text, size_t n, size_t& i) const {
    return next_block<32, Most>(text, n, i);
  }
#endif
  // The block loop: true with i at the first such place in a block that holds one, else false
  // with i where fewer than Width + 1 bytes are left.
  template <int Width, int Most>
  [[gnu::always_inline]] inline bool next_block(const char* text, size_t n, size_t& i) const {
    using type = typename Tblock<Width>::type;
    for (; i + Width + 1 <= n; i += Width) {
      type v, w;
      std::memcpy(&v, text + i, Width);
      std::memcpy(&w, text + i + 1, Width);
      v |= 0x20;
      w |= 0x20;
      type hit{};
      for (int k = 0; k < Most && k < count_; ++k) hit |= type(v == first_[k]) & type(w == second_[k]);
      if (const unsigned m = Tblock<Width>::mask(hit)) {
        i += size_t(std::countr_zero(m));
        return true;
      }
    }
    return false;
  }
  unsigned char first_[erCount]{}, second_[erCount]{};
  int count_ = 0;
};

// The whole text's entries of the groups in wanted, in text order, each to add(root, entry); stops
// once add has cleared every bit of wanted. Only lines that hold a group's word are looked at, an
// ASCII line (most are) byte by byte without any copy as text.
template <class Add>
void scan_utf8(const char* text, size_t n, unsigned& wanted, Add add) {
  // Buffers for the folded forms of an ASCII line, kept from line to line.
  std::string lowered, stripped;
  // Kept apart from wanted, which add may change, so that the search need not read it at each byte.
  unsigned want = wanted;
  Tword_finder words(want);
  // Lines end at CR LF, LF or CR, as split_lines has them; a last line without a line end is
  // ended by the text's end. No line that is still to be looked at starts before `floor`.
  size_t floor = 0;
  // The next LF and CR at or after the line looked at, each found again once passed.
  const auto next_end = [text, n](char c, size_t from) {
    const void* at = from < n ? std::memchr(text + from, c, n - from) : nullptr;
    return at ? size_t(static_cast<const char*>(at) - text) : n;
  };
  size_t lf = 0, cr = 0;
  bool ends_found = false;
  for (size_t i = 0; (i = words.next(text, n, i)) < n;) {
    const int w = byte_kind[unit(text[i])] - 1;
    if (!word_at(text + i, n - i, w) || !may_start_entry(w, text + i, n - i)) {
      ++i;
      continue;
    }
    size_t start = i;
    while (start > floor && !is_line_end(text[start - 1])) --start;
    if (!ends_found || lf < i) lf = next_end('\n', i);
    if (!ends_found || cr < i) cr = next_end('\r', i);
    ends_found = true;
    const size_t end = std::min(lf, cr);
    const std::string_view line(text + start, end - start);
    // With one group wanted, its word is all there is to find in the line.
    const bool one_group = std::has_single_bit(want);
    const unsigned found = one_group ? want : words_in(line.data(), line.size()) & want;
    std::string_view low, strip;
    if ((!(found & (1u << erIncludes)) || fold_ascii(line, false, lowered, low)) &&
        (!(found & ~(1u << erIncludes)) || fold_ascii(line, true, stripped, strip))) {
      strip = line_view::strip_comment(strip);
      // With one group wanted other than includes, the word at i is the first of the line with
      // white space after it: its entry is looked for from there, not from the line's start.
      if (one_group && w != erIncludes) {
        const size_t at = (i - start) - size_t(strip.data() - stripped.data());
        strip = at <= strip.size() ? strip.substr(at) : std::string_view();
      }
      add_entries(found, low, strip, add);
    } else add_line_entries(found, QString::fromUtf8(line.data(), qsizetype(line.size())), add);
    if (wanted != want) {
      if (!wanted) return;
      words = Tword_finder(want = wanted);
    }
    i = floor = end;
  }
}

// A group as the tree shows it: includes, constants and variables sorted without repeats.
void finish_group(TExplorerRoot root, QStringList& list) {
  if (root == erIncludes) SortUniqueStrings(list);
  if (root == erConstants || root == erVariables) sort_unique_keep_first(list);
}

// Collects the groups.
class Tgroups {
public:
  template <class Char>
  void operator()(TExplorerRoot root, Tview<Char> entry) {
    tree_.groups[size_t(root)].push_back(line_view::text(entry));
  }
  TExplorerTree finish() {
    for (int r = 0; r < erCount; ++r) finish_group(TExplorerRoot(r), tree_.groups[size_t(r)]);
    return std::move(tree_);
  }

private:
  TExplorerTree tree_;
};

}  // namespace

TExplorerTree scan_explorer(const QStringList& lines) {
  Tgroups groups;
  for (const QString& line : lines)
    if (const unsigned found = words_in(line_view::of(line).data(), size_t(line.size())))
      add_line_entries(found, line, groups);
  return groups.finish();
}

unsigned explorer_groups_present(const char* text, qsizetype length) {
  unsigned missing = all_groups;
  // An include that trims to nothing is dropped from its group.
  scan_utf8(text, size_t(length), missing, [&missing](TExplorerRoot root, auto entry) {
    if (root != erIncludes || !entry.empty()) missing &= ~(1u << root);
  });
  return all_groups & ~missing;
}

TExplorerSource::TExplorerSource(QByteArray utf8)
    : text_(std::move(utf8)), present_(explorer_groups_present(text_.constData(), text_.size())) {}

QString TExplorerEntries::at(qsizetype i) const {
  Q_ASSERT(latin1_.empty());
  const qsizetype start = i ? ends_[size_t(i - 1)] : 0;
  return QString(text_.constData() + start, ends_[size_t(i)] - start);
}

QStringList TExplorerEntries::list() const {
  QStringList list;
  list.reserve(size());
  for (qsizetype i = 0; i < size(); ++i) list.push_back(at(i));
  return list;
}

void TExplorerEntries::add(QStringView entry) {
  flush();
  text_.append(entry);
  ends_.push_back(text_.size());
}

void TExplorerEntries::add(QLatin1StringView entry) {
  latin1_.append(entry.data(), size_t(entry.size()));
  ends_.push_back(text_.size() + qsizetype(latin1_.size()));
}

void TExplorerEntries::flush() {
  if (latin1_.empty()) return;
  text_.append(QLatin1StringView(latin1_.data(), qsizetype(latin1_.size())));
  latin1_ = std::string();
}

void TExplorerEntries::finish(TExplorerRoot root) {
  flush();
  if (root == erProcedures || root == erFunctions) return;
  QStringList sorted = list();
  finish_group(root, sorted);
  *this = TExplorerEntries();
  for (const QString& entry : sorted) add(QStringView(entry));
}

const TExplorerEntries& TExplorerSource::Group(TExplorerRoot root) {
  std::optional<TExplorerEntries>& group = groups_[size_t(root)];
  if (!group) {
    TExplorerEntries entries;
    if (HasEntries(root)) {
      unsigned wanted = 1u << root;
      scan_utf8(text_.constData(), size_t(text_.size()), wanted,
                [&entries]<class Char>(TExplorerRoot, Tview<Char> entry) {
                  if constexpr (std::is_same_v<Char, char>)
                    entries.add(QLatin1StringView(entry.data(), qsizetype(entry.size())));
                  else entries.add(QStringView(entry.data(), qsizetype(entry.size())));
                });
      entries.finish(root);
    }
    group = std::move(entries);
    if (std::all_of(groups_.begin(), groups_.end(), [](const auto& g) { return g.has_value(); })) text_ = QByteArray();
  }
  return *group;
}

int declaration_line(const QStringList& lines, const QString& text) {
  const QString t = text.toLower();
  int found = -1;
  for (int i = 0; i < lines.size(); ++i)
    if (lines.at(i).toLower().contains(t)) found = i;
  return found;
}
