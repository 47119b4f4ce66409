#include "page_setup_rules.h"

#include <cmath>

namespace {
double factor(TUnits u) {
  switch (u) {
    case TUnits::mm: return 1.0;
    case TUnits::cm: return 10.0;
    case TUnits::Inches: return 25.4;
    case TUnits::Thousandths: return 0.0254;
  }
  return 1.0;
}
}  // namespace

double to_unit(double mm, TUnits u) { return mm / factor(u); }
double from_unit(double value, TUnits u) { return value * factor(u); }

QString unit_text(double mm, TUnits u) {
  QString t = QString::number(to_unit(mm, u), 'f', 2);
  while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
  return t;
}

std::optional<double> parse_decimal(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QStringList unit_captions() {
  return {QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("Inches"),
          QStringLiteral("Thousandths Of Inches")};
}

void THeaderFooter::AddLines(const QStringList& lines, const QVector<TPrintFont>& fonts, THFAlign align) {
  for (int i = 0; i < lines.size(); ++i) {
    THeaderFooterItem item;
    item.Text = lines[i];
    item.Font = i < fonts.size() ? fonts[i] : DefaultFont;
    item.LineNumber = i + 1;
    item.Alignment = align;
    Items.push_back(item);
  }
}

int THeaderFooter::LineCount() const {
  int n = 0;
  for (const THeaderFooterItem& i : Items) n = qMax(n, i.LineNumber);
  return n;
}

QString expand_print_macros(const QString& text, int page, int page_count, const QString& title, const QString& time,
                            const QString& date) {
  QString t = text;
  t.replace(QStringLiteral("$PAGENUM$"), QString::number(page), Qt::CaseInsensitive);
  t.replace(QStringLiteral("$PAGECOUNT$"), QString::number(page_count), Qt::CaseInsensitive);
  t.replace(QStringLiteral("$TIME$"), time, Qt::CaseInsensitive);
  t.replace(QStringLiteral("$DATE$"), date, Qt::CaseInsensitive);
  t.replace(QStringLiteral("$TITLE$"), title, Qt::CaseInsensitive);
  return t;
}

int preview_zoom_after_click(int scale, bool whole_page, bool left_button) {
  if (left_button) return whole_page ? 100 : qMin(scale * 2, 400);
  return qMax(scale / 2, 25);
}
