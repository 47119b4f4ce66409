#include "seven_segment_display.h"

#include <QPainter>

TdsSevenSegmentDisplay::TdsSevenSegmentDisplay(QWidget* parent)
    : QWidget(parent), OnColor(Qt::red), OffColor(Qt::gray), BackColor(Qt::black) {}

void TdsSevenSegmentDisplay::setSegments(uint8_t s) {
  if (s == segments_) return;
  segments_ = s;
  update();
}

void TdsSevenSegmentDisplay::set_colours(const QColor& on, const QColor& off, const QColor& back, int width) {
  OnColor = on;
  OffColor = off;
  BackColor = back;
  SegmentWidth = width;
  update();
}

void TdsSevenSegmentDisplay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), BackColor);
  const int w = width(), h = height(), t = std::max(1, SegmentWidth), m = t + 1;
  const int mid = h / 2;
  const QRect bars[7] = {
      QRect(m, 1, w - 2 * m, t),                  // top
      QRect(w - 1 - t, m, t, mid - m - 1),        // upper right
      QRect(w - 1 - t, mid + 1, t, mid - m - 1),  // lower right
      QRect(m, h - 1 - t, w - 2 * m, t),          // bottom
      QRect(1, mid + 1, t, mid - m - 1),          // lower left
      QRect(1, m, t, mid - m - 1),                // upper left
      QRect(m, mid - t / 2, w - 2 * m, t),        // middle
  };
  for (int s = 0; s < 7; ++s) p.fillRect(bars[s], (segments_ >> s) & 1 ? OnColor : OffColor);
}
