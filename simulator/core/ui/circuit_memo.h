#pragma once
// The circuit overview window: the report as editable text, printed as plain
// text. Created at start-up, lives until the program ends; the printer is
// the main window's.

#include <QDialog>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QPlainTextEdit;
class Iprinter;
class QPagedPaintDevice;
class QStatusBar;

// Prints the lines as plain text, each after seven blanks, in a fixed-pitch
// font, page after page. False (nothing printed) when the printer cannot
// be opened.
bool print_plain_text(QPagedPaintDevice& printer, const QStringList& lines);

class TForm_memo : public QDialog {
  Q_OBJECT
public:
  explicit TForm_memo(QWidget* parent = nullptr);

  void set_lines(const std::vector<std::string>& lines);
  QStringList lines() const;
  // The printer that "Print" uses (the main window's, made when first asked
  // for; null when there is none).
  void set_printer(std::function<Iprinter*()> printer) { printer_ = std::move(printer); }
  // Prints the window's current text, the user's edits included.
  void knop_printClick();
  // Shows the window modally (without blocking when nobody can answer).
  void show_modal();

private:
  QPlainTextEdit* Memo1 = nullptr;
  QStatusBar* status_ = nullptr;
  std::function<Iprinter*()> printer_;
};
