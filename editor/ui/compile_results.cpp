/*
 * Puts a read-only memo into a dock widget and turns a double click in that memo into a queued
 * ResultDoubleClicked signal.
 */
#include "compile_results.h"

#include <QEvent>
#include <QPlainTextEdit>

TfrmCompileResult::TfrmCompileResult(QWidget* parent) : QDockWidget(QStringLiteral("Compile Results"), parent) {
  setObjectName(QStringLiteral("frmCompileResult"));
  setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  mCompileResults = new QPlainTextEdit(this);
  mCompileResults->setObjectName(QStringLiteral("mCompileResults"));
  mCompileResults->setReadOnly(true);
  mCompileResults->setLineWrapMode(QPlainTextEdit::NoWrap);
  mCompileResults->setPlainText(QStringLiteral("Compile Results"));
  // Mouse events of a QPlainTextEdit arrive at its viewport, so a filter on the memo itself would
  // miss the double click.
  mCompileResults->viewport()->installEventFilter(this);
  setWidget(mCompileResults);
}

bool TfrmCompileResult::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mCompileResults->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    // After the memo has moved its caret to the clicked line.
    QMetaObject::invokeMethod(this, &TfrmCompileResult::ResultDoubleClicked, Qt::QueuedConnection);
  }
  return QDockWidget::eventFilter(watched, event);
}
