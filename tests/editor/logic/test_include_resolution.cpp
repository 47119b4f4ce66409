#include "logic/include_resolution.h"

#include "support/jal_compiler.h"
#include "temp_folder.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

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
  EXPECT_EQ(ScanIncludeNames(f), "16f877a,delay,serial,spaced");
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

// The compiler runs in the main file's folder and looks there first for every include, also for one
// of a library file; it does not look in the including file's own folder.
TEST(IncludeResolution, NestedIncludesAreLookedForWhereTheCompilerRuns) {
  Ttemp_folder t;
  const QString main = t.write("src/main.jal", "include\tdevice\ninclude  sub/part   -- two blanks\n");
  const QString device = t.write("lib/device.jal", "include  common\ninclude local\n");
  const QString common = t.write("src/common.jal", "");
  t.write("lib/common.jal", "");
  const QString local = t.write("lib2/local.jal", "");
  t.write("lib/sub/local.jal", "");
  const QString part = t.write("src/sub/part.jal", "include local\n");
  t.write("src/sub/local.jal", "");
  const QStringList libs = GetLibraryPaths(t.path("lib") + ";" + t.path("lib2"));
  EXPECT_EQ(CollectIncludeClosure(main, libs), (QStringList{device, local, common, main, part}));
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

TEST(IncludeResolution, FullNamesMatchFilesWithoutRegardToLetterCaseTheClosureAsTheCompiler) {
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
      {main, "mylib", mylib},       // the explorer's lower-case entry
      {main, "SERIAL_HW", serial},  // open-at-cursor's upper-case name
      {main, "Serial_Hw.jal", serial},
      {main, "both", both},
      {main, "Both", both_upper},  // no exact file: the first case-insensitive match by name
      {main, "gone", ""},
  };
  for (const auto& l : lookups)
    EXPECT_EQ(GetFullJALFilename(libs, l.reference, l.name), l.expected) << l.name.toStdString();

  // The compiler opens the lower-cased name only: "MyLib.jal" is not the file of "include MyLib".
  EXPECT_EQ(CollectIncludeClosure(main, libs), (QStringList{both, main, serial, "gone", "mylib"}));
  EXPECT_EQ(unresolved_includes(CollectIncludeClosure(main, libs)), (QStringList{"gone", "mylib"}));
}

TEST(IncludeResolution, ClosureVisitsEachRealFileOnceThroughALinkLoop) {
  Ttemp_folder t;
  const QString main = t.write("main.jal", "include loop/a\n");
  const QString a = t.write("a.jal", "include loop/a\ninclude loop/loop/b\n");
  t.write("b.jal", "include a\n");
  ASSERT_TRUE(QFile::link(".", t.path("loop")));
  // Every name counts from the main file's folder, where the compiler runs.
  EXPECT_EQ(CollectIncludeClosure(main, {}), (QStringList{t.path("loop/a.jal"), t.path("loop/loop/b.jal"), main}));
}

TEST(IncludeResolution, ProbePrintsTheClosureOneEntryALine) {
  Ttemp_folder t;
  const QString main = t.write("main.jal", "include Delay\ninclude nowhere\ninclude other\n");
  const QString delay = t.write("lib one/delay.jal", "include Other\n");
  const QString other = t.write("lib2/other.jal", "");
  QProcess probe;
  probe.start(QUILLBAY_PROBE, {"includes", main, "--lib", t.path("lib one"), "--lib", t.path("lib2")});
  ASSERT_TRUE(probe.waitForFinished(30000));
  EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  EXPECT_EQ(probe.readAllStandardOutput().toStdString(),
            (delay + "\n" + other + "\n" + main + "\n" + "nowhere\n").toStdString());
}

namespace {

QString real_path(const QString& f) {
  const QString c = QFileInfo(f).canonicalFilePath();
  return c.isEmpty() ? f : c;
}

// The source files the compiler opened, as strace saw it open them for reading.
QStringList files_the_compiler_opens(const QString& folder, const QString& main_name, const QString& libraries) {
  const QString trace = folder + "/strace.txt";
  QProcess p;
  p.setWorkingDirectory(folder);
  p.start(test_support::strace_program(),
          {"-f", "-e", "trace=open,openat", "-o", trace, test_support::jal_compiler(), "-s", libraries, main_name});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {"<the compile failed>"};
  QFile f(trace);
  if (!f.open(QIODevice::ReadOnly)) return {"<no trace>"};
  static const QRegularExpression opened(R"re(open(?:at)?\((?:AT_FDCWD, )?"([^"]+\.jal)", [^)]*\) = \d+)re");
  QStringList files;
  for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
    if (const QRegularExpressionMatch m = opened.match(line); m.hasMatch())
      files << real_path(QDir(folder).absoluteFilePath(m.captured(1)));
  files.removeDuplicates();
  files.sort();
  return files;
}

}  // namespace

// The backup's files against the files the compiler really opens, for programs of our own that
// use the library: its device files include "include  constants_jallib" with two blanks, the
// programs use a tab, capitals, two blanks, a file of their own folder and a name with a folder;
// one names includes in strings and comments and has a string with ";" before an include.
TEST(IncludeResolution, ClosureIsWhatTheCompilerOpens) {
  const QString libraries = test_support::jal_library_setting();
  if (libraries.isEmpty()) GTEST_SKIP() << test_support::jal_skip_reason().toStdString();
  if (test_support::strace_program().isEmpty()) GTEST_SKIP() << "strace is not installed";
  for (const char* program : {"serial_hello", "two_delays", "quoted_include"}) {
    SCOPED_TRACE(program);
    Ttemp_folder t;
    ASSERT_TRUE(test_support::copy_folder(QStringLiteral(FIXTURES_DIR "/jal/") + program, t.path("p")));
    const QStringList opened = files_the_compiler_opens(t.path("p"), "main.jal", libraries);
    QStringList closure;
    for (const QString& f : CollectIncludeClosure(t.path("p/main.jal"), GetLibraryPaths(libraries)))
      closure << real_path(f);
    closure.sort();
    EXPECT_EQ(closure, opened);
    EXPECT_TRUE(
        opened.contains(real_path(QFileInfo(libraries.section(';', 1, 1) + "/constants_jallib.jal").filePath())));
  }
}
