#pragma once
// The code explorer's line scans of a JAL text and the declaration search
// behind a double click. Entry texts are exactly what the scans give, blanks
// at the end included.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <vector>

enum TExplorerRoot : int { erIncludes = 0, erProcedures, erFunctions, erConstants, erVariables, erCount };

// Root captions in tree order.
inline const std::array<QString, erCount>& explorer_root_names() {
  static const std::array<QString, erCount> names = {QStringLiteral("Includes"), QStringLiteral("Procedures"),
                                                     QStringLiteral("Functions"), QStringLiteral("Constants"),
                                                     QStringLiteral("Variables")};
  return names;
}

// The word that a double click puts before an entry to find its declaration:
// "procedure ", "function ", "const ", "var "; empty for erIncludes.
QString declaration_prefix(TExplorerRoot root);

// Clear the list, then fill it (includes end sorted and unique).
void GetIncludes(const QStringList& lines, QStringList& list);
void GetProcedures(const QStringList& lines, QStringList& list);
void GetFunctions(const QStringList& lines, QStringList& list);
// Add to the list without clearing it.
void GetConstants(const QStringList& lines, QStringList& list);
void GetVariables(const QStringList& lines, QStringList& list);

// The five groups as a refresh fills the tree: includes, constants and
// variables sorted without repeats, procedures and functions in text order.
struct TExplorerTree {
  std::array<QStringList, erCount> groups;
};
TExplorerTree scan_explorer(const QStringList& lines);
// The groups (bit 1 << root) that have at least one entry; scans only as far as it must.
unsigned explorer_groups_present(const char* text, qsizetype length);

// A group's entries packed into one text: a group of thousands costs two allocations, not one
// string each, and an entry becomes a string only when the tree shows it.
class TExplorerEntries {
public:
  qsizetype size() const { return qsizetype(ends_.size()); }
  bool isEmpty() const { return ends_.empty(); }
  QString at(qsizetype i) const;
  QStringList list() const;

  void add(QStringView entry);
  void add(QLatin1StringView entry);
  // Ends the adding, with the group sorted as the tree shows it.
  void finish(TExplorerRoot root);

private:
  void flush();
  QString text_;
  // Latin-1 entries since the last other one, widened at once when the next other one comes.
  std::string latin1_;
  // Each entry's end in text_ followed by latin1_.
  std::vector<qsizetype> ends_;
};

// The groups of one text, as they were when the source was made, each scanned when first asked
// for: a big text's groups cost more than showing the text, and a collapsed group shows none.
class TExplorerSource {
public:
  explicit TExplorerSource(QByteArray utf8 = {});
  bool HasEntries(TExplorerRoot root) const { return present_ & (1u << root); }
  const TExplorerEntries& Group(TExplorerRoot root);

private:
  QByteArray text_;  // until every group is made
  unsigned present_;
  std::array<std::optional<TExplorerEntries>, erCount> groups_;
};

// Line (0-based) of the last line whose lower-case text contains text in
// lower case; -1 when no line does. GotoDeclaration moves the caret there
// (after first visiting the line nine lines further down, to bring the lines
// below into view).
int declaration_line(const QStringList& lines, const QString& text);
