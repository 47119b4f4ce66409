#include "shapemore.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

std::vector<QPoint> pts(std::initializer_list<QPoint> l) { return l; }

// Counts the paints a widget gets.
class Tpaint_counter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void send_mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(local), w->mapToGlobal(QPointF(local)), Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

TEST(Shapemore, MarkerFigures) {
  TShapemore m;
  m.resize(10, 10);
  m.SetShape(sttriangle_right);
  Tshape_figure f = m.figure();
  EXPECT_EQ(f.kind, Tshape_figure::polygon);
  EXPECT_EQ(f.points, pts({{0, 0}, {10, 5}, {0, 9}}));
  m.SetShape(sttriangle_left);
  EXPECT_EQ(m.figure().points, pts({{0, 5}, {9, 0}, {9, 9}}));
  m.SetShape(sttriangle_down);
  EXPECT_EQ(m.figure().points, pts({{0, 0}, {10, 0}, {5, 10}}));
  m.SetShape(sttriangle_up);
  EXPECT_EQ(m.figure().points, pts({{5, 0}, {9, 9}, {0, 9}}));
  m.SetShape(stdiamond);
  EXPECT_EQ(m.figure().points, pts({{0, 5}, {5, 0}, {9, 5}, {5, 9}}));

  // A circle in a 40 x 20 control: diameter 20, centred horizontally.
  TShapemore c;
  c.resize(40, 20);
  c.SetShape(stCircle);
  f = c.figure();
  EXPECT_EQ(f.kind, Tshape_figure::ellipse);
  EXPECT_EQ(f.area, QRect(10, 0, 20, 20));
  c.SetShape(stRoundRect);
  EXPECT_EQ(c.figure().corner, 5);
  EXPECT_EQ(c.figure().area, QRect(0, 0, 40, 20));
}

TEST(Shapemore, NewControlDefaults) {
  TShapemore m;
  EXPECT_EQ(m.size(), QSize(65, 65));
  EXPECT_EQ(m.Shape(), stflexline);
  EXPECT_EQ(m.mouse_point, -1);
  EXPECT_EQ(m.MaxRight, 800);
  EXPECT_EQ(m.MaxBottom, 600);
}

TEST(Shapemore, RepaintsOnChangeOnly) {
  QWidget parent;
  parent.resize(100, 100);
  auto* m = new TShapemore(&parent);
  m->resize(10, 10);
  m->SetShape(sttriangle_left);
  parent.show();
  settle();
  Tpaint_counter counter;
  m->installEventFilter(&counter);
  m->SetShape(sttriangle_left);
  settle();
  EXPECT_EQ(counter.paints, 0);
  m->set_pen_colour(255);
  settle();
  EXPECT_EQ(counter.paints, 1);
  m->SetShape(stdiamond);
  settle();
  EXPECT_EQ(counter.paints, 2);
  EXPECT_EQ(m->pen_colour(), 255);
}

TEST(Shapemore, DraggingALine) {
  QWidget parent;
  parent.resize(1000, 1000);
  auto* line = new TShapemore(&parent);
  line->setGeometry(100, 100, 50, 50);
  parent.show();
  settle();
  // Grabbing the top-left end: the fixed end becomes the bottom right.
  send_mouse(line, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
  EXPECT_EQ(line->mouse_point, 1);
  EXPECT_EQ(line->fixedx, 150);
  EXPECT_EQ(line->fixedy, 150);
  send_mouse(line, QEvent::MouseMove, {-80, -70}, Qt::LeftButton);
  EXPECT_EQ(line->geometry(), QRect(20, 30, 130, 120));
  // Past the fixed end: the line flips and spans the other way.
  send_mouse(line, QEvent::MouseMove, {200 - line->x(), 190 - line->y()}, Qt::LeftButton);
  EXPECT_EQ(line->geometry(), QRect(150, 150, 50, 40));
  // Out of the 800 x 600 area: clamped.
  send_mouse(line, QEvent::MouseMove, {900 - line->x(), 700 - line->y()}, Qt::LeftButton);
  EXPECT_EQ(line->geometry(), QRect(150, 150, 650, 450));
  // Never below 4 x 4.
  send_mouse(line, QEvent::MouseMove, {151 - line->x(), 151 - line->y()}, Qt::LeftButton);
  EXPECT_EQ(line->size(), QSize(4, 4));
  send_mouse(line, QEvent::MouseButtonRelease, {0, 0}, Qt::NoButton);
  EXPECT_EQ(line->mouse_point, 0);
}

TEST(Shapemore, DraggedEndTurnsTheLine) {
  QWidget parent;
  parent.resize(400, 400);
  auto* line = new TShapemore(&parent);
  line->setGeometry(100, 100, 50, 50);
  parent.show();
  settle();
  // The knobs sit at the line's ends: pen colour there, brush elsewhere.
  auto knob_at = [&](QPoint p) { return line->grab().toImage().pixelColor(p) == QColor(Qt::black); };
  const QPoint top_left(2, 2), bottom_left(2, 47);
  EXPECT_TRUE(knob_at(top_left));
  EXPECT_FALSE(knob_at(bottom_left));
  // The top-left end dragged to the right of the other one, level with the
  // old top: the line now rises from the bottom left.
  send_mouse(line, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
  send_mouse(line, QEvent::MouseMove, {200 - line->x(), 100 - line->y()}, Qt::LeftButton);
  send_mouse(line, QEvent::MouseButtonRelease, {0, 0}, Qt::NoButton);
  ASSERT_EQ(line->geometry(), QRect(150, 100, 50, 50));
  EXPECT_TRUE(knob_at(bottom_left));
  EXPECT_FALSE(knob_at(top_left));
  EXPECT_TRUE(knob_at({47, 2}));
}

TEST(Shapemore, ArrowKeepsItsFixedEndInsideItsArea) {
  QWidget parent;
  parent.resize(1000, 1000);
  auto* arrow = new TShapemore(&parent);
  arrow->SetShape(stArrow);
  arrow->setGeometry(300, 300, 100, 100);
  arrow->MinLeft = 100;
  arrow->MinTop = 120;
  arrow->MaxRight = 700;
  arrow->MaxBottom = 500;
  parent.show();
  settle();
  const bool head = arrow->head();
  // Grabbing the top-left end (within 20 pixels): the bottom right stays put.
  send_mouse(arrow, QEvent::MouseButtonPress, {15, 15}, Qt::LeftButton);
  EXPECT_EQ(arrow->mouse_point, 1);
  EXPECT_NE(arrow->head(), head);
  // Dragged out of the area at the top left: the moving end stops at the
  // area's edge, the fixed end does not move.
  send_mouse(arrow, QEvent::MouseMove, {50 - arrow->x(), 60 - arrow->y()}, Qt::LeftButton);
  EXPECT_EQ(arrow->geometry(), QRect(100, 120, 300, 280));
  // And out at the bottom right, past the fixed end.
  send_mouse(arrow, QEvent::MouseMove, {900 - arrow->x(), 650 - arrow->y()}, Qt::LeftButton);
  EXPECT_EQ(arrow->geometry(), QRect(400, 400, 300, 100));
}
