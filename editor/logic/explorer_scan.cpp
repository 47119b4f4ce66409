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

TExplorerTree scan_explorer(const QStringList& lines) {
  TExplorerTree tree;
  GetIncludes(lines, tree.groups[erIncludes]);
  GetProcedures(lines, tree.groups[erProcedures]);
  GetFunctions(lines, tree.groups[erFunctions]);
  // Constants and variables pass through a sorted list that ignores repeats.
  QStringList found;
  GetConstants(lines, found);
  for (const QString& s : found) add_sorted_unique(tree.groups[erConstants], s);
  found.clear();
  GetVariables(lines, found);
  for (const QString& s : found) add_sorted_unique(tree.groups[erVariables], s);
  return tree;
}

int declaration_line(const QStringList& lines, const QString& text) {
  const QString t = text.toLower();
  int found = -1;
  for (int i = 0; i < lines.size(); ++i)
    if (lines.at(i).toLower().contains(t)) found = i;
  return found;
}
