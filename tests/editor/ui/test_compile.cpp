/*
 * Runs the editor's compile and program commands from the window's actions, with a fake compiler
 * and a fake programmer as the external programs. The fixture lays out a project folder and a
 * library folder and writes the settings; a test then opens files, triggers an action and reads
 * back the results pane, the tabs, the messages and the files the fakes leave behind. Environment
 * variables choose how the fakes behave. A compile has ended by the time its trigger() returns, so
 * answers to dialogs it opens have to be queued before the trigger.
 */
#include "editor_fixture.h"

#include "compile_progress.h"
#include "compile_results.h"
#include "editor_form.h"
#include "env_options_dialog.h"
#include "shell_launch.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextBlock>

namespace {

const QString fake_compiler = QStringLiteral(FIXTURES_DIR "/fake_jalv2");
const QString fake_programmer = QStringLiteral(FIXTURES_DIR "/fake_programmer");

// The main file sits in "proj" and the helper it includes only in "inc", so a message about
// helper.jal can be followed only through the library folder setting.
class Tcompile_test : public Teditor_test {
protected:
  void SetUp() override {
    Teditor_test::SetUp();
    QDir().mkpath(path("proj"));
    QDir().mkpath(path("inc"));
    main_file = write("proj/main.jal", "include helper\ninclude 16f877a_bert\nvar byte x = 300\nx = x + 1\n");
    helper = write("inc/helper.jal", "-- helper\nprocedure h is\nend procedure\n");
    set_ini("Compiler", "feJALExe_Text", fake_compiler.toUtf8().constData());
    set_ini("Compiler", "deLibPath_Text", path("inc").toUtf8().constData());
  }
  // The variables belong to the process, not to the window, so a mode left set would change the
  // compiler's behaviour in the next test run by the same process.
  void TearDown() override {
    qunsetenv("FAKE_JAL_MODE");
    qunsetenv("FAKE_PROGRAMMER_OUT");
    Teditor_test::TearDown();
  }
  QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
  QString results() const { return window->frmCompileResult->mCompileResults->toPlainText(); }
  // Skipping empty parts drops the piece after the final newline, but it would also hide an
  // argument that is an empty string.
  QStringList lines_of(const QString& file) const {
    return QString::fromUtf8(read(file)).split('\n', Qt::SkipEmptyParts);
  }

  QString main_file, helper;
};

}  // namespace

TEST_F(Tcompile_test, CompileFillsResultsAndJumpsToTheFirstMessage) {
  start({main_file});
  EXPECT_FALSE(action("acnProgram")->isEnabled());
  ASSERT_TRUE(action("actCompile")->isEnabled());
  EXPECT_EQ(action("actCompile")->shortcut(), QKeySequence("F9"));
  // Hidden first, so that the visibility check below proves the compile itself brings the pane up.
  window->frmCompileResult->hide();
  action("actCompile")->trigger();

  // The compiler's banner stays as a plain line before the messages.
  EXPECT_EQ(results(),
            "jal 2.4q6 (compiled Jan  1 2023)\n"
            "[Warning] (main.jal) [Line 3]  assignment to smaller type; truncation possible\n"
            "[Error] (missing_in_lib.jal) [Line 2]  \"blink\" not defined\n"
            "[Error] (helper.jal) [Line 2]  \"x\" not defined\n"
            "2 errors, 1 warnings");
  EXPECT_TRUE(window->frmCompileResult->isVisible());
  EXPECT_TRUE(window->actShowCompResults->isChecked());
  // Run in the main file's folder with one argument per value.
  EXPECT_EQ(lines_of(path("proj/args.txt")), (QStringList{path("proj"), "-s", path("inc"), main_file}));
  // The hex file takes the main file's folder and base name: proj/main.jal gives proj/main.hex.
  EXPECT_EQ(window->LastHexFile(), path("proj/main.hex"));
  EXPECT_TRUE(QFileInfo::exists(path("proj/main.hex")));
  window->UpdateActions();
  EXPECT_TRUE(action("acnProgram")->isEnabled());
  // The caret is on the warning's line of the main file.
  ASSERT_TRUE(ActiveEditor);
  EXPECT_EQ(ActiveEditor->GetFileName(), main_file);
  EXPECT_EQ(ActiveEditor->GetCaretPos().Line, 3);

  // A message of a file that is not open opens it from the library folders.
  QPlainTextEdit* memo = window->frmCompileResult->mCompileResults;
  // Block numbers count from 0 and the banner takes block 0, so the warning is block 1, the error
  // for missing_in_lib.jal block 2 and the one for helper.jal block 3.
  QTextCursor c(memo->document()->findBlockByNumber(3));
  memo->setTextCursor(c);
  window->LoadFileFromResults(memo);
  ASSERT_EQ(window->SheetCount(), 2);
  EXPECT_EQ(ActiveEditor->GetFileName(), helper);
  EXPECT_EQ(ActiveEditor->GetCaretPos().Line, 2);
  // A message of a file found nowhere opens nothing.
  memo->setTextCursor(QTextCursor(memo->document()->findBlockByNumber(2)));
  window->LoadFileFromResults(memo);
  EXPECT_EQ(window->SheetCount(), 2);
  // A file beside the compiled document wins over the libraries.
  const QString beside = write("proj/helper.jal", "a\nb\nc\nd\n");
  memo->setTextCursor(QTextCursor(memo->document()->findBlockByNumber(3)));
  // The library's helper.jal is closed first, so that the next jump has to look the name up again
  // instead of finding it in a tab. The results text is untouched, so block 3 still names
  // helper.jal.
  document(1)->Close();
  settle();
  ASSERT_EQ(window->SheetCount(), 1);
  window->LoadFileFromResults(memo);
  EXPECT_EQ(ActiveEditor->GetFileName(), beside);
}

TEST_F(Tcompile_test, DoubleClickInTheResultsJumps) {
  start({main_file, helper});
  // The quotes hold a value with a space together and are then removed: -s "/x y" reaches the
  // compiler as two arguments, -s and /x y.
  set_ini("Compiler", "eJALExeParam_Text", "-s \"/x y\"");
  action("actCompile")->trigger();
  // Extra parameters replace the library folders and switches.
  EXPECT_EQ(lines_of(path("proj/args.txt")), (QStringList{path("proj"), "-s", "/x y", main_file}));
  QPlainTextEdit* memo = window->frmCompileResult->mCompileResults;
  // cursorRect answers in viewport coordinates, which is why the double click goes to the viewport
  // and not to the memo itself.
  const QRect line = memo->cursorRect(QTextCursor(memo->document()->findBlockByNumber(3)));
  QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, line.center());
  settle();
  EXPECT_EQ(ActiveEditor->GetFileName(), helper);
  EXPECT_EQ(ActiveEditor->GetCaretPos().Line, 2);
}

TEST_F(Tcompile_test, ModifiedDocumentsAreSavedAndOldHexKeptOnce) {
  start({main_file});
  // A hex file from before the first compile, with content that can be recognised later in the
  // .bak file.
  write("proj/main.hex", "oldest");
  document(0)->Form()->SynEditor->insertAt("-- edit\n", 0, 0);
  // An untitled document cannot be written: its message, and the compile goes on.
  window->DoOpenFile(QString());
  document(1)->Form()->SynEditor->insertAt("-- new\n", 0, 0);
  activate_tab(0);
  window->UpdateActions();
  action("actCompile")->trigger();
  EXPECT_EQ(pqt::shown_messages(), QStringList{"No file name to save to"});
  EXPECT_TRUE(read(main_file).startsWith("-- edit\n"));
  EXPECT_EQ(read(path("proj/main.hex.bak")), "oldest");
  const QByteArray first = read(path("proj/main.hex"));
  EXPECT_FALSE(first.isEmpty());

  // Unchanged: nothing is written before the run; the first backup stays.
  document(1)->Form()->SynEditor->setModified(false);
  const QDateTime saved = QFileInfo(main_file).lastModified();
  action("actCompile")->trigger();
  EXPECT_EQ(QFileInfo(main_file).lastModified(), saved);
  // The second run replaces the first run's hex file, yet the backup still holds "oldest". Backing
  // up on each run would have left the first run's output here. The check after it relies on the
  // fake compiler writing different content each time.
  EXPECT_EQ(read(path("proj/main.hex.bak")), "oldest");
  EXPECT_NE(read(path("proj/main.hex")), first);
}

TEST_F(Tcompile_test, MissingFilesStopTheCompileWithTheirMessage) {
  // This path is opened but never written to disk, so the compile has to stop at the missing
  // source before it gets to the compiler.
  const QString gone = path("proj/gone.jal");
  start({gone});
  action("actCompile")->trigger();
  EXPECT_EQ(pqt::shown_messages(), QStringList{gone + " does not exist."});

  start({main_file});
  set_ini("Compiler", "feJALExe_Text", "/nowhere/jalv2");
  pqt::shown_messages().clear();
  // Queued before the trigger because the options dialog is modal and opens inside it. Cancel
  // leaves the bad path in place, so the compile ends with the message alone.
  auto options = test_support::answer_modal_as<TfrmEnvOptions>([](TfrmEnvOptions* d) { d->btnCancel->click(); });
  action("actCompile")->trigger();
  EXPECT_TRUE(options->answered);
  EXPECT_EQ(pqt::shown_messages(), QStringList{"The compiler \"/nowhere/jalv2\" was not found.\nSet the path of the "
                                               "compiler in Compile > Environment Options, \"Path to pJAL.exe\" on "
                                               "the page \"General\"."});
  EXPECT_FALSE(action("acnProgram")->isEnabled());

  // With no compiler set, the default one is looked for; when it is not there either, the question stays.
  set_ini("Compiler", "feJALExe_Text", "");
  pqt::shown_messages().clear();
  options = test_support::answer_modal_as<TfrmEnvOptions>([](TfrmEnvOptions* d) { d->btnCancel->click(); });
  action("actCompile")->trigger();
  EXPECT_TRUE(options->answered);
  EXPECT_EQ(pqt::shown_messages(), QStringList{"Please ensure path to jal.exe and JAL library path are selected"});
}

TEST_F(Tcompile_test, HangingCompilerCanBeTerminatedWhileTheWindowStaysLive) {
  qputenv("FAKE_JAL_MODE", "hang");
  start({main_file});
  // The timer can fire only while the event loop runs. With a tick every 50 ms and the button
  // pressed after 2600 ms, about 52 ticks are possible; asking for more than 20 leaves room for a
  // slow machine, while a blocked window would give almost none.
  int ticks = 0;
  QTimer live;
  QObject::connect(&live, &QTimer::timeout, [&] { ++ticks; });
  live.start(50);
  auto progress = test_support::answer_modal_as<TfrmCompile>([](TfrmCompile* d) {
    // Once the compiler runs, the user ends it.
    QTimer::singleShot(2600, d, [d] { d->btnTerminate->click(); });
  });
  QElapsedTimer clock;
  clock.start();
  action("actCompile")->trigger();
  EXPECT_TRUE(progress->answered);
  EXPECT_LT(clock.elapsed(), 15000);
  EXPECT_GT(ticks, 20);  // the event loop ran all along
  // What the compiler printed before it was ended is kept in the results.
  EXPECT_TRUE(results().contains("\ncompiling "));
  EXPECT_FALSE(QFileInfo::exists(path("proj/main.hex")));
  window->UpdateActions();
  EXPECT_FALSE(action("acnProgram")->isEnabled());
}

TEST_F(Tcompile_test, CompilerPastTheTimeLimitIsEnded) {
  qputenv("FAKE_JAL_MODE", "hang");
  start({main_file});
  // Nobody presses Terminate here; the limit is lowered on the open dialog, so only its own clock
  // can end the run.
  auto progress = test_support::answer_modal_as<TfrmCompile>([](TfrmCompile* d) { d->time_limit_seconds = 2; });
  QElapsedTimer clock;
  clock.start();
  action("actCompile")->trigger();
  EXPECT_TRUE(progress->answered);
  EXPECT_LT(clock.elapsed(), 15000);
  EXPECT_TRUE(results().contains("\ncompiling "));
}

TEST_F(Tcompile_test, ShowLogOpensTheLogInATab) {
  qputenv("FAKE_JAL_MODE", "clean");
  set_ini("Compiler", "cbShowLog_Checked", "TRUE");
  // This switch shows up as -Wno-truncate, placed between the library folders and the file name.
  set_ini("Compiler", "cbTruncWarn_Checked", "TRUE");
  start({main_file});
  action("actCompile")->trigger();
  EXPECT_EQ(lines_of(path("proj/args.txt")),
            (QStringList{path("proj"), "-s", path("inc"), "-Wno-truncate", main_file}));
  EXPECT_EQ(results(), "jal 2.4q6 (compiled Jan  1 2023)");
  EXPECT_TRUE(window->IsFileInTab(writable_file_path("temp.log")));

  // The next compile's log replaces the earlier one in its tab.
  qunsetenv("FAKE_JAL_MODE");
  action("actCompile")->trigger();
  ASSERT_EQ(window->SheetCount(), 2);
  EXPECT_EQ(document(1)->Form()->SynEditor->text(), QString::fromUtf8(read(writable_file_path("temp.log"))));
  // The log keeps the compiler's own wording, "warning:", where the results pane shows
  // "[Warning]".
  EXPECT_TRUE(document(1)->Form()->SynEditor->text().contains("warning:"));
}

TEST_F(Tcompile_test, ProgrammerGetsTheHexFileAndTheGuessedDevice) {
  const QString out = path("programmer.out");
  qputenv("FAKE_PROGRAMMER_OUT", out.toLocal8Bit());
  start({main_file});
  // Before any compile nothing starts.
  window->RunProgrammer();
  EXPECT_EQ(pqt::shown_messages(), QStringList{});

  set_ini("Compiler", "eParams_Text", "-d %D %F");
  action("actCompile")->trigger();
  pqt::shown_messages().clear();
  window->RunProgrammer();
  EXPECT_EQ(pqt::shown_messages(), QStringList{"Programmer executable name not defined.\nYou can define it from "
                                               "Compile-Options menu."});

  set_ini("Compiler", "feProgrammer_Text", fake_programmer.toUtf8().constData());
  set_ini("Compiler", "cbPromptProgram_Checked", "TRUE");
  pqt::shown_messages().clear();
  // The queued No serves one question only; the acnProgram trigger at the end gets the default
  // answer again.
  pqt::queue_button_answer(QMessageBox::No);
  // Every start goes through the launcher, inside RunProgrammer: none after No.
  int starts = 0;
  launch_recorder() = [&](const Tlaunch&) {
    ++starts;
    return true;
  };
  window->RunProgrammer();
  // The recorder refers to a local counter and takes the place of the real launch, so it has to go
  // before the last step, which needs the fake programmer to really run and write its file.
  launch_recorder() = nullptr;
  EXPECT_EQ(pqt::shown_messages(), QStringList{"Execute Programmer Application with hex file main.hex ?"});
  EXPECT_EQ(starts, 0);
  EXPECT_FALSE(QFileInfo::exists(out));

  action("acnProgram")->trigger();  // the default answer is Yes
  // The programmer is not waited for, unlike the compiler, so its output file may appear only
  // after the trigger has returned.
  ASSERT_TRUE(test_support::wait_until([&] { return QFileInfo::exists(out); }, 5000));
  EXPECT_EQ(lines_of(out), (QStringList{"-d", "16F877A", path("proj/main.hex")}));
}

TEST_F(Tcompile_test, ProgrammerRunsInTheHexFolderSoABareNameFindsTheFile) {
  std::vector<Tlaunch> launches;
  launch_recorder() = [&](const Tlaunch& l) {
    launches.push_back(l);
    return true;
  };
  set_ini("Compiler", "feProgrammer_Text", fake_programmer.toUtf8().constData());
  // Both spellings give the bare file name, which means something only relative to the folder the
  // programmer is started in; hence the check on the launch folder.
  set_ini("Compiler", "eParams_Text", "%N %n");
  start({main_file});
  action("actCompile")->trigger();
  window->RunProgrammer();
  launch_recorder() = nullptr;
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, fake_programmer);
  EXPECT_EQ(launches[0].arguments, (QStringList{"main.hex", "main.hex"}));
  EXPECT_EQ(launches[0].folder, path("proj"));
}

TEST_F(Tcompile_test, CompilerThatCannotStartIsReportedAndTheWindowCloses) {
  // The file exists, so the "was not found" check lets it through and the failure comes from
  // starting it.
  const QString plain = write("not_a_program", "just text\n");
  set_ini("Compiler", "feJALExe_Text", plain.toUtf8().constData());
  start({main_file});
  QElapsedTimer clock;
  clock.start();
  action("actCompile")->trigger();
  EXPECT_LT(clock.elapsed(), 15000);
  ASSERT_FALSE(pqt::shown_messages().isEmpty());
  EXPECT_EQ(pqt::shown_messages().first(), "Could not locate batch file to execute compiler");
  // No progress dialog may stay open after the failed start, as it would keep the window blocked.
  EXPECT_FALSE(QApplication::activeModalWidget());
}

TEST_F(Tcompile_test, TheMainFileIsMarkedAndTheResultsNameTheFileCompiled) {
  // A clean run has no message to jump to. With the default messages the caret would move to
  // main.jal and bring its tab forward, and the step that marks the tab in front would then pick
  // the wrong file.
  qputenv("FAKE_JAL_MODE", "clean");
  const QString second = write("proj/button.jal", "include 16f628a\n");
  start({main_file, second});
  ASSERT_EQ(window->SheetCount(), 2);
  QTabBar* bar = window->pctrlMain->tabBar();
  // A tab counts as marked only when icon, tooltip and text colour all agree; a tab without the
  // mark has just its path as tooltip.
  const auto marked = [&](int tab) {
    return !bar->tabIcon(tab).isNull() && bar->tabToolTip(tab).contains("The main JAL file") &&
           bar->tabTextColor(tab) == window->pctrlMain->palette().color(QPalette::Highlight);
  };
  // The first file opened is the main file, though the second is in front.
  activate_tab(1);
  EXPECT_TRUE(marked(0));
  EXPECT_FALSE(marked(1));
  EXPECT_EQ(bar->tabToolTip(1), second);
  EXPECT_TRUE(bar->tabToolTip(0).startsWith(main_file + "\n"));

  action("actCompile")->trigger();
  EXPECT_EQ(lines_of(path("proj/args.txt")).last(), main_file);
  EXPECT_EQ(window->frmCompileResult->windowTitle(), "Compile Results - " + main_file);
  EXPECT_FALSE(QFileInfo::exists(path("proj/button.hex")));

  // Ctrl+M on the tab in front moves the mark; F9 then compiles that file.
  window->UpdateSetAsMainEnabled();
  ASSERT_TRUE(window->acnSetAsMain->isEnabled());
  window->acnSetAsMain->trigger();
  EXPECT_FALSE(marked(0));
  EXPECT_TRUE(marked(1));
  EXPECT_EQ(bar->tabToolTip(0), main_file);
  action("actCompile")->trigger();
  EXPECT_EQ(lines_of(path("proj/args.txt")).last(), second);
  EXPECT_EQ(window->frmCompileResult->windowTitle(), "Compile Results - " + second);
  EXPECT_TRUE(QFileInfo::exists(path("proj/button.hex")));
}
