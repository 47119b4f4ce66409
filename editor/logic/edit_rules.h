#pragma once
// Text rules of a document's editing commands: commenting in JAL's two
// comment styles, the name that "open file at cursor" hands on, and the
// text-at-caret a search dialog starts with.

#include <QString>
#include <QStringList>

// CanComment: the caret line trimmed is not empty, or there is a selection.
bool can_comment(const QString& caret_line, const QString& selected);
// CanUncomment: the caret line holds ";" or "--", or the selection "-- " or "; ".
bool can_uncomment(const QString& caret_line, const QString& selected);

// The caret line after Comment without a selection: ";" in front, unless the
// line begins with "-- ".
QString comment_line(const QString& line);
// The replacement of a selection: split at line breaks (a trailing empty piece
// after a final break is no line), each line prefixed with ";" and followed
// by eol.
QString comment_selection(const QString& selected, const QString& eol);
// Removes the first "--", else the first ";".
QString uncomment_line(const QString& line);
QString uncomment_selection(const QString& selected, const QString& eol);

// The name "open file at cursor" posts: after "include" (any case) on the
// caret line without its comment, with the line's own case, when the selection lies within one line; otherwise the
// selected text of a one-line selection, or else the word at the caret.
// Trimmed; empty when there is none.
QString file_name_at_cursor(const QString& caret_line, bool selection_multi_line, const QString& selected,
                            const QString& word_at_caret);

// The search text a dialog starts with: a selection within one line, else the
// word at the caret.
QString text_at_caret(const QString& selected, bool selection_multi_line, const QString& word_at_caret);
