#include "jal_export.h"

#include "base/colour.h"
#include "line_utils.h"

#include <QVector>

#include <map>

namespace {

// One run of text of one attribute, or a line break (attr == nullptr, text empty).
struct Trun {
  const TSynHighlighterAttributes* attr;
  QString text;
  bool line_break;
};

QVector<Trun> runs_of(const TSynJALSyn& h, const QString& text, int start, int end) {
  if (end < 0 || end > text.size()) end = int(text.size());
  start = qBound(0, start, end);
  QVector<Trun> out;
  TRangeState range = rsNormal;
  int line_start = 0;
  while (line_start <= text.size()) {
    int eol = line_start;
    while (eol < text.size() && text[eol] != QLatin1Char('\n') && text[eol] != QLatin1Char('\r')) ++eol;
    int next = eol;
    if (next < text.size())
      next += (text[next] == QLatin1Char('\r') && next + 1 < text.size() && text[next + 1] == QLatin1Char('\n')) ? 2
                                                                                                                 : 1;
    if (line_start >= end) break;
    const QString line = text.mid(line_start, eol - line_start);
    const TJALLineTokens t = h.tokenize_line(line, range);
    range = t.range;
    for (const TJALToken& tok : t.tokens) {
      if (tok.kind == tkNull) continue;
      const int a = qMax(line_start + tok.start, start);
      const int b = qMin(line_start + tok.start + tok.length, end);
      if (a >= b) continue;
      const TSynHighlighterAttributes* attr = h.token_attribute(tok.kind);
      if (!out.isEmpty() && !out.last().line_break && out.last().attr == attr) out.last().text += text.mid(a, b - a);
      else out.push_back({attr, text.mid(a, b - a), false});
    }
    if (eol < next && eol >= start && eol < end) out.push_back({nullptr, QString(), true});
    if (next == eol) break;
    line_start = next;
  }
  return out;
}

QString hex_colour(int c) {
  const base::Trgb rgb = base::rgb_of(c);
  return QStringLiteral("#%1%2%3")
      .arg(rgb.r, 2, 16, QLatin1Char('0'))
      .arg(rgb.g, 2, 16, QLatin1Char('0'))
      .arg(rgb.b, 2, 16, QLatin1Char('0'))
      .toUpper();
}

QString html_escape(const QString& s) {
  QString out;
  for (QChar c : s) {
    if (c == QLatin1Char('<')) out += QStringLiteral("&lt;");
    else if (c == QLatin1Char('>')) out += QStringLiteral("&gt;");
    else if (c == QLatin1Char('&')) out += QStringLiteral("&amp;");
    else if (c == QLatin1Char('"')) out += QStringLiteral("&quot;");
    else out += c;
  }
  return out;
}

QString css_class(const TSynHighlighterAttributes& a) {
  QString n = a.Name.toLower();
  n.replace(QLatin1Char(' '), QLatin1Char('_'));
  return n;
}

QString rtf_escape(const QString& s) {
  QString out;
  for (QChar c : s) {
    const ushort u = c.unicode();
    if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) out += QLatin1Char('\\') + QString(c);
    else if (u == '\t') out += QStringLiteral("\\tab ");
    else if (u < 0x80) out += c;
    else out += QStringLiteral("\\u%1?").arg(short(u));
  }
  return out;
}

}  // namespace

QByteArray export_html(const TSynJALSyn& h, const QString& text, int start, int end, const QString& title,
                       const TExportFont& font) {
  QString out;
  out += QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n<head>\n<title>");
  out += html_escape(title) + QStringLiteral("</title>\n");
  out += QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n");
  out += QStringLiteral("<style type=\"text/css\">\n<!--\n");
  for (const TSynHighlighterAttributes& a : h.attributes()) {
    out += QLatin1Char('.') + css_class(a) + QStringLiteral(" { ");
    if (a.Foreground != clNone) out += QStringLiteral("color: ") + hex_colour(a.Foreground) + QStringLiteral("; ");
    if (a.Style & fsBold) out += QStringLiteral("font-weight: bold; ");
    if (a.Style & fsItalic) out += QStringLiteral("font-style: italic; ");
    if (a.Style & (fsUnderline | fsStrikeOut))
      out += QStringLiteral("text-decoration:") + ((a.Style & fsUnderline) ? QStringLiteral(" underline") : QString()) +
             ((a.Style & fsStrikeOut) ? QStringLiteral(" line-through") : QString()) + QStringLiteral("; ");
    out += QStringLiteral("}\n");
  }
  out += QStringLiteral("-->\n</style>\n</head>\n<body>\n<pre>\n<code><font size=3 face=\"") + html_escape(font.Name) +
         QStringLiteral("\">");
  for (const Trun& r : runs_of(h, text, start, end)) {
    if (r.line_break) out += QLatin1Char('\n');
    else if (r.attr)
      out += QStringLiteral("<span class=\"") + css_class(*r.attr) + QStringLiteral("\">") + html_escape(r.text) +
             QStringLiteral("</span>");
    else out += html_escape(r.text);
  }
  out += QStringLiteral("</font>\n</code></pre>\n</body>\n</html>\n");
  return out.toUtf8();
}

QByteArray export_rtf(const TSynJALSyn& h, const QString& text, int start, int end, const QString& title,
                      const TExportFont& font) {
  std::map<int, int> colour_index;  // Windows colour -> table index (from 1)
  QString table;
  for (const TSynHighlighterAttributes& a : h.attributes())
    if (a.Foreground != clNone && !colour_index.count(a.Foreground)) {
      const int i = int(colour_index.size()) + 1;
      colour_index[a.Foreground] = i;
      const base::Trgb c = base::rgb_of(a.Foreground);
      table += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.r).arg(c.g).arg(c.b);
    }
  QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deftab720{\\fonttbl{\\f0\\fmodern ") +
                rtf_escape(font.Name) + QStringLiteral(";}}\n{\\colortbl;") + table + QStringLiteral("}\n");
  out += QStringLiteral("{\\info{\\title ") + rtf_escape(title) + QStringLiteral("}}\n");
  out += QStringLiteral("\\f0\\fs%1 ").arg(font.Size * 2);
  for (const Trun& r : runs_of(h, text, start, end)) {
    if (r.line_break) {
      out += QStringLiteral("\\par\n");
      continue;
    }
    const TSynHighlighterAttributes* a = r.attr;
    const int cf = (a && a->Foreground != clNone) ? colour_index[a->Foreground] : 0;
    const int st = a ? a->Style : 0;
    QString open = QStringLiteral("{\\cf%1").arg(cf);
    if (st & fsBold) open += QStringLiteral("\\b");
    if (st & fsItalic) open += QStringLiteral("\\i");
    if (st & fsUnderline) open += QStringLiteral("\\ul");
    if (st & fsStrikeOut) open += QStringLiteral("\\strike");
    out += open + QLatin1Char(' ') + rtf_escape(r.text) + QLatin1Char('}');
  }
  out += QStringLiteral("\n}\n");
  return out.toLatin1();
}
