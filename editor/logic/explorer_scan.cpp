#include "explorer_scan.h"

#include "line_utils.h"

QString declaration_prefix(TExplorerRoot root) {
  switch (root) {
    case erProcedures: return QStringLiteral("procedure ");
    case erFunctions: return QStringLiteral("function ");
    case erConstants: return QStringLiteral("const ");
    case erVariables: return QStringLiteral("var ");
    default: return {};
  }
}

void GetIncludes(const QStringList& lines, QStringList& list) {
  static const QString include = QStringLiteral("include ");
  list.clear();
  for (const QString& line : lines) {
    QString s = line.toLower();
    int cut = s.indexOf(QLatin1String("--"));
    if (cut >= 0) s.truncate(cut);
    cut = s.indexOf(QLatin1Char(';'));
    if (cut >= 0) s.truncate(cut);
    const int at = s.indexOf(include);
    if (at < 0) continue;
    QString name = s.mid(at + include.size());
    cut = name.indexOf(QLatin1Char(' '));
    if (cut >= 0) name.truncate(cut);
    list.push_back(trim_blanks(name));
  }
  SortUniqueStrings(list);
}

namespace {

// Procedures and functions: the head up to and with the blank of the last
// " is", else the name before "(", else up to and with the last ")".
void scan_heads(const QStringList& lines, QStringList& list, const QString& word, bool trim_both) {
  list.clear();
  for (const QString& line : lines) {
    const QString s = StripLineComment(line);
    const int at = s.indexOf(word);
    if (at < 0) continue;
    QString t = s.mid(at + word.size());
    const int is = t.lastIndexOf(QLatin1String(" is"));
    if (is >= 0) {
      list.push_back(t.left(is + 1));
    } else if (!t.contains(QLatin1Char(')'))) {
      const int paren = t.indexOf(QLatin1Char('('));
      if (paren >= 0) t.truncate(paren);
      t = trim_both ? trim_blanks(t) : trim_left_blanks(t);
      if (!t.isEmpty()) list.push_back(t);
    } else {
      list.push_back(t.left(t.lastIndexOf(QLatin1Char(')')) + 1));
    }
  }
}

// Constants and variables: the text after the word, up to a first "= ".
void scan_declarations(const QStringList& lines, QStringList& list, const QString& word) {
  for (const QString& line : lines) {
    const QString s = StripLineComment(line);
    const int at = s.indexOf(word);
    if (at < 0) continue;
    const QString t = s.mid(at + word.size());
    const int eq = t.indexOf(QLatin1String("= "));
    list.push_back(eq >= 0 ? t.left(eq) : t);
  }
}

}  // namespace

void GetProcedures(const QStringList& lines, QStringList& list) {
  scan_heads(lines, list, QStringLiteral("procedure "), false);
}

void GetFunctions(const QStringList& lines, QStringList& list) {
  scan_heads(lines, list, QStringLiteral("function "), true);
}

void GetConstants(const QStringList& lines, QStringList& list) {
  scan_declarations(lines, list, QStringLiteral("const "));
}

void GetVariables(const QStringList& lines, QStringList& list) {
  scan_declarations(lines, list, QStringLiteral("var "));
}

namespace {

constexpr const char* explorer_words[erCount] = {"include", "procedure", "function", "const", "var"};

// Which of the explorer's words a line may hold, in one pass over its characters: the scans
// themselves make a lower-cased copy of each line they look at, which most lines need not get.
// Only a letter's ASCII case is folded: no other character lower-cases to a letter of these
// words (the Turkish capital I with dot gives an i followed by a combining dot).
template <class Char>
unsigned words_in(const Char* c, qsizetype n) {
  unsigned found = 0;
  for (qsizetype i = 0; i < n; ++i) {
    int w;
    switch (char16_t(c[i]) | 0x20) {
      case 'i': w = erIncludes; break;
      case 'p': w = erProcedures; break;
      case 'f': w = erFunctions; break;
      case 'c': w = erConstants; break;
      case 'v': w = erVariables; break;
      default: continue;
    }
    const char* word = explorer_words[w];
    qsizetype k = 1;
    while (word[k] && i + k < n && (char16_t(c[i + k]) | 0x20) == char16_t(word[k])) ++k;
    if (!word[k]) found |= 1u << w;
  }
  return found;
}

void add_candidate(std::array<QStringList, erCount>& candidates, unsigned found, const QString& line) {
  for (int w = 0; w < erCount; ++w)
    if (found & (1u << w)) candidates[size_t(w)].push_back(line);
}

TExplorerTree scan_candidates(const std::array<QStringList, erCount>& candidates) {
  TExplorerTree tree;
  GetIncludes(candidates[erIncludes], tree.groups[erIncludes]);
  GetProcedures(candidates[erProcedures], tree.groups[erProcedures]);
  GetFunctions(candidates[erFunctions], tree.groups[erFunctions]);
  // Constants and variables pass through a sorted list that ignores repeats.
  GetConstants(candidates[erConstants], tree.groups[erConstants]);
  sort_unique_keep_first(tree.groups[erConstants]);
  GetVariables(candidates[erVariables], tree.groups[erVariables]);
  sort_unique_keep_first(tree.groups[erVariables]);
  return tree;
}

}  // namespace

TExplorerTree scan_explorer(const QStringList& lines) {
  std::array<QStringList, erCount> candidates;
  for (const QString& line : lines)
    if (const unsigned found = words_in(reinterpret_cast<const char16_t*>(line.constData()), line.size()))
      add_candidate(candidates, found, line);
  return scan_candidates(candidates);
}

TExplorerTree scan_explorer_utf8(const char* text, qsizetype length) {
  std::array<QStringList, erCount> candidates;
  qsizetype start = 0;
  // Lines end at CR LF, LF or CR, as split_lines has them; only lines that may hold a word are
  // turned into text.
  for (qsizetype i = 0; i <= length; ++i) {
    if (i < length && text[i] != '\n' && text[i] != '\r') continue;
    if (const unsigned found = words_in(text + start, i - start))
      add_candidate(candidates, found, QString::fromUtf8(text + start, i - start));
    if (i < length && text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return scan_candidates(candidates);
}

int declaration_line(const QStringList& lines, const QString& text) {
  const QString t = text.toLower();
  int found = -1;
  for (int i = 0; i < lines.size(); ++i)
    if (lines.at(i).toLower().contains(t)) found = i;
  return found;
}
