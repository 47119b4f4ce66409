#include "shapemore.h"

#include "qt/qt_colour.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

QColor qcolour(int32_t colour) { return pqt::to_qcolor(colour); }
int32_t colour_int(const QColor& c) { return pqt::from_qcolor(c); }

}  // namespace

TShapemore::TShapemore(QWidget* parent) : QWidget(parent) {
  pen_.setColor(Qt::black);
  pen_.setWidth(1);
  resize(65, 65);
  fixedx = x();
  fixedy = y();
  apply_fixed_extent();
}

void TShapemore::apply_fixed_extent() {
  if (FixedWidth != 0) setGeometry(FixedLeft, y(), FixedWidth, height());
  if (FixedHeight != 0) setGeometry(x(), FixedTop, width(), FixedHeight);
}

void TShapemore::SetShape(TShapemoreType shape) {
  if (shape == shape_) return;
  shape_ = shape;
  update();
}

void TShapemore::setPen(const QPen& pen) {
  pen_ = pen;
  update();
}

void TShapemore::setBrush(const QBrush& brush) {
  brush_ = brush;
  update();
}

void TShapemore::set_brush_colour(int32_t colour) {
  brush_.setColor(qcolour(colour));
  if (brush_.style() == Qt::NoBrush) brush_.setStyle(Qt::SolidPattern);
  update();
}

void TShapemore::set_pen_colour(int32_t colour) {
  pen_.setColor(qcolour(colour));
  update();
}

int32_t TShapemore::brush_colour() const { return colour_int(brush_.color()); }
int32_t TShapemore::pen_colour() const { return colour_int(pen_.color()); }

void TShapemore::set_active_knob(int knob) {
  active_knob_ = knob;
  if (shape_ != stArrow) return;
  const int l = x(), t = y(), r = x() + width(), b = y() + height();
  switch (knob) {
    case 0:
      fixedx = r;
      fixedy = b;
      break;
    case 1:
      fixedx = r;
      fixedy = t;
      break;
    case 2:
      fixedx = l;
      fixedy = t;
      break;
    default:
      fixedx = l;
      fixedy = b;
      break;
  }
  mouse_point = 0;
  head_ = true;
  update();
}

Tshape_figure TShapemore::figure() const {
  Tshape_figure f;
  const int p = std::max(1, pen_.width());
  int x0 = p / 2, y0 = p / 2;
  int w = width() - p + 1, h = height() - p + 1;
  const int s = std::min(w, h);
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    x0 += (w - s) / 2;
    y0 += (h - s) / 2;
    w = h = s;
  }
  auto poly = [&f](std::initializer_list<QPoint> pts) {
    f.kind = Tshape_figure::polygon;
    f.points.assign(pts);
  };
  switch (shape_) {
    case stRectangle:
    case stSquare:
      f.kind = Tshape_figure::rectangle;
      f.area = QRect(x0, y0, w, h);
      break;
    case stRoundRect:
    case stRoundSquare:
      f.kind = Tshape_figure::round_rectangle;
      f.area = QRect(x0, y0, w, h);
      f.corner = s / 4;
      break;
    case stEllipse:
    case stCircle:
      f.kind = Tshape_figure::ellipse;
      f.area = QRect(x0, y0, w, h);
      break;
    case sttriangle_down: poly({{x0, y0}, {x0 + w, y0}, {x0 + w / 2, y0 + h}}); break;
    case sttriangle_up: poly({{x0 + w / 2, y0}, {x0 + w - 1, y0 + h - 1}, {x0, y0 + h - 1}}); break;
    case sttriangle_left: poly({{x0, y0 + h / 2}, {x0 + w - 1, y0}, {x0 + w - 1, y0 + h - 1}}); break;
    case sttriangle_right: poly({{x0, y0}, {x0 + w, y0 + h / 2}, {x0, y0 + h - 1}}); break;
    case stdiamond:
      poly({{x0, y0 + h / 2}, {x0 + w / 2, y0}, {x0 + w - 1, y0 + h / 2}, {x0 + w / 2, y0 + h - 1}});
      break;
    case stArrowDown:
    case stArrowUp:
    case stArrowRight:
    case stArrowLeft: {
      // Breadth across the arrow, length along it; the head is half the
      // breadth long, the shaft the middle third of the breadth.
      const bool vertical = shape_ == stArrowDown || shape_ == stArrowUp;
      const int breadth = vertical ? w : h, length = vertical ? h : w;
      const int head = int(std::lround(breadth / 2.0));
      const int a = breadth / 3, b = breadth - breadth / 3;
      const int neck = std::max(0, length - head);
      // Pointing down in (across, along) coordinates, then turned.
      const QPoint pts[7] = {{a, 0}, {b, 0}, {b, neck}, {breadth, neck}, {breadth / 2, length}, {0, neck}, {a, neck}};
      f.kind = Tshape_figure::polygon;
      for (const QPoint& q : pts) {
        QPoint r;
        switch (shape_) {
          case stArrowDown: r = {q.x(), q.y()}; break;
          case stArrowUp: r = {q.x(), length - q.y()}; break;
          case stArrowRight: r = {q.y(), q.x()}; break;
          default: r = {length - q.y(), q.x()}; break;
        }
        f.points.push_back(QPoint(x0 + r.x(), y0 + r.y()));
      }
      break;
    }
    default: break;
  }
  return f;
}

bool TShapemore::falling_line() const {
  const bool at_left = fixedx == x(), at_top = fixedy == y();
  return at_left == at_top;
}

void TShapemore::draw_line_shape(QPainter& p, int knob, int inset) {
  const int w = width(), h = height();
  QPoint a, b;
  if (falling_line()) {
    a = {inset, inset};
    b = {w - 1 - inset, h - 1 - inset};
  } else {
    a = {inset, h - 1 - inset};
    b = {w - 1 - inset, inset};
  }
  p.setBrush(pen_.color());
  const int half = knob / 2;
  p.drawRect(a.x() - half, a.y() - half, knob, knob);
  p.drawRect(b.x() - half, b.y() - half, knob, knob);
  p.drawLine(a, b);
  if (shape_ == stArrow && head_) {
    // The head sits at the end that is not the fixed one.
    const QPoint tip = falling_line() == (fixedx == x()) ? b : a;
    const QPoint tail = tip == b ? a : b;
    const double angle = std::atan2(double(tail.y() - tip.y()), double(tail.x() - tip.x()));
    const double len = 12, spread = qDegreesToRadians(20.0);
    for (double side : {-spread, spread})
      p.drawLine(tip,
                 QPointF(tip.x() + len * std::cos(angle + side), tip.y() + len * std::sin(angle + side)).toPoint());
  }
}

void TShapemore::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(pen_);
  p.setBrush(brush_);
  switch (shape_) {
    case stflexline:
      p.setPen(Qt::NoPen);
      p.drawRect(rect());
      p.setPen(pen_);
      draw_line_shape(p, 5, 2);
      return;
    case stArrow: {
      p.setBrush(Qt::NoBrush);
      if (pen_.style() == Qt::DashDotDotLine) {
        QPen dotted(pen_.color(), 1, Qt::DotLine);
        p.setPen(dotted);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
      }
      p.setPen(QPen(pen_.color(), pen_.width(), Qt::SolidLine));
      draw_line_shape(p, 10, 10);
      return;
    }
    case stFlexSquare: {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(pen_.color(), 1, Qt::DotLine));
      const QRect r = rect().adjusted(0, 0, -1, -1);
      p.drawRect(r);
      p.setBrush(pen_.color());
      for (const QPoint& c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        p.drawRect(std::clamp(c.x() - 5, 0, width() - 10), std::clamp(c.y() - 5, 0, height() - 10), 10, 10);
      p.setBrush(Qt::NoBrush);
      p.drawRect(r.adjusted(10, 10, -10, -10));
      return;
    }
    case stToggle2:
    case sttoggle3: {
      const int knobs = shape_ == stToggle2 ? 2 : 3;
      const bool across = width() >= height();
      const int length = across ? width() : height(), breadth = across ? height() : width();
      const int d = std::max(2, std::min(breadth - 2, length / (2 * knobs)));
      auto centre = [&](int k) {
        const int along = length * (2 * k + 1) / (2 * knobs);
        return across ? QPoint(along, breadth / 2) : QPoint(breadth / 2, along);
      };
      p.drawLine(centre(0), centre(knobs - 1));
      for (int k = 0; k < knobs; ++k) p.drawEllipse(centre(k), d / 2, d / 2);
      if (active_knob_ >= 0 && active_knob_ < knobs) {
        p.setBrush(active_color);
        p.drawEllipse(centre(active_knob_), d / 2, d / 2);
      }
      return;
    }
    default: break;
  }
  const Tshape_figure f = figure();
  switch (f.kind) {
    case Tshape_figure::rectangle: p.drawRect(f.area.adjusted(0, 0, -1, -1)); break;
    case Tshape_figure::round_rectangle:
      p.drawRoundedRect(f.area.adjusted(0, 0, -1, -1), f.corner / 2.0, f.corner / 2.0);
      break;
    case Tshape_figure::ellipse: p.drawEllipse(f.area.adjusted(0, 0, -1, -1)); break;
    case Tshape_figure::polygon: p.drawPolygon(f.points.data(), int(f.points.size())); break;
    case Tshape_figure::none: break;
  }
}

void TShapemore::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && (shape_ == stflexline || shape_ == stArrow)) {
    const int tol = shape_ == stflexline ? 10 : 20;
    if (mouse_point == -1) {
      fixedx = x();
      fixedy = y();
    }
    const QPoint pt = event->position().toPoint() + pos();
    const int ox = fixedx == x() ? x() + width() : x();
    const int oy = fixedy == y() ? y() + height() : y();
    if (std::abs(pt.x() - fixedx) <= tol && std::abs(pt.y() - fixedy) <= tol) {
      fixedx = ox;
      fixedy = oy;
      mouse_point = 1;
      if (shape_ == stArrow) head_ = !head_;
    } else if (std::abs(pt.x() - ox) <= tol && std::abs(pt.y() - oy) <= tol) {
      mouse_point = 1;
    }
  } else if (event->button() == Qt::LeftButton && shape_ == stFlexSquare) {
    const QPoint pt = event->position().toPoint();
    const bool near_left = pt.x() <= 20, near_right = width() - pt.x() <= 20;
    const bool near_top = pt.y() <= 20, near_bottom = height() - pt.y() <= 20;
    if ((near_left || near_right) && (near_top || near_bottom)) {
      fixedx = near_left ? x() + width() : x();
      fixedy = near_top ? y() + height() : y();
      mouse_point = 1;
    }
  }
  emit mouse_down(this, event);
}

void TShapemore::span_to(int px, int py) {
  int l = std::min(px, fixedx), w = std::abs(px - fixedx);
  int t = std::min(py, fixedy), h = std::abs(py - fixedy);
  if (FixedWidth != 0) {
    l = FixedLeft;
    w = FixedWidth;
  }
  if (FixedHeight != 0) {
    t = FixedTop;
    h = FixedHeight;
  }
  // The moving end stops at the area's edge; the fixed end stays where it is.
  if (MaxRight != 0 && MinLeft != 0) {
    if (l < MinLeft) {
      w -= MinLeft - l;
      l = MinLeft;
    }
    if (l + w > MaxRight) w = MaxRight - l;
  }
  if (MaxBottom != 0 && MinTop != 0) {
    if (t < MinTop) {
      h -= MinTop - t;
      t = MinTop;
    }
    if (t + h > MaxBottom) h = MaxBottom - t;
  }
  setGeometry(l, t, std::max(w, 0), std::max(h, 0));
}

void TShapemore::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    const QPoint pt = event->position().toPoint() + pos();
    if (mouse_point == 1 && (shape_ == stflexline || shape_ == stArrow)) span_to(pt.x(), pt.y());
    if (shape_ == stflexline) {
      // Stays inside the area and never shrinks below 4 x 4.
      int l = x(), t = y(), w = width(), h = height();
      if (l < MinLeft) {
        w -= MinLeft - l;
        l = MinLeft;
      }
      if (t < MinTop) {
        h -= MinTop - t;
        t = MinTop;
      }
      if (l + w > MaxRight) w = MaxRight - l;
      if (t + h > MaxBottom) h = MaxBottom - t;
      setGeometry(l, t, std::max(w, 4), std::max(h, 4));
    }
    if (mouse_point == 1 && shape_ == stFlexSquare) {
      int l = x(), t = y(), w = width(), h = height();
      if (pt.x() < fixedx) {
        l = pt.x();
        w = fixedx - pt.x();
      } else {
        w = event->position().toPoint().x();
      }
      if (pt.y() < fixedy) {
        t = pt.y();
        h = fixedy - pt.y();
      } else {
        h = event->position().toPoint().y();
      }
      setGeometry(l, t, std::max(w, 1), std::max(h, 1));
    }
  }
  emit mouse_moved(this, event);
}

void TShapemore::mouseReleaseEvent(QMouseEvent* event) {
  mouse_point = 0;
  emit mouse_up(this, event);
}
