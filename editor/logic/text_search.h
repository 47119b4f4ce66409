#pragma once
// Search and replace over a document's text, with the options of the search
// dialogs. Positions are QChar indices into the text. The caller mirrors
// each replacement into its editing control through the target, which is
// told of a replacement before the text changes.

#include <QList>
#include <QString>

#include <functional>

struct TSearchOptions {
  bool Backwards = false;
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool SelectedOnly = false;
  bool EntireScope = false;  // from the scope's start (its end backwards), not from the caret
  bool Replace = false;      // replace every occurrence, asking before each
};

enum class TReplaceAnswer { Yes, No, YesToAll, Cancel };

class ISearchTarget {
public:
  virtual ~ISearchTarget() = default;
  virtual void ReplaceRange(int start, int length, const QString& text) = 0;
  // "Yes to all": replaces `length` characters at each of `starts` (ascending, apart, positions
  // in the text as it was before any of them) by `text`.
  virtual void ReplaceEach(const QList<int>& starts, int length, const QString& text) = 0;
  virtual void Select(int start, int end) = 0;
  // Asked before each replacement while prompting.
  virtual TReplaceAnswer Confirm(int start, int length) = 0;
};

// Next occurrence within [scope_start, scope_end): forwards the first one
// starting at or after from, backwards the last one ending at or before from.
// -1 when there is none.
int find_occurrence(const QString& text, const QString& pattern, int scope_start, int scope_end, int from,
                    const TSearchOptions& o);

// Runs one search (selects the first occurrence found) or one replace run
// (replaces as the answers say, selecting the last occurrence handled).
// sel_start/sel_end: the current selection (equal without one; the caret is
// at sel_end). Returns the number of occurrences found; text is kept in step
// with the replacements.
int run_search(QString& text, const QString& pattern, const QString& replacement, int sel_start, int sel_end,
               const TSearchOptions& o, ISearchTarget& target);

// The UTF-16 length of `bytes` bytes of UTF-8 text, as QString::fromUtf8 gives it.
int utf16_length_of_utf8(const char* text, qsizetype bytes);
// The UTF-8 length of a text, as QString::toUtf8 gives it.
qsizetype utf8_length(QStringView text);
