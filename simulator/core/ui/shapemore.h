#pragma once
// TShapemore: the pin marker of the device windows, a small shape whose brush
// tells a pin's direction and connection. Beside the plain shapes it has line
// and frame shapes whose ends the user drags. Pen and brush belong to the
// control; changing either repaints it.

#include <QBrush>
#include <QPen>
#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <vector>

enum TShapemoreType {
  stRectangle,
  stSquare,
  stRoundRect,
  stRoundSquare,
  stEllipse,
  stCircle,
  stflexline,
  stArrowDown,
  stArrowUp,
  stArrowRight,
  stArrowLeft,
  stToggle2,
  sttoggle3,
  sttriangle_down,
  sttriangle_up,
  sttriangle_left,
  sttriangle_right,
  stdiamond,
  stArrow,
  stFlexSquare,
};

// The closed figure of the simple shapes in control coordinates, so that the
// drawing can be checked without pixels.
struct Tshape_figure {
  enum Tkind { none, rectangle, round_rectangle, ellipse, polygon } kind = none;
  QRect area;                  // rectangle, round rectangle, ellipse
  int corner = 0;              // round rectangle: corner ellipse size
  std::vector<QPoint> points;  // polygon
};

class TShapemore : public QWidget {
  Q_OBJECT
public:
  explicit TShapemore(QWidget* parent = nullptr);

  TShapemoreType Shape() const { return shape_; }
  void SetShape(TShapemoreType shape);

  const QPen& Pen() const { return pen_; }
  const QBrush& Brush() const { return brush_; }
  void setPen(const QPen& pen);
  void setBrush(const QBrush& brush);
  // Colours as the files and the models keep them (red in the low byte).
  void set_brush_colour(int32_t colour);
  void set_pen_colour(int32_t colour);
  int32_t brush_colour() const;
  int32_t pen_colour() const;

  int mouse_point = -1;
  int fixedx = 0, fixedy = 0;
  int FixedLeft = 0, FixedWidth = 0, FixedTop = 0, FixedHeight = 0;
  int MinLeft = 0, MaxRight = 800, MinTop = 0, MaxBottom = 600;
  QColor active_color = Qt::black;
  int active_knob() const { return active_knob_; }
  void set_active_knob(int knob);
  bool head() const { return head_; }

  // Applies the fixed extents, as a new control does.
  void apply_fixed_extent();
  Tshape_figure figure() const;

signals:
  void mouse_down(TShapemore* marker, QMouseEvent* event);
  void mouse_moved(TShapemore* marker, QMouseEvent* event);
  void mouse_up(TShapemore* marker, QMouseEvent* event);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  // Line shapes: true when the line runs from the top-left to the bottom-right.
  bool falling_line() const;
  void draw_line_shape(class QPainter& p, int knob, int inset);
  void span_to(int px, int py);

  TShapemoreType shape_ = stflexline;
  QPen pen_;
  QBrush brush_{Qt::white};
  int active_knob_ = 0;
  bool head_ = false;
};
