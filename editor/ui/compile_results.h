#pragma once
// The dockable compile results window; the compile run fills its memo, and a
// double click in the memo asks for the jump to that message's line.

#include <QDockWidget>

class QPlainTextEdit;

class TfrmCompileResult : public QDockWidget {
  Q_OBJECT
public:
  explicit TfrmCompileResult(QWidget* parent);
  QPlainTextEdit* mCompileResults;

signals:
  void ResultDoubleClicked();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
