#pragma once
// Keys of the editing control beyond the control's own table: bookmarks 0 to
// 9 (Ctrl+Shift+digit sets one on the caret line, or clears it when it is
// there already; Ctrl+digit goes to it), selection modes (Ctrl+Shift+N
// normal, Ctrl+Shift+C column, Ctrl+Shift+L line), the matching bracket
// (Ctrl+Shift+B), block indent and unindent (Ctrl+Shift+I, Ctrl+Shift+U), and
// smart tabs: Tab without a selection goes to the start of the next word of
// the nearest line above that reaches past the caret.
// The control's own bindings of those keys and of Ctrl+U (the Uncomment
// command's shortcut) are taken off. Owned by the editing control.

#include <QObject>

#include <array>

class QKeyEvent;
class QsciScintilla;

class TEditorKeys : public QObject {
  Q_OBJECT
public:
  static constexpr int bookmark_count = 10;

  explicit TEditorKeys(QsciScintilla& editor);

  // True when the key was one of these and has been carried out.
  bool key_pressed(const QKeyEvent& e);

  void toggle_bookmark(int n);
  void goto_bookmark(int n);
  // Line (0-based) that bookmark n is on now; -1 when it is not set.
  int bookmark_line(int n) const;
  // Every bookmark's line (-1: not set), and the bookmarks set again on such lines where the
  // control lost their markers with a text put in whole.
  std::array<int, bookmark_count> bookmark_lines() const;
  void restore_bookmarks(const std::array<int, bookmark_count>& lines);
  void match_bracket();
  void block_indent(bool in);
  // False when no line above gives a stop; the control's own Tab then runs.
  bool smart_tab();

private:
  QsciScintilla& editor_;
  std::array<int, bookmark_count> handles_;  // marker handles, -1 for none
  std::array<int, bookmark_count> columns_{};
  unsigned pictures_ = 0;  // bookmarks whose marker has its picture
};
