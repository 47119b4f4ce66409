#include "print_component.h"

#include "qt/qt_colour.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

QFont print_qfont(const TPrintFont& f) {
  QFont q(f.Family, qMax(1, f.PointSize));
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  return q;
}

TPrintFont print_font_of(const QFont& q) {
  return {q.family(), q.pointSize() > 0 ? q.pointSize() : 10, q.bold(), q.italic(), q.underline()};
}

namespace {


double px_per_mm(const QPainter& painter) { return painter.device()->logicalDpiY() / 25.4; }

// Height of the lines of a header or footer, in device pixels.
int block_height(const THeaderFooter& hf, QPainter& painter) {
  int h = 0;
  for (int line = 1; line <= hf.LineCount(); ++line) {
    int line_h = 0;
    for (const THeaderFooterItem& i : hf.Items)
      if (i.LineNumber == line) line_h = qMax(line_h, QFontMetrics(print_qfont(i.Font), painter.device()).height());
    h += line_h;
  }
  return h;
}

void draw_block(QPainter& painter, const THeaderFooter& hf, const QRect& box, bool line_below, const TSynEditPrint& p,
                int page, int count, double indent_left, double indent_right) {
  const QString time = QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
  const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
  if (hf.FrameTypes & ftShaded) painter.fillRect(box, pqt::to_qcolor(hf.ShadedColor));
  painter.setPen(pqt::to_qcolor(hf.LineColor));
  if (hf.FrameTypes & ftBox) painter.drawRect(box);
  else if (hf.FrameTypes & ftLine) {
    if (line_below) painter.drawLine(box.bottomLeft(), box.bottomRight());
    else painter.drawLine(box.topLeft(), box.topRight());
  }
  painter.setPen(Qt::black);
  int y = box.top();
  const QRect text_box = box.adjusted(int(indent_left), 0, -int(indent_right), 0);
  for (int line = 1; line <= hf.LineCount(); ++line) {
    int line_h = 0;
    for (const THeaderFooterItem& i : hf.Items) {
      if (i.LineNumber != line) continue;
      const QFont f = print_qfont(i.Font);
      line_h = qMax(line_h, QFontMetrics(f, painter.device()).height());
    }
    for (const THeaderFooterItem& i : hf.Items) {
      if (i.LineNumber != line) continue;
      painter.setFont(print_qfont(i.Font));
      THFAlign a = i.Alignment;
      if (hf.MirrorPosition && page % 2 == 0 && a != THFAlign::Center)
        a = a == THFAlign::Left ? THFAlign::Right : THFAlign::Left;
      const int flags = (a == THFAlign::Left    ? Qt::AlignLeft
                         : a == THFAlign::Right ? Qt::AlignRight
                                                : Qt::AlignHCenter) |
                        Qt::AlignVCenter;
      painter.drawText(QRect(text_box.left(), y, text_box.width(), line_h), flags,
                       expand_print_macros(i.Text, page, count, p.Title, time, date));
    }
    y += line_h;
  }
}

// Height of one printed text line as the control measures it: the largest
// ascent plus descent of its styles' fonts, on the device printed on.
int text_line_height(QsciScintilla* e, QPainter& painter) {
  if (!e) return 0;
  double ascent = 0, descent = 0;
  constexpr unsigned long style_count = 40;  // the lexer's styles and the predefined ones
  for (unsigned long style = 0; style < style_count; ++style) {
    char family[256] = {};
    e->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, style, family);
    const long size = e->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, style);
    QFont f(QString::fromUtf8(family));
    if (size > 0) f.setPointSizeF(double(size) / double(int(QsciScintillaBase::SC_FONT_SIZE_MULTIPLIER)));
    f.setBold(e->SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, style) >= QsciScintillaBase::SC_WEIGHT_BOLD);
    f.setItalic(e->SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style) != 0);
    const QFontMetricsF m(f, painter.device());
    ascent = qMax(ascent, std::ceil(m.ascent()));
    descent = qMax(descent, std::ceil(m.descent()));
  }
  const long extra = e->SendScintilla(QsciScintillaBase::SCI_GETEXTRAASCENT) +
                     e->SendScintilla(QsciScintillaBase::SCI_GETEXTRADESCENT);
  // The control's own line height on the screen, scaled to the device: the
  // larger of the two is one line wherever the control draws it.
  const double scale = double(painter.device()->logicalDpiY()) / qMax(1, e->logicalDpiY());
  const int on_screen = int(std::ceil(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL) * scale));
  return qMax(int(ascent + descent) + int(qMax(0L, extra)), on_screen) + 1;
}

}  // namespace

TJALPrinter::TJALPrinter(TSynEditPrint& owner) : QsciPrinter(QPrinter::HighResolution), owner_(owner) {}

void TJALPrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) {
  const TPrintSettings& s = owner_.Settings;
  const double mm = px_per_mm(painter);
  const int page = pagenr;  // counted from 1
  PageCount = qMax(PageCount, page);
  const int inner = int(s.Margins.HFInternalMargin * mm);
  const int header_h = block_height(s.Header, painter);
  const int footer_h = block_height(s.Footer, painter);
  // The header sits in the header margin above the text; the text starts below both.
  const QRect page_area = area;
  const int header_top = page_area.top() - int((s.Margins.Top - s.Margins.Header) * mm);
  const QRect header_box(page_area.left(), qMax(0, header_top), page_area.width(), header_h);
  const int footer_bottom = page_area.bottom() + int((s.Margins.Bottom - s.Margins.Footer) * mm);
  const QRect footer_box(page_area.left(), footer_bottom - footer_h, page_area.width(), footer_h);
  if (drawing) {
    painter.save();
    if (header_h > 0)
      draw_block(painter, s.Header, header_box, true, owner_, page, owner_.PagesSoFar(),
                 s.Margins.LeftHFTextIndent * mm, s.Margins.RightHFTextIndent * mm);
    if (footer_h > 0)
      draw_block(painter, s.Footer, footer_box, false, owner_, page, owner_.PagesSoFar(),
                 s.Margins.LeftHFTextIndent * mm, s.Margins.RightHFTextIndent * mm);
    painter.restore();
  }
  // Text below the header and above the footer when they reach into it.
  const int text_top = qMax(area.top(), header_box.bottom() + 1 + inner);
  const int text_bottom = qMin(area.bottom(), footer_box.top() - 1 - inner);
  if (text_bottom > text_top) area.setCoords(area.left(), text_top, area.right(), text_bottom);
  // A page that cannot hold one line gets nothing printed on it, and the
  // printing loop would ask for pages without end: margins or a header that
  // leave less room get one line's room all the same, into the margin.
  const int needed = text_line_height(owner_.SynEdit, painter);
  if (area.height() < needed) area.setHeight(needed);
  // Should the measure still fall short, the page after the last line takes the rest on the whole paper.
  if (owner_.SynEdit && pagenr > owner_.SynEdit->lines())
    area = QRect(QPoint(0, 0), pageLayout().fullRectPixels(resolution()).size());
}

TSynEditPrint::TSynEditPrint(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("SynEditPrint"));
  Settings.Header.DefaultFont = TPrintFont{};
  Settings.Footer.DefaultFont = TPrintFont{};
  Settings.Copies = 1;
}

TSynEditPrint::~TSynEditPrint() = default;

TJALPrinter& TSynEditPrint::Printer() {
  if (!printer_) printer_ = std::make_unique<TJALPrinter>(*this);
  return *printer_;
}

void TSynEditPrint::Prepare(QPrinter& p) {
  const TSynEditPrintMargins& m = Settings.Margins;
  const double left = m.Left + m.Gutter;
  p.setPageMargins(QMarginsF(left, m.Top, m.Right, m.Bottom), QPageLayout::Millimeter);
  p.setCopyCount(qMax(1, Settings.Copies));
  p.setColorMode(Settings.Colors ? QPrinter::Color : QPrinter::GrayScale);
  p.setDocName(Title);
  if (auto* q = dynamic_cast<QsciPrinter*>(&p)) {
    q->setWrapMode(Settings.Wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    q->setMagnification(0);
  }
}

int TSynEditPrint::PrintOn(QPrinter& p) {
  if (!SynEdit) return 0;
  auto* q = dynamic_cast<QsciPrinter*>(&p);
  if (!q) return 0;
  // Page count first, so that "$PAGECOUNT$" is right on every page.
  Printer().PageCount = CountPages();
  Prepare(p);
  // A job that cannot start ends here, before a page is laid out on nothing.
  QPainter painter;
  if (!painter.begin(&p)) return 0;
  const long colour_mode = !Settings.Highlight ? QsciScintillaBase::SC_PRINT_BLACKONWHITE
                           : Settings.Colors   ? QsciScintillaBase::SC_PRINT_COLOURONWHITE
                                               : QsciScintillaBase::SC_PRINT_BLACKONWHITE;
  SynEdit->SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE, colour_mode);
  const int margin = SynEdit->marginWidth(0);
  if (!Settings.LineNumbers) SynEdit->setMarginWidth(0, 0);
  const long tab = SynEdit->SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH);
  SynEdit->setTabWidth(Settings.TabWidth);
  const int count = q->printRange(SynEdit, painter) ? printer_->PageCount : 0;
  painter.end();
  SynEdit->setTabWidth(int(tab));
  SynEdit->setMarginWidth(0, margin);
  return count;
}

bool TSynEditPrint::HasPrinter() {
  TJALPrinter& p = Printer();
  return p.outputFormat() == QPrinter::PdfFormat ? !p.outputFileName().isEmpty() : !p.printerName().isEmpty();
}

int TSynEditPrint::Print() {
  start_error_.clear();
  TJALPrinter& p = Printer();
  const int pages = PrintOn(p);
  if (pages > 0 || !SynEdit) return pages;
  start_error_ = p.outputFormat() == QPrinter::PdfFormat
                     ? QStringLiteral("Printing could not start: \"%1\" cannot be written.").arg(p.outputFileName())
                     : QStringLiteral("Printing could not start: the printer \"%1\" does not answer.")
                           .arg(p.printerName());
  RenewPrinter();
  return 0;
}

void TSynEditPrint::RenewPrinter() {
  // A printer whose job failed may stay busy and refuse a new set-up.
  const std::unique_ptr<TJALPrinter> old = std::move(printer_);
  TJALPrinter& p = Printer();
  p.setPageLayout(old->pageLayout());
  if (old->outputFormat() == QPrinter::PdfFormat) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(old->outputFileName());
  } else {
    p.setPrinterName(old->printerName());
  }
}

int TSynEditPrint::CountPages() {
  if (!SynEdit) return 0;
  QTemporaryDir dir;
  if (!dir.isValid()) return 0;
  TJALPrinter scratch(*this);
  scratch.setPageLayout(Printer().pageLayout());
  scratch.setOutputFormat(QPrinter::PdfFormat);
  scratch.setOutputFileName(dir.filePath(QStringLiteral("count.pdf")));
  Prepare(scratch);
  const int margin = SynEdit->marginWidth(0);
  if (!Settings.LineNumbers) SynEdit->setMarginWidth(0, 0);
  const long tab = SynEdit->SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH);
  SynEdit->setTabWidth(Settings.TabWidth);
  // Format only: no page is in the printed range.
  scratch.setFromTo(100000, 100000);
  const int saved = printer_->PageCount;
  printer_->PageCount = 0;
  scratch.printRange(SynEdit);
  SynEdit->setTabWidth(int(tab));
  SynEdit->setMarginWidth(0, margin);
  const int pages = scratch.PageCount;
  printer_->PageCount = saved;
  return qMax(1, pages);
}
