#include "editor_tab_sheet.h"

#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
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

namespace {

// The main file's mark beside its tab's name: a dot in the highlight colour.
QIcon main_file_mark(const QPalette& palette) {
  QPixmap dot(12, 12);
  dot.fill(Qt::transparent);
  QPainter p(&dot);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(palette.color(QPalette::WindowText), 1));
  p.setBrush(palette.color(QPalette::Highlight));
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  return QIcon(dot);
}

}  // namespace

void TEditorTabSheet::SetHint(const QString& hint) {
  hint_ = hint;
  ShowMark();
}

void TEditorTabSheet::SetHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  ShowMark();
}

void TEditorTabSheet::ShowMark() {
  const int index = PageIndex();
  if (index < 0) return;
  // The main file shows at a glance: its name in the highlight colour
  // behind a dot, and its hint says what the mark means.
  QTabBar* bar = page_control_->tabBar();
  const QPalette palette = page_control_->palette();
  bar->setTabTextColor(index, highlighted_ ? palette.color(QPalette::Highlight) : QColor());
  bar->setTabIcon(index, highlighted_ ? main_file_mark(palette) : QIcon());
  QString tip = hint_;
  if (highlighted_) tip += (tip.isEmpty() ? "" : "\n") + QStringLiteral("The main JAL file: Compile (F9) compiles it");
  bar->setTabToolTip(index, tip);
}

void TEditorTabSheet::Release() { delete this; }
