// The style that makes the extension and title-bar pictures when first
// needed draws a window exactly as the style does.
#include "qt/deferred_icons.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A tool bar too long for its window (its extension button shows), a second
// row of tool bars, one on the left, a text scrolled to its middle, a docked
// window holding tabs and a floating one, with their title buttons.
QImage draw_window() {
  QMainWindow window;
  auto* text = new QPlainTextEdit(QString("line\n").repeated(300), &window);
  window.setCentralWidget(text);
  QToolBar* bar = window.addToolBar("Tools");
  for (int i = 0; i < 60; ++i) bar->addAction(QString("Action %1").arg(i));
  window.addToolBarBreak();
  window.addToolBar("Second row")->addAction("Second");
  auto* left = new QToolBar("Left", &window);
  left->addAction("Left");
  window.addToolBar(Qt::LeftToolBarArea, left);
  auto* docked = new QDockWidget("Docked", &window);
  auto* tabs = new QTabWidget(docked);
  tabs->addTab(new QWidget, "First");
  tabs->addTab(new QWidget, "Second");
  docked->setWidget(tabs);
  window.addDockWidget(Qt::LeftDockWidgetArea, docked);
  auto* floating = new QDockWidget("Floating", &window);
  window.addDockWidget(Qt::RightDockWidgetArea, floating);
  floating->setFloating(true);
  floating->resize(200, 120);
  window.resize(700, 400);
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum() / 2);
  QImage picture = window.grab().toImage();
  // The floating one's own frame, with its title buttons, beside it.
  const QImage own = floating->grab().toImage();
  QImage both(picture.width() + own.width(), std::max(picture.height(), own.height()), QImage::Format_ARGB32);
  both.fill(Qt::black);
  QPainter p(&both);
  p.drawImage(0, 0, picture);
  p.drawImage(picture.width(), 0, own);
  return both;
}

// A tab widget's paint of a part of it, as a page's child that repaints has
// it drawn.
QImage draw_tabs(const QRegion& part) {
  QTabWidget tabs;
  tabs.addTab(new QWidget, "First");
  tabs.addTab(new QWidget, "Second");
  tabs.resize(300, 400);
  tabs.show();  // lays the frame out
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&tabs));
  QImage picture(tabs.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::magenta);
  tabs.render(&picture, QPoint(), part, QWidget::DrawChildren);
  return picture;
}

// Parts as widgets of a page repaint them; with `scattered`, also parts of
// more pieces than the frame is drawn in (drawn whole).
std::vector<QRegion> tab_parts(bool scattered) {
  const QRect whole(0, 0, 300, 400);
  std::vector<QRegion> parts = {
      QRegion(whole),
      QRegion(0, 40, 300, 1),                                                       // one row
      QRegion(0, 0, 4, 400),                                                        // down the left edge
      QRegion(0, 30, 300, 20) + QRegion(0, 350, 300, 50),                           // two bands far apart
      QRegion(0, 60, 40, 300) + QRegion(250, 100, 50, 250),                         // both upright edges
      QRegion(whole) - QRegion(20, 80, 260, 280),                                   // a ring
      QRegion(0, 30, 300, 10) + QRegion(0, 50, 300, 10) + QRegion(0, 70, 300, 10),  // thin rows
  };
  QRegion labels;  // a column of a page's labels
  for (int y = 30; y < 390; y += 24) labels += QRegion(10, y, 120, 18);
  parts.push_back(labels);
  if (scattered) {
    QRegion cells, columns;
    for (int x = 0; x < 300; x += 30)
      for (int y = 0; y < 400; y += 20) cells += QRegion(x, y, 10, 10);
    for (int x = 0; x < 280; x += 4) columns += QRegion(x, 0, 1, 400);  // 70 to a row
    parts.push_back(cells);
    parts.push_back(columns);
  }
  return parts;
}

}  // namespace

TEST(Deferred_icons, WindowsLookAsTheStyleDrawsThem) {
  QApplication::setStyle("fusion");
  const QImage plain = draw_window();
  pqt::defer_standard_icons();
  const QImage deferred = draw_window();
  QApplication::setStyle("fusion");
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(plain.size(), deferred.size());
  EXPECT_TRUE(plain == deferred);
}

// Only the part's pixels change, and they are the style's own.
TEST(Deferred_icons, TabFramesLookAsTheStyleDrawsThemInAnyPart) {
  // And on a painter of its own, clipped to a round shape.
  const auto draw_round = [] {
    QStyleOptionTabWidgetFrame frame;
    frame.rect = QRect(0, 0, 300, 400);
    frame.palette = QApplication::palette();
    frame.state = QStyle::State_Enabled;
    QImage picture(frame.rect.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::magenta);
    QPainter p(&picture);
    QPainterPath round;
    round.addEllipse(QRectF(10.5, 20.5, 280, 360));
    p.setClipPath(round);
    QApplication::style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p);
    p.end();
    return picture;
  };
  QApplication::setStyle("fusion");
  const QImage plain_round = draw_round();
  pqt::defer_standard_icons();
  EXPECT_TRUE(plain_round == draw_round());
  for (const QRegion& part : tab_parts(true)) {
    QApplication::setStyle("fusion");
    const QImage plain = draw_tabs(part);
    pqt::defer_standard_icons();
    const QImage deferred = draw_tabs(part);
    EXPECT_TRUE(plain == deferred) << "part bounded by " << part.boundingRect().x() << "," << part.boundingRect().y()
                                   << " " << part.boundingRect().width() << "x" << part.boundingRect().height();
  }
  QApplication::setStyle("fusion");
}

// The raster engine's painting threads, named by Qt's thread pool.
int pooled_threads() {
  int count = 0;
  for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name("/proc/self/task/" + task + "/comm");
    if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Thread (pooled)")) ++count;
  }
  return count;
}

TEST(Deferred_icons, DrawingTheBarsStartsNoPaintingThreads) {
  // Once started they stay a while: this needs a process of its own, which ctest gives each test.
  if (pooled_threads() > 0) GTEST_SKIP() << "painting threads were started before this test";
  QApplication::setStyle("fusion");
  pqt::defer_standard_icons();
  draw_window();
  for (const QRegion& part : tab_parts(false)) draw_tabs(part);
  EXPECT_EQ(pooled_threads(), 0);
  QApplication::setStyle("fusion");
  draw_window();
  EXPECT_GT(pooled_threads(), 0) << "the plain style no longer starts them: this test shows nothing";
}

// A style that counts what it is asked for.
class Tcounting_style : public QProxyStyle {
public:
  Tcounting_style() : QProxyStyle("fusion") {}
  QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override {
    ++asked;
    return QProxyStyle::standardIcon(picture, option, widget);
  }
  mutable int asked = 0;
};

TEST(Deferred_icons, AStandardPictureIsAskedOfTheStyleWhenFirstNeeded) {
  auto* counting = new Tcounting_style;
  QApplication::setStyle(counting);
  const QIcon icon = pqt::standard_icon_when_needed(QStyle::SP_MessageBoxWarning);
  EXPECT_FALSE(icon.isNull());
  EXPECT_EQ(counting->asked, 0);
  const QImage drawn = icon.pixmap(32).toImage();
  EXPECT_EQ(counting->asked, 1);
  (void)icon.pixmap(16);
  EXPECT_EQ(counting->asked, 1);  // once
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
  EXPECT_TRUE(drawn == fusion->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32).toImage());
  // Made after the style was replaced: the style of the moment it is needed.
  const QIcon later = pqt::standard_icon_when_needed(QStyle::SP_MessageBoxWarning);
  QApplication::setStyle("fusion");
  EXPECT_FALSE(later.pixmap(32).isNull());
}
