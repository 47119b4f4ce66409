#include "logic/compile_run.h"

#include "temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

base::Tini_document compiler_ini(std::initializer_list<std::pair<const char*, const char*>> values) {
  base::Tini_document d;
  for (const auto& [k, v] : values) d.write_string("Compiler", k, v);
  return d;
}

QString make_exe(const Ttemp_folder& t, const QString& name) {
  const QString p = t.write(name, "#!/bin/sh\n");
  QFile(p).setPermissions(QFile::permissions(p) | QFileDevice::ExeOwner);
  return p;
}

}  // namespace

TEST(CompileRun, SwitchTextFollowsTheTableOrderEachWithOneBlank) {
  EXPECT_EQ(BuildCompilerSwitches(compiler_ini({})), "");
  EXPECT_EQ(BuildCompilerSwitches(compiler_ini({{"cbTruncWarn_Checked", "TRUE"}})), "-Wno-truncate ");
  // Only the exact text "TRUE" counts.
  EXPECT_EQ(BuildCompilerSwitches(compiler_ini({{"cbTruncWarn_Checked", "true"}, {"cbNoWarn_Checked", "YES"}})), "");
  base::Tini_document all;
  for (const TCompilerSwitch& s : compiler_switches()) all.write_string("Compiler", s.key, "TRUE");
  EXPECT_EQ(BuildCompilerSwitches(all),
            "-tovapic -debug -quiet -pcode -no-expr-reduction -no-cexpr-reduction -nofuse -long-start "
            "-Wno-conversion -Wno-truncate -Wno-warn -nocodegen -Wdirectives ");
}

TEST(CompileRun, InstallationRootIsCutBeforeTheProgramFolderName) {
  EXPECT_EQ(installation_root("/opt/jal/QUILLBAY/bin"), "/opt/jal");
  EXPECT_EQ(installation_root("/opt/jal/bin"), "/opt/jal/bin");
  EXPECT_EQ(default_compiler("/opt/jal/Quillbay"), "/opt/jal/Compiler/jalv2");
  EXPECT_EQ(default_library_folder("/opt/jal/Quillbay"), "/opt/jal/Libraries");
}

TEST(CompileRun, CommandWithoutExtraParametersKeepsEachValueOneArgument) {
  Ttemp_folder t;
  const QString jal = make_exe(t, "jal v2");
  QDir().mkpath(t.path("my lib"));
  const QString main = t.write("main prog.jal", "include x\n");
  const auto c = compile_command(compiler_ini(
                                     {{"feJALExe_Text", ("\"" + jal + "\"").toUtf8().constData()},
                                      {"deLibPath_Text", (t.path("my lib") + ";/usr/lib").toUtf8().constData()},
                                      {"cbNoWarn_Checked", "TRUE"},
                                      {"cbdebug_Checked", "TRUE"}}),
                                 t.dir.path(), main, t.path("temp.log"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->program, jal);
  EXPECT_EQ(c->arguments, (QStringList{"-s", t.path("my lib") + ";/usr/lib", "-debug", "-Wno-warn", main}));
  EXPECT_EQ(c->working_folder, t.dir.path());
  EXPECT_EQ(c->log_file, t.path("temp.log"));

  // No switches: nothing between the library folders and the main file.
  const auto plain = compile_command(compiler_ini(
                                         {{"feJALExe_Text", jal.toUtf8().constData()}, {"deLibPath_Text", "/lib"}}),
                                     t.dir.path(), main, t.path("temp.log"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->arguments, (QStringList{"-s", "/lib", main}));
}

TEST(CompileRun, ExtraParametersReplaceSwitchesAndLibraries) {
  Ttemp_folder t;
  const QString jal = make_exe(t, "jalv2");
  const QString main = t.write("main prog.jal", "");  // a blank in the name stays inside its argument
  const auto c = compile_command(compiler_ini({{"feJALExe_Text", jal.toUtf8().constData()},
                                               {"deLibPath_Text", "/lib"},
                                               {"cbNoWarn_Checked", "TRUE"},
                                               {"eJALExeParam_Text", "-s \"/a b\" -hex out.hex"}}),
                                 t.dir.path(), main, t.path("temp.log"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->arguments, (QStringList{"-s", "/a b", "-hex", "out.hex", main}));
}

TEST(CompileRun, SourceFolderGoesFirstAndMissingFilesGiveNoCommand) {
  Ttemp_folder t;
  const QString jal = make_exe(t, "jalv2");
  const QString main = t.write("main.jal", "");
  const auto c = compile_command(compiler_ini({{"feJALExe_Text", jal.toUtf8().constData()},
                                               {"deLibPath_Text", "/lib"},
                                               {"cbAutoSrcFolder_Checked", "TRUE"}}),
                                 t.dir.path(), main, "log");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->arguments.at(1), t.dir.path() + "/;/lib");

  EXPECT_FALSE(compile_command(compiler_ini({{"feJALExe_Text", jal.toUtf8().constData()}}), t.dir.path(),
                               t.path("none.jal"), "log"));
  EXPECT_FALSE(compile_command(compiler_ini({{"feJALExe_Text", "/nowhere/jalv2"}}), t.dir.path(), main, "log"));
  // No compiler set: the default under the installation root, missing here.
  EXPECT_FALSE(compile_command(compiler_ini({}), t.dir.path(), main, "log"));
}

TEST(CompileRun, DefaultsAreWrittenBackOnlyWhenTheyExist) {
  Ttemp_folder t;
  QDir().mkpath(t.path("Quillbay"));
  QDir().mkpath(t.path("Compiler"));
  make_exe(t, "Compiler/jalv2");
  const QString program = t.path("Quillbay");
  base::Tini_document ini;
  const TCompilerSettings s = read_compiler_settings(ini, program);
  EXPECT_EQ(s.compiler, t.path("Compiler/jalv2"));
  EXPECT_EQ(s.library_paths, t.path("Libraries"));
  EXPECT_TRUE(write_back_defaults(ini, s));
  EXPECT_EQ(ini.read_string("Compiler", "feJALExe_Text", "<none>"), t.path("Compiler/jalv2").toStdString());
  EXPECT_EQ(ini.read_string("Compiler", "deLibPath_Text", "<none>"), "<none>");  // no such folder
  EXPECT_FALSE(write_back_defaults(ini, read_compiler_settings(ini, program)));
}

TEST(CompileRun, OldHexFileBackupIsKeptByLaterCompiles) {
  Ttemp_folder t;
  const QString main = t.path("prog.jal");
  const QString hex = hex_file_of(main);
  EXPECT_EQ(hex, t.path("prog.hex"));
  EXPECT_EQ(hex_file_of("/a.b/noext"), "/a.b/noext.hex");
  t.write("prog.hex", "first");
  backup_old_hex(hex);
  EXPECT_FALSE(QFileInfo::exists(hex));
  EXPECT_EQ(t.read("prog.hex.bak"), "first");
  t.write("prog.hex", "second");
  backup_old_hex(hex);
  EXPECT_FALSE(QFileInfo::exists(hex));
  EXPECT_EQ(t.read("prog.hex.bak"), "first");
  backup_old_hex(hex);  // nothing there: no error
  backup_old_hex("");   // no main file: nothing is touched
}

TEST(CompileRun, LogLinesBecomeMessagesAndNoiseGoes) {
  const QStringList log{
      "jal 2.4 (compiled ...)",
      "generating p-code",
      "including /lib/16f877a.jal",
      "/home/u/proj/main.jal:12: warning: conversion",
      "/home/u/proj/lib.JAL:7: \"x\" not defined",
      "fatal: no input file",
      "   ",
      "0 errors, 1 warnings",
      "C:\\jal\\blink.jal:x: oops: what",
      "writing result",
  };
  EXPECT_EQ(ParseCompilerLog(log), (QStringList{
                                       "[Warning] (main.jal) [Line 12]  conversion",
                                       "[Error] (lib.jal) [Line 7]  \"x\" not defined",
                                       "fatal: no input file",
                                       "0 errors, 1 warnings",
                                       "[Error] (blink.jal) [Line 0]  oops: what",
                                   }));
  // Two colons without ".jal:": an error of line 0.
  EXPECT_EQ(ParseCompilerLog({"ld: bad: thing"}), QStringList{"[Error] ( thing.jal) [Line 0]  bad: thing"});
}

// The log the real compiler wrote for tests/fixtures/editor/jal/two_delays: its range warning holds
// "...", and a message's text may hold any word of the noise filter; every message line stays,
// with the file the compiler named.
TEST(CompileRun, EveryMessageLineOfTheCompilerStays) {
  QFile f(QStringLiteral(FIXTURES_DIR "/jal/two_delays.log"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList log = QString::fromUtf8(f.readAll()).split('\n');
  QStringList texts, sources;
  for (const TCompileResult& r : compile_results(log)) {
    texts << r.text;
    sources << r.source;
  }
  EXPECT_EQ(texts,
            (QStringList{"jal jalv25r9 (compiled Jan 12 2025)",
                         "[Warning] (delay.jal) [Line 2]  assignment to smaller type; truncation possible",
                         "[Warning] (delay.jal) [Line 2]  value out of range (300:0...255)",
                         "6 branches checked, 0 errors", "12 data accesses checked, 0 errors",
                         "2 skips checked, 0 errors", "Code area: 25 of 2048 used (words)", "Data area: 4 of 224 used",
                         "Software stack available: 88 bytes", "Hardware stack depth 1 of 8", "0 errors, 2 warnings"}));
  EXPECT_EQ(sources, (QStringList{"", "lib_b/delay.jal", "lib_b/delay.jal", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(ParseCompilerLog(log), texts);

  EXPECT_EQ(ParseCompilerLog({"/p/main.jal:5: \"generating\" not defined", "x.JAL:3: including... cmd= tokens",
                              "a.jal:b: assemble"}),
            (QStringList{"[Error] (main.jal) [Line 5]  \"generating\" not defined",
                         "[Error] (x.jal) [Line 3]  including... cmd= tokens"}));
}

TEST(CompileRun, ResultLinesNameTheirFileAndLine) {
  struct Tcase {
    const char* line;
    bool names;
    const char* file;
    int number;
  } cases[] = {
      {"[Error] (main.jal) [Line 12]  x", true, "main.jal", 12},
      {"[Warning] (lib) [Line 3]  y", true, "lib.jal", 3},
      {"[Error] (a.jal) [Line zz]  y", true, "a.jal", 0},
      {"0 errors, 1 warnings", false, "", 0},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.line);
    const auto t = result_target(c.line);
    ASSERT_EQ(bool(t), c.names);
    if (!t) continue;
    EXPECT_EQ(t->file, c.file);
    EXPECT_EQ(t->line, c.number);
  }
  const QStringList lines{"", "summary", "[Error] (m.jal) [Line 2]  e"};
  EXPECT_EQ(result_line_to_jump(lines, 0), lines[2]);
  EXPECT_EQ(result_line_to_jump(lines, 1), "summary");
  EXPECT_EQ(result_line_to_jump(lines, 9), lines[2]);
}
