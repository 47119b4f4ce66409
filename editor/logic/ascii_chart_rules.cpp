#include "ascii_chart_rules.h"

namespace {
const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                               "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                               "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
const char* const hints[32] = {"Null - Ctrl@",
                               "Start of Header - Ctrl A",
                               "Start of Text - Ctrl B",
                               "End of Text - Ctrl C",
                               "End of Transmission - Ctrl D",
                               "Enquiry - Ctrl E",
                               "Acknowledge - Ctrl F",
                               "Bell - Ctrl G",
                               "Backspace - Ctrl H",
                               "Horizontal Tab - Ctrl I",
                               "Linefeed - Ctrl J",
                               "Vertical Tab - Ctrl K",
                               "Form Feed - Ctrl L",
                               "Carriage Return - Ctrl M",
                               "Shift Out - Ctrl N",
                               "Shift in - Ctrl O",
                               "Data Link Escape - Ctrl P",
                               "Device Control 1 (XON resume) - Ctrl Q",
                               "Device Control 2 - Ctrl R",
                               "Device Control 3 (XOFF pause) - Ctrl S",
                               "Device Control 4 - Ctrl T",
                               "Negative Acknowledge - Ctrl U",
                               "Synchronous Idle - Ctrl V",
                               "End Transmission Block - Ctrl W",
                               "Cancel - Ctrl X",
                               "End of Medium - Ctrl Y",
                               "Substitute - Ctrl Z",
                               "Escape - Ctrl [",
                               "File Separator - Ctrl \\",
                               "Group Separator - Ctrl ]",
                               "Record Separator - Ctrl ^",
                               "Unit Separator - Ctrl _"};
}  // namespace

QString ascii_cell_name(int code) { return code >= 0 && code < 32 ? QString::fromLatin1(names[code]) : QString(); }
QString ascii_hint_text(int code) { return code >= 0 && code < 32 ? QString::fromLatin1(hints[code]) : QString(); }

QString ascii_code_label(int code, bool hexadecimal) {
  return hexadecimal ? QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper() : QString::number(code);
}

TChartGeometry chart_geometry(int client_width, int client_height, int toolbar_height, int label_height) {
  return {client_width / chart_columns, (client_height - toolbar_height - label_height) / chart_rows};
}

int chart_column_of(int i) { return i / chart_rows; }
int chart_row_of(int i) { return i % chart_rows; }

int chart_code_at(const TChartGeometry& g, int offset, int x, int y) {
  if (g.cell_width <= 0 || g.cell_height <= 0 || x < 0 || y < chart_top) return -1;
  const int column = x / g.cell_width;
  const int row = (y - chart_top) / g.cell_height;
  if (column > 7 || row > 15) return -1;
  const int code = offset + column * chart_rows + row;
  return code >= 0 && code <= 255 ? code : -1;
}

QRect chart_text_rect(const TChartGeometry& g, int i) {
  const int c = chart_column_of(i), r = chart_row_of(i);
  return QRect(QPoint(c * g.cell_width + 24, r * g.cell_height + 26),
               QPoint((c + 1) * g.cell_width - 1, (r + 1) * g.cell_height + 26 - 1));
}

QString ascii_hover_text(int code, const QString& chart_font) {
  if (code > 31) return QString(QChar(code));
  if (chart_font == QLatin1String("Terminal")) return QString(QChar(code)) + " " + ascii_hint_text(code);
  return ascii_hint_text(code);
}

bool valid_chart_font_size(const QString& text, int& size) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok || v < 6 || v > 20) return false;
  size = v;
  return true;
}
