#pragma once
// Rules of the search, replace and confirmation dialogs that need no window.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

inline constexpr int search_history_limit = 10;

// A history as the dialogs hand it over: one entry a line (CR LF between).
QStringList history_from_text(const QString& text);
QString history_to_text(const QStringList& entries);
// A non-empty text moves to the top (inserted when new).
void push_history(QStringList& entries, const QString& text);
// What a dialog hands back: at most its first ten entries.
QStringList history_result(const QStringList& entries);

// "Replace this occurence of "%s"?"
QString confirm_replace_text(const QString& found);
// Top-left corner of the confirmation dialog of that size, next to the caret.
QPoint confirm_dialog_position(const QRect& editor, int caret_x, int caret_top, int caret_bottom, const QSize& dialog);
