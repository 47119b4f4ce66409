#pragma once
// Line and list helpers shared by the code explorer, completion and include
// resolution.

#include <QString>
#include <QStringList>

// Delphi-style trim: every character up to U+0020 goes at both ends.
QString trim_blanks(const QString& s);
QString trim_left_blanks(const QString& s);
QString trim_right_blanks(const QString& s);

// Characters 9 to 13 become blanks; the text is cut before the first ";" and
// then before the first "-- "; the rest is trimmed, keeping its case.
QString strip_line_comment_keep_case(const QString& line);
// The same, lower-cased.
QString StripLineComment(const QString& line);

// Order of the editor's sorted lists: without regard to case, and, as the
// Windows string sort has it, blanks and symbols before digits before letters.
int compare_text_nocase(const QString& a, const QString& b);

// In place: trims every line, drops empty ones, sorts with
// compare_text_nocase and keeps one of each group that compares equal.
void SortUniqueStrings(QStringList& list);

// In place: sorts with compare_text_nocase and keeps the first of each group that compares
// equal; the list that add_sorted_unique builds from the same entries in the same order.
void sort_unique_keep_first(QStringList& list);

// Adds s to a list kept sorted by compare_text_nocase unless an equal entry
// is present (a sorted string list that ignores duplicates).
void add_sorted_unique(QStringList& list, const QString& s);

// Splits a text at CR LF, LF and CR, as the editing control splits lines.
// A text ending in a line end gives a last empty line.
QStringList split_lines(const QString& text);
