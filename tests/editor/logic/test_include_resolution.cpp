#include "logic/include_resolution.h"

#include "temp_folder.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }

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

TEST(IncludeResolution, NamesMatchFilesWithoutRegardToLetterCase) {
  Ttemp_folder t;
  const QString main = t.write("src/main.jal", "include MyLib\ninclude Serial_HW\ninclude both\ninclude gone\n");
  const QString mylib = t.write("lib/MyLib.jal", "");
  const QString serial = t.write("src/serial_hw.jal", "");
  // The name as written wins over one that differs only in case.
  const QString both = t.write("lib/both.jal", "");
  const QString both_upper = t.write("lib/BOTH.jal", "");
  const QStringList libs = GetLibraryPaths(t.path("lib"));

  const struct {
    QString reference, name, expected;
  } lookups[] = {
      {main, "mylib", mylib},           // the explorer's lower-case entry
      {main, "SERIAL_HW", serial},      // open-at-cursor's upper-case name
      {main, "Serial_Hw.jal", serial},
      {main, "both", both},
      {main, "Both", both_upper},       // no exact file: the first case-insensitive match by name
      {main, "gone", ""},
  };
  for (const auto& l : lookups)
    EXPECT_EQ(GetFullJALFilename(libs, l.reference, l.name), l.expected) << l.name.toStdString();

  EXPECT_EQ(CollectIncludeClosure(main, libs), (QStringList{both, mylib, main, serial, "gone"}));
  EXPECT_EQ(unresolved_includes(CollectIncludeClosure(main, libs)), QStringList{"gone"});
}

TEST(IncludeResolution, ClosureVisitsEachRealFileOnceThroughALinkLoop) {
  Ttemp_folder t;
  const QString main = t.write("main.jal", "include loop/a\n");
  const QString a = t.write("a.jal", "include loop/a\ninclude loop/loop/b\n");
  t.write("b.jal", "include a\n");
  ASSERT_TRUE(QFile::link(".", t.path("loop")));
  EXPECT_EQ(CollectIncludeClosure(main, {}), (QStringList{t.path("loop/a.jal"), t.path("loop/loop/loop/b.jal"), main}));
}

TEST(IncludeResolution, ProbePrintsTheClosureOneEntryALine) {
  Ttemp_folder t;
  const QString main = t.write("main.jal", "include Delay\ninclude nowhere\ninclude other\n");
  const QString delay = t.write("lib one/delay.jal", "include Other\n");
  const QString other = t.write("lib2/OTHER.jal", "");
  QProcess probe;
  probe.start(QUILLBAY_PROBE, {"includes", main, "--lib", t.path("lib one"), "--lib", t.path("lib2")});
  ASSERT_TRUE(probe.waitForFinished(30000));
  EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  EXPECT_EQ(probe.readAllStandardOutput().toStdString(),
            (delay + "\n" + other + "\n" + main + "\n" + "nowhere\n").toStdString());
}
