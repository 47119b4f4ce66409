#include "liquid_indicator.h"

#include <QFont>
#include <QPainter>

namespace {
struct Tscheme {
  QColor back, cell, ink;
};
const Tscheme schemes[7] = {
    {QColor(192, 192, 192), QColor(176, 176, 176), QColor(0, 0, 0)},   // silver
    {QColor(0, 0, 0), QColor(24, 24, 24), QColor(192, 192, 192)},      // inverse silver
    {QColor(255, 255, 255), QColor(236, 236, 236), QColor(0, 0, 0)},   // white
    {QColor(0, 0, 0), QColor(20, 20, 20), QColor(255, 255, 255)},      // black
    {QColor(40, 0, 0), QColor(60, 10, 0), QColor(255, 120, 0)},        // plasma
    {QColor(255, 120, 0), QColor(240, 110, 0), QColor(40, 0, 0)},      // inverse plasma
    {QColor(120, 160, 40), QColor(110, 150, 35), QColor(20, 40, 10)},  // green display
};
}  // namespace

TIAeverLiquidIndicator::TIAeverLiquidIndicator(QWidget* parent) : QWidget(parent) {}

void TIAeverLiquidIndicator::setText(const QString& t) {
  if (t == text_) return;
  text_ = t;
  update();
}

void TIAeverLiquidIndicator::setCharCount(int n) {
  chars_ = std::max(1, n);
  update();
}

void TIAeverLiquidIndicator::setColorScheme(int s) {
  scheme_ = s >= 0 && s < 7 ? s : 0;
  update();
}

void TIAeverLiquidIndicator::setIndicatorStyle(int s) {
  style_ = s >= 0 && s < 3 ? s : 0;
  update();
}

void TIAeverLiquidIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Tscheme& c = schemes[scheme_];
  p.fillRect(rect(), c.back);
  const double cell = double(width()) / chars_;
  QFont f("Monospace");
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(std::max(6, height() * 3 / 4));
  f.setWeight(style_ == isThin ? QFont::Light : style_ == isNormal ? QFont::Normal : QFont::Bold);
  p.setFont(f);
  p.setPen(c.ink);
  for (int i = 0; i < chars_; ++i) {
    const QRectF r(i * cell + 1, 1, cell - 2, height() - 2);
    p.fillRect(r, c.cell);
    if (i < text_.size()) p.drawText(r, Qt::AlignCenter, QString(text_[i]));
  }
}
