#pragma once
// TdsSevenSegmentDisplay: one seven-segment digit. Lit segments are drawn in
// the on colour, the others in the off colour, on the back colour.

#include <QColor>
#include <QWidget>

#include <cstdint>

class TdsSevenSegmentDisplay : public QWidget {
  Q_OBJECT
public:
  // Bit s: segment s lit (0 top, 1 upper right, 2 lower right, 3 bottom,
  // 4 lower left, 5 upper left, 6 middle).
  enum TdsDisplaySegment { tsTop, tsUpperRight, tsLowerRight, tsBottom, tsLowerLeft, tsUpperLeft, tsMiddle };

  explicit TdsSevenSegmentDisplay(QWidget* parent = nullptr);

  uint8_t Segments() const { return segments_; }
  void setSegments(uint8_t s);
  QColor OnColor, OffColor, BackColor;
  int SegmentWidth = 2;
  void set_colours(const QColor& on, const QColor& off, const QColor& back, int width);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  uint8_t segments_ = 0;
};
