/*
 * Holds the icons of make_standard_icon against the ones the application's style gives for the
 * same standard picture: the sizes they report, their pixmaps and what they paint must agree. One
 * shared routine does the comparing, and the tests around it differ only in the icon theme they
 * set first: the one in force, one without these pictures, and one written to a temporary folder.
 * Theme name and search paths belong to the whole process, so a test that changes them puts the
 * old values back at its end. The last test asks standard_icon twice for one picture and expects
 * the same icon.
 */
#include "standard_icons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A picture added here is compared in all three orders of sizes and under each theme the tests
// set.
const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileIcon,
                                           QStyle::SP_FileLinkIcon,
                                           QStyle::SP_DirIcon,
                                           QStyle::SP_DirOpenIcon,
                                           QStyle::SP_DialogOpenButton,
                                           QStyle::SP_DialogSaveButton,
                                           QStyle::SP_DialogCloseButton,
                                           QStyle::SP_DialogApplyButton,
                                           QStyle::SP_DialogDiscardButton,
                                           QStyle::SP_DialogResetButton,
                                           QStyle::SP_DialogHelpButton,
                                           QStyle::SP_DialogCancelButton,
                                           QStyle::SP_FileDialogListView,
                                           QStyle::SP_FileDialogDetailedView,
                                           QStyle::SP_FileDialogContentsView,
                                           QStyle::SP_FileDialogInfoView,
                                           QStyle::SP_FileDialogNewFolder,
                                           QStyle::SP_ArrowDown,
                                           QStyle::SP_ArrowLeft,
                                           QStyle::SP_ArrowRight,
                                           QStyle::SP_ArrowBack,
                                           QStyle::SP_ArrowForward,
                                           QStyle::SP_MediaPlay,
                                           QStyle::SP_MediaSeekForward,
                                           QStyle::SP_ToolBarHorizontalExtensionButton,
                                           QStyle::SP_ToolBarVerticalExtensionButton,
                                           QStyle::SP_ComputerIcon,
                                           QStyle::SP_DesktopIcon,
                                           QStyle::SP_DriveHDIcon,
                                           QStyle::SP_MessageBoxInformation};
// Four modes and two states make 8 combinations, so the 14 sizes below give 112 pixmaps to compare
// for each picture and order.
const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
const QIcon::State states[] = {QIcon::Off, QIcon::On};

QImage painted(const QIcon& icon, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised memory. Without the fill, the pixels the icon leaves alone
  // would differ by chance between two images.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, rect, Qt::AlignCenter, mode, state);
  return image;
}

// Every size, mode and state, asked for from small to big, from big to small and back and forth,
// gives the style's own pixels.
void expect_the_styles_pictures() {
  // 15, 16, 17 and 31, 32, 33 stand side by side so that a choice between stored pictures that is
  // off by one pixel shows up.
  const QList<int> sizes = {16, 8, 22, 24, 15, 17, 31, 32, 33, 48, 64, 127, 128, 200};
  QList<int> downwards = sizes;
  std::reverse(downwards.begin(), downwards.end());
  const QList<int> jumping = {128, 16, 24, 8, 200, 31, 17, 64, 15, 33, 22, 127, 32, 48};
  for (const QStyle::StandardPixmap picture : pictures) {
    SCOPED_TRACE(int(picture));
    for (const QList<int>& order : {sizes, downwards, jumping}) {
      // Both new, asked the same in the same order: a style's picture may learn a file's size
      // only when it draws it.
      const QIcon own = QApplication::style()->standardIcon(picture);
      const QIcon icon = make_standard_icon(picture);
      // Asked before anything is drawn, so that what both icons report when new is compared too.
      for (const QIcon::Mode mode : modes)
        for (const QIcon::State state : states)
          EXPECT_EQ(icon.availableSizes(mode, state), own.availableSizes(mode, state));
      for (const int size : order)
        for (const QIcon::Mode mode : modes)
          for (const QIcon::State state : states) {
            SCOPED_TRACE(size);
            EXPECT_EQ(icon.actualSize(QSize(size, size), mode, state), own.actualSize(QSize(size, size), mode, state));
            // QPixmap has no comparison of its own; QImage compares size and pixels.
            EXPECT_EQ(icon.pixmap(size, mode, state).toImage(), own.pixmap(size, mode, state).toImage());
          }
      // The 24 by 20 rectangle is not square, so the centring counts as well. The largest one ends
      // at pixel 37 and still fits the 40 of the image.
      for (const QRect& rect : {QRect(2, 3, 16, 16), QRect(0, 0, 24, 20), QRect(1, 1, 36, 36)})
        EXPECT_EQ(painted(icon, rect, QIcon::Normal, QIcon::Off), painted(own, rect, QIcon::Normal, QIcon::Off));
    }
  }
}

}  // namespace

TEST(standard_icons, are_the_styles_pictures) {
  expect_the_styles_pictures();
  // With an icon theme that has none of them, as a desktop without one gives.
  const QString theme = QIcon::themeName();
  QIcon::setThemeName(QStringLiteral("hicolor"));
  expect_the_styles_pictures();
  QIcon::setThemeName(theme);
}

// A desktop's icon theme with the common names of these pictures: where it has one, the style
// takes the theme's.
TEST(standard_icons, are_the_themes_where_it_has_them) {
  // The folder is deleted when the test ends, so the search paths must be put back before that.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir themes(folder.path());
  ASSERT_TRUE(themes.mkpath("desk/16x16/places") && themes.mkpath("desk/32x32/places"));
  QFile index(themes.filePath("desk/index.theme"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  // Qt takes a folder for a theme by its index.theme and looks for pictures in the folders that
  // Directories lists; each of those needs a section with its size.
  index.write(
      "[Icon Theme]\nName=desk\nDirectories=16x16/places,32x32/places\n"
      "[16x16/places]\nSize=16\n[32x32/places]\nSize=32\n");
  // Closed at once, so that the text is on disk before Qt reads the theme.
  index.close();
  const char* names[] = {"text-x-generic",       "folder",         "folder-open",  "document-save",
                         "window-close",         "edit-delete",    "go-down",      "go-next",
                         "media-playback-start", "computer",       "user-desktop", "drive-harddisk",
                         "dialog-information",   "dialog-ok-apply"};
  // 14 names in two sizes give 28 plain red files. Red makes it plain in a failure whether a
  // picture came from this theme or from the style.
  for (const int size : {16, 32}) {
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::red);
    for (const char* name : names)
      ASSERT_TRUE(square.save(themes.filePath(QString("desk/%1x%1/places/%2.png").arg(size).arg(name))));
  }
  const QStringList paths = QIcon::themeSearchPaths();
  const QString theme = QIcon::themeName();
  QIcon::setThemeSearchPaths({folder.path()});
  QIcon::setThemeName(QStringLiteral("desk"));
  expect_the_styles_pictures();
  QIcon::setThemeName(theme);
  QIcon::setThemeSearchPaths(paths);
}

TEST(standard_icons, each_is_made_once) {
  // Copies of one QIcon share a cacheKey, while icons built separately get different ones, so
  // equal keys mean that the second call did not build a new icon.
  EXPECT_EQ(standard_icon(QStyle::SP_FileIcon).cacheKey(), standard_icon(QStyle::SP_FileIcon).cacheKey());
}
