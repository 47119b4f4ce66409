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
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A tool bar too long for its window (its extension button shows), a second
// row of tool bars, one on the left, a text scrolled to its middle, and a
// docked and a floating dock window with their title buttons.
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
