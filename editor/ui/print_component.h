#pragma once
// A document's print component: its page settings (margins, header, footer,
// options) and the printer that renders the editing control's text with its
// lexer, page by page, with the header and footer drawn around it. Owned by
// the document window; the settings are not stored.

#include "logic/page_setup_rules.h"

#include <Qsci/qsciprinter.h>

#include <QFont>
#include <QObject>

#include <memory>

class QsciScintilla;

// A header or footer item's font as Qt draws it, and back (a font without a
// point size reads as 10 points).
QFont print_qfont(const TPrintFont& f);
TPrintFont print_font_of(const QFont& q);

class TSynEditPrint;

class TJALPrinter : public QsciPrinter {
public:
  explicit TJALPrinter(TSynEditPrint& owner);
  void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override;
  int PageCount = 0;  // of the last pass, for "$PAGECOUNT$"

private:
  TSynEditPrint& owner_;
};

class TSynEditPrint : public QObject {
  Q_OBJECT
public:
  explicit TSynEditPrint(QObject* parent);
  ~TSynEditPrint() override;

  TPrintSettings Settings;
  QsciScintilla* SynEdit = nullptr;
  QString Title;

  // The printer the preview and the printer setup work on; made when first
  // needed, since a printer asks the print system for its defaults.
  TJALPrinter& Printer();
  // Renders the whole text on p (the own printer or one of a preview).
  // Returns the number of pages; 0 when nothing could be printed.
  int PrintOn(QPrinter& p);
  // Prints on the own printer (as set up), all pages. A job that cannot
  // start gives 0 and a fresh printer with the same settings, so that it can
  // be set up and used again.
  int Print();
  // Whether a printer or a file to print to is set up.
  bool HasPrinter();
  // Why the last print could not start, for the user.
  QString StartError() const { return start_error_; }
  // Pages the text takes with the current settings.
  int CountPages();

private:
  friend class TJALPrinter;
  void Prepare(QPrinter& p);
  int PagesSoFar() const { return printer_ ? printer_->PageCount : 0; }
  void RenewPrinter();
  std::unique_ptr<TJALPrinter> printer_;
  QString start_error_;
};
