#pragma once
// The calculator window: expression lines in a text area, ten variable
// edits, a loop range. Created at start-up (it reads "calculator.txt"),
// shown and hidden by the main window's "Start Calculator" button, writes
// the file when it is destroyed.

#include "calculator.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

class Tform_calculator : public QWidget {
  Q_OBJECT
public:
  // `file`: the path of "calculator.txt".
  explicit Tform_calculator(const QString& file, QWidget* parent = nullptr);
  ~Tform_calculator() override;

  void Recalc();
  void Clear();
  // Evaluates one line of the text area (0-based).
  void evaluate_line(int line);

  // Called when the window is closed (hidden) by the user.
  std::function<void()> on_closed;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void pull();
  // Shows the lines; the caret goes to caret_column of caret_line (-1: the
  // line's end; a column past the end: the end).
  void push(int caret_line, int caret_column);
  // Evaluates `line`; only when that changed the text is it shown again,
  // with the caret where push puts it.
  void evaluate(int line, int caret_line, int caret_column);
  void update_x4();

  QString file_;
  Tcalculator calc_;
  QLineEdit* edits_[10] = {};
  QLineEdit* edit_x4 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
};
