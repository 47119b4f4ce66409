#include "compile_results.h"

#include <QPlainTextEdit>

TfrmCompileResult::TfrmCompileResult(QWidget* parent) : QDockWidget(QStringLiteral("Compile Results"), parent) {
  setObjectName(QStringLiteral("frmCompileResult"));
  setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  mCompileResults = new QPlainTextEdit(this);
  mCompileResults->setObjectName(QStringLiteral("mCompileResults"));
  mCompileResults->setReadOnly(true);
  mCompileResults->setLineWrapMode(QPlainTextEdit::NoWrap);
  mCompileResults->setPlainText(QStringLiteral("Compile Results"));
  setWidget(mCompileResults);
}
