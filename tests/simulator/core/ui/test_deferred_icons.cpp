// The style that makes the extension and title-bar pictures when first
// needed draws a window exactly as the style does.
#include "qt/deferred_icons.h"

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A tool bar too long for its window (its extension button shows) and a
// docked and a floating dock window with their title buttons.
QImage draw_window() {
  QMainWindow window;
  QToolBar* bar = window.addToolBar("Tools");
  for (int i = 0; i < 30; ++i) bar->addAction(QString("Action %1").arg(i));
  auto* docked = new QDockWidget("Docked", &window);
  window.addDockWidget(Qt::LeftDockWidgetArea, docked);
  auto* floating = new QDockWidget("Floating", &window);
  window.addDockWidget(Qt::RightDockWidgetArea, floating);
  floating->setFloating(true);
  floating->resize(200, 120);
  window.resize(320, 240);
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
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
