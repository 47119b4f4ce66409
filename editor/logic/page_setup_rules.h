#pragma once
// The print component's page settings: margins in a unit of choice, header
// and footer items, and the macros of their texts.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

enum class TUnits { mm = 0, cm = 1, Inches = 2, Thousandths = 3 };

// Margins, kept in millimetres and shown in the chosen unit.
struct TSynEditPrintMargins {
  TUnits UnitSystem = TUnits::mm;
  double Left = 25, Right = 15, Top = 25, Bottom = 25, Gutter = 0, Header = 15, Footer = 15;
  double LeftHFTextIndent = 2, RightHFTextIndent = 2, HFInternalMargin = 0.5;
  bool MirrorMargins = false;
};
double to_unit(double mm, TUnits u);
double from_unit(double value, TUnits u);
// Decimal text of a value in a unit (up to two decimals, no trailing zeros).
QString unit_text(double mm, TUnits u);
// A decimal number ("." or ","); nullopt when the text is not one.
std::optional<double> parse_decimal(const QString& text);
// Unit-list captions.
QStringList unit_captions();

// A font as the header and footer items keep it.
struct TPrintFont {
  QString Family = QStringLiteral("Arial");
  int PointSize = 10;
  bool Bold = false, Italic = false, Underline = false;
  bool operator==(const TPrintFont&) const = default;
};

enum class THFAlign { Left = 0, Center = 1, Right = 2 };
struct THeaderFooterItem {
  QString Text;
  TPrintFont Font;
  int LineNumber = 1;
  THFAlign Alignment = THFAlign::Left;
};
enum TFrameType : int { ftLine = 1, ftBox = 2, ftShaded = 4 };
struct THeaderFooter {
  QVector<THeaderFooterItem> Items;
  TPrintFont DefaultFont;
  int FrameTypes = ftLine;
  int LineColor = 0;  // Windows colour
  int ShadedColor = 0xC0C0C0;
  bool MirrorPosition = false;
  // Items of one line box as the page setup writes them: one item per text
  // line, numbered from 1.
  void AddLines(const QStringList& lines, const QVector<TPrintFont>& fonts, THFAlign align);
  int LineCount() const;
};

struct TPrintSettings {
  TSynEditPrintMargins Margins;
  THeaderFooter Header, Footer;
  bool LineNumbers = false;
  bool LineNumbersInMargin = false;
  bool Highlight = true;  // "Syntax print"
  bool Colors = true;
  bool Wrap = true;
  int Copies = 1;
  int TabWidth = 8;
  QString Title;
};

// Replaces "$PAGENUM$", "$PAGECOUNT$", "$TIME$", "$DATE$" and "$TITLE$".
QString expand_print_macros(const QString& text, int page, int page_count, const QString& title, const QString& time,
                            const QString& date);

// Print preview zoom on a click: left click in whole-page mode gives 100,
// otherwise doubles up to 400; other buttons halve down to 25.
int preview_zoom_after_click(int scale, bool whole_page, bool left_button);
