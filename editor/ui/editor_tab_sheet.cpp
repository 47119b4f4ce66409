#include "editor_tab_sheet.h"

#include <QPalette>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TEditorTabSheet::TEditorTabSheet(QTabWidget* page_control) : QWidget(page_control), page_control_(page_control) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_control_->addTab(this, QString());
}

int TEditorTabSheet::PageIndex() const { return page_control_->indexOf(const_cast<TEditorTabSheet*>(this)); }

void TEditorTabSheet::SetCaption(const QString& caption) {
  const int index = PageIndex();
  if (index >= 0) page_control_->setTabText(index, caption);
}

QString TEditorTabSheet::Caption() const {
  const int index = PageIndex();
  return index >= 0 ? page_control_->tabText(index) : QString();
}

void TEditorTabSheet::SetHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  const int index = PageIndex();
  if (index < 0) return;
  const QColor colour = highlighted ? page_control_->palette().color(QPalette::Highlight) : QColor();
  page_control_->tabBar()->setTabTextColor(index, colour);
}

void TEditorTabSheet::Release() { delete this; }
