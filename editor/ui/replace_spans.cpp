#include "replace_spans.h"

#include "editor_form.h"

#include <algorithm>

namespace {

// The marks in the undo record before and after a text put in whole.
constexpr int rebuild_begins = 0x5251, rebuild_ends = 0x5252;

// What the control of this build spends, in instructions: a change in its place about 8,200; a
// whole text about 900 a line and 14 a byte, and the styling it asks for again from the top, some
// 4,000 a line above the first occurrence.
constexpr double in_place_cost = 8200, line_cost = 900, byte_cost = 14, restyle_cost = 4000;

}  // namespace

Treplace_spans::Treplace_spans(TSynEdit& editor) : QObject(&editor), e_(editor) {
  connect(&e_, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int, int type, const char*, int, int, int, int, int, int token, int) { modified(type, token); });
}

void Treplace_spans::replace(const std::vector<std::pair<long, long>>& spans, const QByteArray& bytes) {
  if (spans.empty()) return;
  const int lines_before = e_.lines();
  const long mask = e_.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
  e_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
  if (whole_is_cheaper(spans, bytes)) {
    replace_whole(spans, bytes);
  } else {
    // The last first, so that the positions before it stay as they were.
    for (auto it = spans.crbegin(); it != spans.crend(); ++it) replace_in_place(*it, bytes);
  }
  e_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
  emit e_.textChanged();
  if (e_.lines() != lines_before) emit e_.linesChanged();
}

bool Treplace_spans::whole_is_cheaper(const std::vector<std::pair<long, long>>& spans, const QByteArray& bytes) const {
  // The first and the last occurrence are replaced in place around the whole text. A line end in
  // the spans or the bytes would move the bookmarks, which only the control itself follows.
  if (spans.size() < 3) return false;
  const auto line_end = [](char c) { return c == '\n' || c == '\r'; };
  if (std::any_of(bytes.begin(), bytes.end(), line_end)) return false;
  const auto* text = reinterpret_cast<const char*>(e_.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  if (std::any_of(text + spans[0].first, text + spans[0].second, line_end)) return false;
  const double lines = double(e_.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
  const double length = double(e_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
  const double above = double(
      e_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(spans[0].first)));
  return double(spans.size()) * in_place_cost > lines * line_cost + length * byte_cost + above * restyle_cost;
}

void Treplace_spans::replace_in_place(const std::pair<long, long>& span, const QByteArray& bytes) {
  e_.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(span.first), span.second);
  e_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

// The control keeps a whole text's undo and redo apart from its lines: put in at the position 0 it
// drops its line table at once instead of line by line, which makes it cheaper than the changes
// one by one. The last occurrence is replaced in place before it and the first after it, so that
// undo and redo leave the caret where undoing and redoing the changes one by one leaves it, and
// their last step changes no line. A mark first in the record would leave the save point without
// the control telling of it, and the document would look unchanged.
void Treplace_spans::replace_whole(const std::vector<std::pair<long, long>>& spans, const QByteArray& bytes) {
  const Tview_state state = view_state();
  replace_in_place(spans.back(), bytes);
  e_.SendScintilla(QsciScintillaBase::SCI_ADDUNDOACTION, long(rebuild_begins), 0L);
  const long length = e_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const auto* text = reinterpret_cast<const char*>(e_.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  qsizetype size = qsizetype(length);
  for (size_t k = 1; k + 1 < spans.size(); ++k) size += bytes.size() - qsizetype(spans[k].second - spans[k].first);
  QByteArray whole(size, Qt::Uninitialized);
  char* to = whole.data();
  long copied = 0;
  for (size_t k = 1; k + 1 < spans.size(); ++k) {
    to = std::copy(text + copied, text + spans[k].first, to);
    to = std::copy(bytes.constData(), bytes.constData() + bytes.size(), to);
    copied = spans[k].second;
  }
  std::copy(text + copied, text + length, to);
  e_.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, 0UL, length);
  e_.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(whole.size()), whole.constData());
  replace_in_place(spans.front(), bytes);
  e_.SendScintilla(QsciScintillaBase::SCI_ADDUNDOACTION, long(rebuild_ends), 0L);
  restore(state);
}

Treplace_spans::Tview_state Treplace_spans::view_state() const {
  return {e_.Keys->bookmark_lines(), e_.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE),
          e_.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET)};
}

void Treplace_spans::restore(const Tview_state& state) {
  e_.Keys->restore_bookmarks(state.bookmarks);
  e_.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(state.first_line));
  e_.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, static_cast<unsigned long>(state.x_offset));
}

// An undo meets the mark after the whole text first, a redo the one before it: the view as it is
// then is put back when the other mark is met, once the text is back and before the control
// places the caret.
void Treplace_spans::modified(int type, int token) {
  if (!(type & QsciScintillaBase::SC_MOD_CONTAINER) || (token != rebuild_begins && token != rebuild_ends)) return;
  const bool undo = type & QsciScintillaBase::SC_PERFORMED_UNDO;
  if (token == (undo ? rebuild_ends : rebuild_begins)) before_undo_ = view_state();
  else restore(before_undo_);
}
