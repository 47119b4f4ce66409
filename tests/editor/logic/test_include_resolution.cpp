#include "logic/include_resolution.h"

#include "temp_folder.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(IncludeResolution, LibraryPathsFromTheSetting) {
  EXPECT_EQ(GetLibraryPaths(""), QStringList{"/"});
  EXPECT_EQ(GetLibraryPaths("\"/a b\""), QStringList{"/a b/"});
  EXPECT_EQ(GetLibraryPaths("/a;/b/"), (QStringList{"/a/", "/b/"}));
  EXPECT_EQ(GetLibraryPaths("/a;;/b"), (QStringList{"/a/", "/", "/b/"}));
  EXPECT_EQ(GetLibraryPaths("/a;/b;"), (QStringList{"/a/", "/b/", "/"}));
  // A trailing ";" searches the root as well.
  EXPECT_EQ(GetLibraryPaths("/a;"), (QStringList{"/a/", "/"}));
  EXPECT_EQ(GetLibraryPaths("C:\\jal\\lib"), QStringList{"C:/jal/lib/"});
}

TEST(IncludeResolution, ScanKeepsOneSortedNamePerIncludeLine) {
  Ttemp_folder t;
  const QString f = t.write("m.jal",
                            "include Delay\r\n"
                            "  include  spaced\n"
                            "-- include commented\n"
                            "include serial -- trailing\n"
                            "include 16f877a;note\n"
                            "; include semi\n"
                            "INCLUDE delay\n"
                            "var byte x\n");
  EXPECT_EQ(ScanIncludeNames(f), "16f877a,delay,serial");
  EXPECT_EQ(ScanIncludeNames(t.path("missing.jal")), "");
}

TEST(IncludeResolution, ClosureListsEveryFileOnceThroughCyclesAndLibraries) {
  Ttemp_folder t;
  QDir().mkpath(t.path("lib1"));
  QDir().mkpath(t.path("lib2"));
  QDir().mkpath(t.path("src"));
  const QString main = t.write("src/main.jal", "include a\n");
  const QString a = t.write("src/a.jal", "include b\n");
  const QString b = t.write("src/b.jal", "include a\ninclude c\n");
  const QString c = t.write("lib1/c.jal", "include missing\n");
  t.write("lib2/c.jal", "include later\n");
  const QStringList libs = GetLibraryPaths(t.path("lib1") + ";" + t.path("lib2"));

  QStringList out{"kept"};
  EXPECT_EQ(ResolveIncludes(b, libs, out), 3);
  EXPECT_EQ(out, (QStringList{"kept", a, c}));

  // The cycle a -> b -> a ends; the first library wins; a name found nowhere stays bare.
  EXPECT_EQ(CollectIncludeClosure(main, libs), (QStringList{c, a, b, main, "missing"}));
}

TEST(IncludeResolution, FullNameLooksInTheReferenceFolderThenTheLibraries) {
  Ttemp_folder t;
  QDir().mkpath(t.path("lib1"));
  QDir().mkpath(t.path("lib2"));
  QDir().mkpath(t.path("src"));
  t.write("lib1/delay.jal", "");
  t.write("lib2/delay.jal", "");
  t.write("lib2/only.inc", "");
  t.write("src/delay.jal", "");
  const QStringList libs = GetLibraryPaths(t.path("lib1") + ";" + t.path("lib2"));
  const QString ref = t.path("src/main.jal");
  EXPECT_EQ(GetFullJALFilename(libs, ref, "delay"), t.path("src/delay.jal"));
  EXPECT_EQ(GetFullJALFilename(libs, t.path("other/x.jal"), "delay"), t.path("lib1/delay.jal"));
  // Folders in the name are dropped, with either separator.
  EXPECT_EQ(GetFullJALFilename(libs, t.path("other/x.jal"), "sub/dir\\delay.jal"), t.path("lib1/delay.jal"));
  EXPECT_EQ(GetFullJALFilename(libs, ref, "only.inc"), t.path("lib2/only.inc"));
  EXPECT_EQ(GetFullJALFilename(libs, ref, "none"), "");
}
