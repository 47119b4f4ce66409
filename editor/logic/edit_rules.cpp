#include "edit_rules.h"

#include "line_utils.h"

namespace {

// Lines of a selection: split at CR LF, LF or CR; no line after a final break.
QStringList selection_lines(const QString& selected) {
  QStringList lines = split_lines(selected);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString join_each(const QStringList& lines, const QString& eol) {
  QString out;
  for (const QString& l : lines) out += l + eol;
  return out;
}

}  // namespace

bool can_comment(const QString& caret_line, const QString& selected) {
  return !trim_blanks(caret_line).isEmpty() || !selected.isEmpty();
}

bool can_uncomment(const QString& caret_line, const QString& selected) {
  return caret_line.contains(QLatin1Char(';')) || caret_line.contains(QLatin1String("--")) ||
         selected.contains(QLatin1String("-- ")) || selected.contains(QLatin1String("; "));
}

QString comment_line(const QString& line) {
  if (line.startsWith(QLatin1String("-- "))) return line;
  return ";" + line;
}

QString comment_selection(const QString& selected, const QString& eol) {
  QStringList lines = selection_lines(selected);
  for (QString& l : lines) l.prepend(QLatin1Char(';'));
  return join_each(lines, eol);
}

QString uncomment_line(const QString& line) {
  QString out = line;
  const int dashes = out.indexOf(QLatin1String("--"));
  if (dashes >= 0) return out.remove(dashes, 2);
  const int semi = out.indexOf(QLatin1Char(';'));
  if (semi >= 0) out.remove(semi, 1);
  return out;
}

QString uncomment_selection(const QString& selected, const QString& eol) {
  QStringList lines = selection_lines(selected);
  for (QString& l : lines) l = uncomment_line(l);
  return join_each(lines, eol);
}

QString file_name_at_cursor(const QString& caret_line, bool selection_multi_line, const QString& selected,
                            const QString& word_at_caret) {
  // Stripped as the code explorer strips a line, but with its case: file
  // names here are case-sensitive.
  const QString line = strip_line_comment_keep_case(caret_line);
  const int at = line.indexOf(QLatin1String("INCLUDE"), 0, Qt::CaseInsensitive);
  if (!selection_multi_line && at >= 0) return trim_blanks(line.mid(at + 7));
  return trim_blanks(text_at_caret(selected, selection_multi_line, word_at_caret));
}

QString text_at_caret(const QString& selected, bool selection_multi_line, const QString& word_at_caret) {
  if (!selected.isEmpty() && !selection_multi_line) return selected;
  return word_at_caret;
}
