#pragma once
// The ASCII chart's texts and grid geometry.

#include <QPoint>
#include <QRect>
#include <QString>

inline constexpr int chart_columns = 8;
inline constexpr int chart_rows = 16;
inline constexpr int chart_top = 25;  // the grid starts this far below the client top

// "NUL" .. "US" for codes 0 to 31; empty for other codes.
QString ascii_cell_name(int code);
// "Null - Ctrl@" .. "Unit Separator - Ctrl _" for codes 0 to 31; empty otherwise.
QString ascii_hint_text(int code);
// The code label: decimal, or hexadecimal with at least two upper-case digits.
QString ascii_code_label(int code, bool hexadecimal);

struct TChartGeometry {
  int cell_width = 0;
  int cell_height = 0;
};
TChartGeometry chart_geometry(int client_width, int client_height, int toolbar_height, int label_height);
// Cell i (0 to 127): column i div 16, row i mod 16.
int chart_column_of(int i);
int chart_row_of(int i);
// The code under a mouse position, or -1 outside the grid.
int chart_code_at(const TChartGeometry& g, int offset, int x, int y);
// Text rectangle of a cell (for drawing its name or character).
QRect chart_text_rect(const TChartGeometry& g, int i);

// The hint of a hovered cell: the character for codes above 31 (and the upper
// half); for codes 0 to 31 the table's text, with "Terminal" as the chart
// font the character, a blank and that text.
QString ascii_hover_text(int code, const QString& chart_font);
// A typed font size is taken from 6 to 20 only.
bool valid_chart_font_size(const QString& text, int& size);
