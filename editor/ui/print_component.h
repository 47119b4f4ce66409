#pragma once
// A document's print component: its page settings (margins, header, footer,
// options) and the printer that renders the editing control's text with its
// lexer, page by page, with the header and footer drawn around it. Owned by
// the document window; the settings are not stored.

#include "logic/page_setup_rules.h"

#include <Qsci/qsciprinter.h>

#include <QObject>

class QsciScintilla;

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

  // The printer the preview and the printer setup work on.
  TJALPrinter& Printer() { return *printer_; }
  // Renders the whole text on p (the own printer or one of a preview).
  // Returns the number of pages; 0 when nothing could be printed.
  int PrintOn(QPrinter& p);
  // Prints on the own printer (as set up), all pages.
  int Print();
  // Pages the text takes with the current settings.
  int CountPages();

private:
  friend class TJALPrinter;
  void Prepare(QPrinter& p);
  TJALPrinter* printer_;
};
