// Icon themes made with the desktops' own cache tool: what the caches tell agrees with what Qt's
// loader finds in the same folders.
#include "qt/deferred_icons.h"
#include "qt/theme_icons.h"
#include "support/test_dir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>
#include <sys/time.h>

#include <memory>

namespace {

class Ttheme_icons : public ::testing::Test {
protected:
  void SetUp() override {
    tool_ = QStandardPaths::findExecutable("gtk-update-icon-cache");
    if (tool_.isEmpty()) GTEST_SKIP() << "gtk-update-icon-cache is not installed (scripts/setup installs it)";
    root_ = QString::fromStdString(test_support::unique_test_dir("theme_icons").string());
    qunsetenv("QT_QPA_PLATFORMTHEME");
    qunsetenv("XDG_CURRENT_DESKTOP");
    QIcon::setThemeSearchPaths({root_});
    QIcon::setFallbackSearchPaths({root_ + "/pixmaps"});
    QIcon::setFallbackThemeName("hicolor");
    make_theme("hicolor", "", {{"16x16/apps", {"some-program"}}});  // the tool makes no cache of an empty theme
    make_theme("u", "", {{"16x16/apps", {"parent-only"}}});
    make_theme("t", "u", {{"16x16/actions", {"have-one", "other"}}, {"22x22/actions", {}}});
    picture(root_ + "/pixmaps/pix-only.png", Qt::green);
  }

  struct Tfolder {
    QString path;
    QStringList pictures;
  };
  // A theme of 16-pixel pictures, its cache made by the tool unless `cached` is false.
  void make_theme(const QString& name, const QString& inherits, const QList<Tfolder>& folders, bool cached = true) {
    const QString theme = root_ + "/" + name;
    QStringList paths;
    QString sections;
    for (const Tfolder& f : folders) {
      paths << f.path;
      sections += "\n[" + f.path + "]\nSize=16\nType=Fixed\n";
      QDir().mkpath(theme + "/" + f.path);
      for (const QString& p : f.pictures) picture(theme + "/" + f.path + "/" + p + ".png", Qt::red);
    }
    QFile index(theme + "/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(("[Icon Theme]\nName=" + name + (inherits.isEmpty() ? "" : "\nInherits=" + inherits) +
                 "\nDirectories=" + paths.join(",") + "\n" + sections)
                    .toUtf8());
    index.close();
    if (cached) {
      ASSERT_EQ(QProcess::execute(tool_, {"-f", "-q", theme}), 0);
      ASSERT_TRUE(QFile::exists(theme + "/icon-theme.cache"));
    }
  }
  static void picture(const QString& path, Qt::GlobalColor colour) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
  }

  QString tool_, root_;
};

}  // namespace

TEST_F(Ttheme_icons, TheCachesAnswerAsQtsLoader) {
  QIcon::setThemeName("t");
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"have-one", true},    {"have-one-more-words", true},  // Qt cuts the name short at its dashes
      {"parent-only", true},                                 // in the inherited theme
      {"pix-only", true},                                    // a file of the fallback folder
      {"nowhere", false},    {"nowhere-at-all", false},
      {"pix", false},        {"some-program", true},  // in the theme every theme falls back to
  };
  // The platform's fallback theme as on a plain desktop, and one that no folder holds (GNOME's
  // "gnome" where only Adwaita is installed).
  for (const char* fallback : {"hicolor", "not-installed"}) {
    QIcon::setFallbackThemeName(fallback);
    for (const auto& c : cases) {
      EXPECT_EQ(QIcon::fromTheme(c.name).isNull(), !c.found) << c.name << ": Qt's loader is the measure";
      EXPECT_EQ(pqt::surely_not_in_theme(c.name), !c.found) << c.name << " " << fallback;
      EXPECT_EQ(pqt::theme_icon(c.name).isNull(), !c.found) << c.name << " " << fallback;
    }
  }
}

TEST_F(Ttheme_icons, WhatTheCachesCannotTellIsLeftToQt) {
  // A folder changed after its cache was made, a theme without a cache, one that inherits
  // such a theme, and a desktop whose own plugin may look up icons.
  make_theme("stale", "", {{"16x16/actions", {"x"}}});
  const timeval later[2] = {{::time(nullptr) + 100, 0}, {::time(nullptr) + 100, 0}};
  ASSERT_EQ(::utimes(QFile::encodeName(root_ + "/stale/16x16/actions").constData(), later), 0);
  make_theme("uncached", "", {{"16x16/actions", {"x"}}}, false);
  make_theme("child", "uncached", {{"16x16/actions", {"x"}}});
  for (const char* theme : {"stale", "uncached", "child"}) {
    QIcon::setThemeName(theme);
    EXPECT_FALSE(pqt::surely_not_in_theme("nowhere")) << theme;
    EXPECT_TRUE(pqt::theme_icon("nowhere").isNull()) << theme;
  }
  make_theme("plain", "", {{"16x16/actions", {"x"}}});
  QIcon::setThemeName("plain");
  qputenv("XDG_CURRENT_DESKTOP", "ubuntu:KDE");
  EXPECT_FALSE(pqt::surely_not_in_theme("nowhere"));
  qunsetenv("XDG_CURRENT_DESKTOP");
  make_theme("plain2", "", {{"16x16/actions", {"x"}}});
  QIcon::setThemeName("plain2");
  EXPECT_TRUE(pqt::surely_not_in_theme("nowhere"));
}

// The information picture, which the style looks for in the theme before drawing its own.
TEST_F(Ttheme_icons, TheInformationPictureIsTheStylesWithOrWithoutTheTheme) {
  QApplication::setStyle("fusion");
  pqt::defer_standard_icons();
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
  const auto picture = [](const QStyle& style) {
    return style.standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32).toImage();
  };
  make_theme("with", "", {{"16x16/status", {"dialog-information"}}});
  for (const char* theme : {"t", "with"}) {
    QIcon::setThemeName(theme);
    const QImage ours = picture(*QApplication::style());
    EXPECT_TRUE(ours == picture(*fusion)) << theme;
    EXPECT_EQ(ours.pixelColor(8, 8) == QColor(Qt::red), QString(theme) == "with") << theme;
    EXPECT_TRUE(QGuiApplication::desktopSettingsAware());
  }
  QApplication::setStyle("fusion");
}
