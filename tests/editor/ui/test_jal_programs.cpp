// Programs of our own that use the JAL library, compiled and backed up in the real window as a
// user does it, with the real compiler where a test needs it.

#include "editor_fixture.h"

#include "backup_window.h"
#include "compile_progress.h"
#include "compile_results.h"
#include "editor_form.h"
#include "support/jal_compiler.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>

namespace {

const QString jal_fixtures = QStringLiteral(FIXTURES_DIR "/jal/");

class Tjal_program_test : public Teditor_test {
protected:
  QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
  QString results() const { return window->frmCompileResult->mCompileResults->toPlainText(); }
  // A copy of a fixture program in the test's own folder, so that its compile and backup write there.
  QString copy_program(const char* name) {
    EXPECT_TRUE(test_support::copy_folder(jal_fixtures + name, path("proj")));
    return path("proj/main.jal");
  }
  // The compiler and its library as the options set them.
  void use_real_compiler(const QString& libraries) {
    set_ini("Compiler", "feJALExe_Text", test_support::jal_compiler().toUtf8().constData());
    set_ini("Compiler", "deLibPath_Text", libraries.toUtf8().constData());
  }
};

}  // namespace

// The library's device files include "include  constants_jallib" with two blanks; the program
// adds a tab, capitals and a file of its own folder. The backup takes every file the compiler
// opens, byte for byte, and only then says that it succeeded.
TEST_F(Tjal_program_test, FolderBackupOfALibraryProgramTakesEveryFileTheCompilerOpens) {
  const QString libraries = test_support::jal_library_setting();
  if (libraries.isEmpty()) GTEST_SKIP() << test_support::jal_skip_reason().toStdString();
  const QString main_file = copy_program("serial_hello");
  use_real_compiler(libraries);
  const QString dest = path("dest");
  QDir().mkpath(dest);
  start({main_file});

  test_support::Tinteractive_scope interactive;
  QStringList listed;
  auto backup = test_support::answer_modal_as<TfrmBackUp>([&](TfrmBackUp* w) {
    listed = w->Files();
    w->BtnBackUp->click();
  });
  auto folder = test_support::answer_modal_as<QFileDialog>([&](QFileDialog* d) {
    d->setDirectory(dest);
    d->selectFile(dest);
    test_support::press(d, QDialogButtonBox::Open);
  });
  auto message = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  action("acnBackUp")->trigger();
  ASSERT_TRUE(backup->answered);
  ASSERT_TRUE(folder->answered);
  ASSERT_TRUE(message->answered);
  EXPECT_EQ(message->text, "File Backup Success");

  const QString device = libraries.section(';', 0, 0), jal = libraries.section(';', 1, 1),
                usart = libraries.section(';', 2, 2);
  const QStringList expected = {device + "/16f628a.jal",
                                device + "/chipdef_jallib.jal",
                                jal + "/constants_jallib.jal",
                                jal + "/delay.jal",
                                jal + "/jascii.jal",
                                jal + "/print.jal",
                                usart + "/serial_hardware.jal",
                                usart + "/usart_common.jal",
                                path("proj/greeting.jal"),
                                main_file};
  QStringList sorted_listed = listed, sorted_expected = expected;
  sorted_listed.sort();
  sorted_expected.sort();
  EXPECT_EQ(sorted_listed, sorted_expected);
  for (const QString& f : expected) EXPECT_EQ(read(dest + "/" + QFileInfo(f).fileName()), read(f)) << f.toStdString();
  EXPECT_EQ(QDir(dest).entryList(QDir::Files).size(), expected.size());
}

// An include written with two blanks that is found nowhere is named, and the backup does not say
// it succeeded.
TEST_F(Tjal_program_test, BackupThatMissesAnIncludeSaysWhichOne) {
  const QString main_file = write("main.jal", "include  helper\ninclude\tnot_there   -- gone\n");
  QDir().mkpath(path("lib"));
  write("lib/helper.jal", "-- helper\n");
  set_ini("Compiler", "deLibPath_Text", path("lib").toUtf8().constData());
  set_ini("frmEditorPrefs", "cbUseBackupPrefs", "1");
  start({main_file});
  test_support::Tinteractive_scope interactive;
  auto backup = test_support::answer_modal_as<TfrmBackUp>([](TfrmBackUp* w) { w->BtnBackUpZip->click(); });
  auto message = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  action("acnBackUp")->trigger();
  ASSERT_TRUE(backup->answered);
  ASSERT_TRUE(message->answered);
  EXPECT_EQ(message->text, "Include files not found:\nnot_there");
  EXPECT_TRUE(QFileInfo::exists(path("Backup/main.zip")));
}

// The compiler's own output: a range warning holds "...", the summary counts two warnings, and
// both show. The warnings are in lib_b/delay.jal; lib_a/delay.jal, open in a tab, and the
// library's delay.jal have the same name, and the jump still opens the file the compiler named.
TEST_F(Tjal_program_test, CompileShowsEveryWarningAndJumpsToTheFileTheCompilerNamed) {
  const QString libraries = test_support::jal_library_setting();
  if (libraries.isEmpty()) GTEST_SKIP() << test_support::jal_skip_reason().toStdString();
  const QString main_file = copy_program("two_delays");
  use_real_compiler(libraries);
  const QByteArray source = read(main_file);
  start({main_file, path("proj/lib_a/delay.jal")});
  action("actCompile")->trigger();

  const QStringList lines = results().split('\n');
  EXPECT_TRUE(lines.contains("[Warning] (delay.jal) [Line 2]  assignment to smaller type; truncation possible"))
      << results().toStdString();
  EXPECT_TRUE(lines.contains("[Warning] (delay.jal) [Line 2]  value out of range (300:0...255)"))
      << results().toStdString();
  EXPECT_EQ(lines.last(), "0 errors, 2 warnings");
  EXPECT_TRUE(pqt::shown_messages().isEmpty()) << pqt::shown_messages().join('|').toStdString();
  // The compile's own jump went to the first warning, in lib_b.
  ASSERT_TRUE(ActiveEditor);
  EXPECT_EQ(ActiveEditor->GetFileName(), path("proj/lib_b/delay.jal"));
  EXPECT_EQ(ActiveEditor->GetCaretPos().Line, 2);
  EXPECT_EQ(window->SheetCount(), 3);

  // A double click on the other warning, with lib_a's file active, goes there again.
  activate_tab(1);
  QPlainTextEdit* memo = window->frmCompileResult->mCompileResults;
  const int range = int(lines.indexOf("[Warning] (delay.jal) [Line 2]  value out of range (300:0...255)"));
  const QRect line = memo->cursorRect(QTextCursor(memo->document()->findBlockByNumber(range)));
  QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, line.center());
  settle();
  EXPECT_EQ(ActiveEditor->GetFileName(), path("proj/lib_b/delay.jal"));
  EXPECT_EQ(window->SheetCount(), 3);
  EXPECT_EQ(read(main_file), source);
  EXPECT_TRUE(QFileInfo(path("proj/main.hex")).isFile());
}

// A compile the user stops, or one past the time limit, says so in the last line of its log.
TEST_F(Tjal_program_test, StoppedCompileEndsItsLogWithALineSayingSo) {
  const QString main_file = write("main.jal", "var byte x\n");
  set_ini("Compiler", "feJALExe_Text", FIXTURES_DIR "/fake_jalv2");
  qputenv("FAKE_JAL_MODE", "hang");
  start({main_file});
  const struct {
    bool by_user;
    QString last_line;
  } cases[] = {
      {true, R"(^Compile stopped by the user after \d+ seconds\.$)"},
      {false, R"(^Compile stopped: the compiler was still running after 2 seconds\.$)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last_line.toStdString());
    test_support::Tinteractive_scope interactive;
    auto progress = test_support::answer_modal_as<TfrmCompile>([&](TfrmCompile* d) {
      if (c.by_user) QTimer::singleShot(2600, d, [d] { QTest::keyClick(d, Qt::Key_Escape); });
      else d->time_limit_seconds = 2;
    });
    action("actCompile")->trigger();
    ASSERT_TRUE(progress->answered);
    EXPECT_TRUE(results().contains("\ncompiling ")) << results().toStdString();
    EXPECT_TRUE(QRegularExpression(c.last_line).match(results().split('\n').last()).hasMatch())
        << results().toStdString();
  }
  qunsetenv("FAKE_JAL_MODE");
}

// A compiler set in the options that is not there is named, with where to set it; the options
// open for the user to do so.
TEST_F(Tjal_program_test, CompilerThatIsNotThereIsNamed) {
  const QString main_file = write("main.jal", "var byte x\n");
  set_ini("Compiler", "feJALExe_Text", "/opt/jal/bin/jalv2");
  start({main_file});
  test_support::Tinteractive_scope interactive;
  auto message = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  auto options = test_support::answer_modal("frmEnvOptions", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  action("actCompile")->trigger();
  ASSERT_TRUE(message->answered);
  EXPECT_EQ(message->text,
            "The compiler \"/opt/jal/bin/jalv2\" was not found.\nSet the path of the compiler in "
            "Compile > Environment Options, \"Path to pJAL.exe\" on the page \"General\".");
  EXPECT_TRUE(options->answered);
}

// A user's own button-and-LED program opened beside the demo: F9 compiles the main file, the
// demo, until Set As Main JAL File moves the mark; the results' caption names the file each time.
TEST_F(Tjal_program_test, F9CompilesTheMarkedMainFileAndTheResultsNameIt) {
  const QString libraries = test_support::jal_library_setting();
  if (libraries.isEmpty()) GTEST_SKIP() << test_support::jal_skip_reason().toStdString();
  use_real_compiler(libraries);
  QDir().mkpath(path("proj"));
  const QString demo = path("proj/running_light.jal");
  ASSERT_TRUE(QFile::copy(QStringLiteral(FIXTURES_DIR "/../../../examples/running_light.jal"), demo));
  const QString button = write("proj/button.jal",
                               "-- A push button on RA0 (pressed = low) lights the LED on RB0.\n"
                               "include 16f628a\n"
                               "pragma target clock 4_000_000\n"
                               "pragma target OSC XT\n"
                               "pragma target WDT disabled\n"
                               "pragma target LVP disabled\n"
                               "pragma target MCLR external\n"
                               "enable_digital_io()\n"
                               "pin_a0_direction = input\n"
                               "pin_b0_direction = output\n"
                               "forever loop\n"
                               "   pin_b0 = ! pin_a0\n"
                               "end loop\n");
  start({demo});
  window->DoOpenFile(button);
  settle();
  ASSERT_EQ(ActiveEditor->GetFileName(), button);

  action("actCompile")->trigger();
  EXPECT_EQ(window->frmCompileResult->windowTitle(), "Compile Results - " + demo);
  EXPECT_EQ(results().split('\n').last(), "0 errors, 0 warnings") << results().toStdString();
  EXPECT_TRUE(QFileInfo(path("proj/running_light.hex")).isFile());
  EXPECT_FALSE(QFileInfo::exists(path("proj/button.hex")));

  window->UpdateSetAsMainEnabled();
  window->acnSetAsMain->trigger();
  EXPECT_EQ(window->GetMainJALFIle(), button);
  action("actCompile")->trigger();
  EXPECT_EQ(window->frmCompileResult->windowTitle(), "Compile Results - " + button);
  EXPECT_EQ(results().split('\n').last(), "0 errors, 0 warnings") << results().toStdString();
  EXPECT_GT(QFileInfo(path("proj/button.hex")).size(), 0);
  EXPECT_TRUE(QFileInfo(path("proj/button.asm")).isFile());
  EXPECT_TRUE(pqt::shown_messages().isEmpty()) << pqt::shown_messages().join('|').toStdString();
}
