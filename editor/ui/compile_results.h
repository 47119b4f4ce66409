#pragma once
// The dockable compile results window; the compile run fills its memo.

#include <QDockWidget>

class QPlainTextEdit;

class TfrmCompileResult : public QDockWidget {
  Q_OBJECT
public:
  explicit TfrmCompileResult(QWidget* parent);
  QPlainTextEdit* mCompileResults;
};
