#pragma once
// Many spans of a document replaced by the same bytes, for "Yes to all". Each change in its place
// costs the editing control about as much as putting in some six lines of a whole new text;
// with many occurrences the whole text is put in at once instead. That loses what the control
// keeps per line and where it shows the text: the bookmarks, the first line in view and the
// horizontal scroll are put back after it, and after its undo and redo too, which two marks in the
// undo record around it announce. Line states and margin texts are made anew by their owners as
// the lines are shown.

#include "editor_keys.h"

#include <QObject>

#include <array>
#include <utility>
#include <vector>

class TSynEdit;

class Treplace_spans : public QObject {
public:
  explicit Treplace_spans(TSynEdit& editor);

  // Replaces each span (byte positions, ascending and apart; the same text but for letter case) by
  // bytes, as part of the current undo step. The control tells of the changes once, at the end.
  void replace(const std::vector<std::pair<long, long>>& spans, const QByteArray& bytes);

private:
  struct Tview_state {
    std::array<int, TEditorKeys::bookmark_count> bookmarks;
    long first_line, x_offset;
  };
  bool whole_is_cheaper(const std::vector<std::pair<long, long>>& spans, const QByteArray& bytes) const;
  void replace_in_place(const std::pair<long, long>& span, const QByteArray& bytes);
  void replace_whole(const std::vector<std::pair<long, long>>& spans, const QByteArray& bytes);
  Tview_state view_state() const;
  void restore(const Tview_state& state);
  void modified(int type, int token);

  TSynEdit& e_;
  Tview_state before_undo_{};
};
