#include "editor_keys.h"

#include "logic/jal_tokenizer.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include <cstring>

namespace {

// Digit of a number key; with Shift a US keyboard reports the symbol above it.
int digit_of(const QKeyEvent& e) {
  const int key = e.key();
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key - Qt::Key_0;
  static const int shifted[10] = {Qt::Key_ParenRight, Qt::Key_Exclam,   Qt::Key_At,          Qt::Key_NumberSign,
                                  Qt::Key_Dollar,     Qt::Key_Percent,  Qt::Key_AsciiCircum, Qt::Key_Ampersand,
                                  Qt::Key_Asterisk,   Qt::Key_ParenLeft};
  if (e.modifiers() & Qt::ShiftModifier)
    for (int d = 0; d < 10; ++d)
      if (key == shifted[d]) return d;
  return -1;
}

QPixmap bookmark_image(int n) {
  QPixmap p(12, 12);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(Qt::darkGreen);
  g.setBrush(QColor(220, 255, 220));
  g.drawRect(0, 0, 11, 11);
  QFont f = g.font();
  f.setPixelSize(10);
  f.setBold(true);
  g.setFont(f);
  g.setPen(Qt::black);
  g.drawText(QRect(0, 0, 12, 12), Qt::AlignCenter, QString::number(n));
  return p;
}

}  // namespace

TEditorKeys::TEditorKeys(QsciScintilla& editor) : QObject(&editor), editor_(editor) {
  handles_.fill(-1);
  // The control would delete the line, or change the letter case of the
  // selection, on keys that mean something else here.
  QsciCommandSet* commands = editor_.standardCommands();
  for (QsciCommand::Command c :
       {QsciCommand::LineDelete, QsciCommand::SelectionLowerCase, QsciCommand::SelectionUpperCase})
    if (QsciCommand* cmd = commands->find(c)) {
      cmd->setKey(0);
      cmd->setAlternateKey(0);
    }
  // Bookmarks show in the line-number gutter, each with its picture, drawn when it is first set:
  // drawing ten digits at every new document costs more than a tab change.
  editor_.setMarginMarkerMask(0, (1 << bookmark_count) - 1);
}

bool TEditorKeys::key_pressed(const QKeyEvent& e) {
  const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
  if (e.key() == Qt::Key_Tab && mods == Qt::NoModifier) return smart_tab();
  const bool ctrl_shift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
  if (mods != Qt::ControlModifier && !ctrl_shift) return false;
  const int digit = digit_of(e);
  if (digit >= 0) {
    if (ctrl_shift) toggle_bookmark(digit);
    else goto_bookmark(digit);
    return true;
  }
  if (!ctrl_shift) return false;
  switch (e.key()) {
    case Qt::Key_N:
      editor_.SendScintilla(QsciScintillaBase::SCI_SETSELECTIONMODE, QsciScintillaBase::SC_SEL_STREAM);
      return true;
    case Qt::Key_C:
      editor_.SendScintilla(QsciScintillaBase::SCI_SETSELECTIONMODE, QsciScintillaBase::SC_SEL_RECTANGLE);
      return true;
    case Qt::Key_L:
      editor_.SendScintilla(QsciScintillaBase::SCI_SETSELECTIONMODE, QsciScintillaBase::SC_SEL_LINES);
      return true;
    case Qt::Key_B: match_bracket(); return true;
    case Qt::Key_I: block_indent(true); return true;
    case Qt::Key_U: block_indent(false); return true;
    default: return false;
  }
}

int TEditorKeys::bookmark_line(int n) const {
  if (n < 0 || n >= bookmark_count || handles_[size_t(n)] < 0) return -1;
  return int(editor_.SendScintilla(QsciScintillaBase::SCI_MARKERLINEFROMHANDLE, handles_[size_t(n)]));
}

std::array<int, TEditorKeys::bookmark_count> TEditorKeys::bookmark_lines() const {
  std::array<int, bookmark_count> lines;
  for (int n = 0; n < bookmark_count; ++n) lines[size_t(n)] = bookmark_line(n);
  return lines;
}

void TEditorKeys::restore_bookmarks(const std::array<int, bookmark_count>& lines) {
  for (int n = 0; n < bookmark_count; ++n) {
    const int line = lines[size_t(n)];
    if (line < 0 || bookmark_line(n) == line) continue;
    if (handles_[size_t(n)] >= 0) editor_.markerDeleteHandle(handles_[size_t(n)]);
    // Its picture was defined when it was first set.
    handles_[size_t(n)] = editor_.markerAdd(line, n);
  }
}

void TEditorKeys::toggle_bookmark(int n) {
  if (n < 0 || n >= bookmark_count) return;
  int line = 0, column = 0;
  editor_.getCursorPosition(&line, &column);
  const int was = bookmark_line(n);
  if (handles_[size_t(n)] >= 0) {
    editor_.markerDeleteHandle(handles_[size_t(n)]);
    handles_[size_t(n)] = -1;
  }
  // Pressed again on its own line, the bookmark goes.
  if (was == line) return;
  if (!(pictures_ & (1u << n))) {
    editor_.markerDefine(bookmark_image(n), n);
    pictures_ |= 1u << n;
  }
  handles_[size_t(n)] = editor_.markerAdd(line, n);
  columns_[size_t(n)] = column;
}

void TEditorKeys::goto_bookmark(int n) {
  const int line = bookmark_line(n);
  if (line < 0) return;
  QString text = editor_.text(line);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  // A line that got shorter keeps the caret on it, at its end.
  editor_.setCursorPosition(line, qMin(columns_[size_t(n)], int(text.size())));
  editor_.ensureCursorVisible();
}

void TEditorKeys::match_bracket() {
  static const char brackets[] = "()[]{}<>";
  editor_.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  const long length = editor_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const auto* text = reinterpret_cast<const char*>(editor_.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  const long pos = editor_.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  if (!text || pos < 0 || pos >= length) return;
  const char* at = std::strchr(brackets, text[pos]);
  if (!at || !*at) return;
  const int which = int(at - brackets);
  const char open = brackets[which & ~1], close = brackets[which | 1];
  const int step = (which & 1) ? -1 : 1;
  // Brackets count only where they look the same as the one at the caret:
  // not inside a comment or a string when it is in code. The symbol and the
  // other kind share one look.
  const auto look = [&](long p) {
    const int style = int(editor_.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(p)));
    return style == tkUnknown ? int(tkSymbol) : style;
  };
  const int own = look(pos);
  int depth = 0;
  for (long p = pos; p >= 0 && p < length; p += step) {
    if (text[p] != open && text[p] != close) continue;
    if (look(p) != own) continue;
    depth += (text[p] == brackets[which]) ? 1 : -1;
    if (depth == 0) {
      editor_.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(p));
      return;
    }
  }
}

void TEditorKeys::block_indent(bool in) {
  int from = 0, from_index = 0, to = 0, to_index = 0;
  if (editor_.hasSelectedText()) {
    editor_.getSelection(&from, &from_index, &to, &to_index);
    // A selection that ends at the start of a line leaves that line alone.
    if (to > from && to_index == 0) --to;
  } else {
    editor_.getCursorPosition(&from, &from_index);
    to = from;
  }
  editor_.beginUndoAction();
  for (int line = from; line <= to; ++line) {
    if (in) editor_.indent(line);
    else editor_.unindent(line);
  }
  editor_.endUndoAction();
}

bool TEditorKeys::smart_tab() {
  if (editor_.hasSelectedText() || editor_.isReadOnly()) return false;
  int line = 0, column = 0;
  editor_.getCursorPosition(&line, &column);
  for (int above = line - 1; above >= 0; --above) {
    QString text = editor_.text(above);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    if (text.size() <= column) continue;
    // Past the word under the caret column, then past the blanks after it.
    int stop = column;
    while (stop < text.size() && text.at(stop) != QLatin1Char(' ') && text.at(stop) != QLatin1Char('\t')) ++stop;
    while (stop < text.size() && (text.at(stop) == QLatin1Char(' ') || text.at(stop) == QLatin1Char('\t'))) ++stop;
    if (stop >= text.size() || stop <= column) return false;
    editor_.insert(QString(stop - column, QLatin1Char(' ')));
    editor_.setCursorPosition(line, column + (stop - column));
    return true;
  }
  return false;
}
