#include "str_to_jal.h"

#include "line_utils.h"

QStringList convert_text_to_jal(const QString& input, const QString& name, TStrToJALFormat format, bool one_per_line) {
  const QString text = trim_blanks(input);
  QString result;
  // One statement per character as the user sees it: a character outside the
  // basic plane is two QChars and must stay one piece.
  for (int i = 0; i < text.size(); ++i) {
    const int n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    const QString c = text.mid(i, n);
    i += n - 1;
    result += QLatin1Char('\t');
    if (format == TStrToJALFormat::Assignment) result += name + " = \"" + c + "\"";
    else result += name + "(\"" + c + "\")";
  }
  result.remove(0, 1);
  if (one_per_line) return result.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
  if (result.isEmpty()) return {};
  return {result.replace(QLatin1Char('\t'), QLatin1Char(' '))};
}

QStringList default_procedure_names() {
  return {QStringLiteral("asynch_send"), QStringLiteral("asynch_send_hw"), QStringLiteral("hd44780 ")};
}
