#include "search_dialog_rules.h"

#include <QSize>

QStringList history_from_text(const QString& text) {
  QStringList lines = text.split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString history_to_text(const QStringList& entries) { return entries.join(QStringLiteral("\r\n")); }

void push_history(QStringList& entries, const QString& text) {
  if (text.isEmpty()) return;
  // The combo box's list finds entries without regard to case.
  for (int i = int(entries.size()) - 1; i >= 0; --i)
    if (entries[i].compare(text, Qt::CaseInsensitive) == 0) entries.removeAt(i);
  entries.prepend(text);
}

QStringList history_result(const QStringList& entries) { return entries.mid(0, search_history_limit); }

QString confirm_replace_text(const QString& found) {
  return QStringLiteral("Replace this occurence of \"%1\"?").arg(found);
}

QPoint confirm_dialog_position(const QRect& editor, int caret_x, int caret_top, int caret_bottom, const QSize& dialog) {
  int x;
  if (dialog.width() >= editor.width()) {
    x = editor.left() + (editor.width() - dialog.width()) / 2;
  } else {
    x = caret_x;
    const int right = editor.left() + editor.width();
    if (x + dialog.width() > right) x = right - dialog.width();
  }
  int y;
  if (caret_bottom > editor.top() + editor.height() * 2 / 3) y = caret_top - 4 - dialog.height();
  else y = caret_bottom + 4;
  return {x, y};
}
