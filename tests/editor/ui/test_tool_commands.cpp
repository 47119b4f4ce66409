/*
 * Triggers the commands of the editor's window by name or by key and checks what comes of them:
 * the program or folder asked for, the clipboard, the message shown, or the look of the tool bar.
 * The fixture puts a recorder in the launcher's place, so a command that would start a program
 * only adds an entry to a list that the test reads. Help goes another way, through a fake opener
 * that notes the files it was given. Environment variables, theme settings and the recorder
 * outlive a window, so they are put back by the tests or by the fixture.
 */
#include "editor_fixture.h"

#include "about_box.h"
#include "editor_form.h"
#include "shell_launch.h"
#include "logic/main_window_rules.h"
#include "support/fake_opener.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>

#include <algorithm>

namespace {

// The recorder is reached through launch_recorder(), outside the fixture, and holds a pointer to
// it. TearDown has to clear it, or a launch in a later test would write into a vector that is
// gone.
class Ttool_test : public Teditor_test {
protected:
  void SetUp() override {
    Teditor_test::SetUp();
    // True tells the caller that the program started. The test of missing tools puts its own
    // recorder here to report failures as well.
    launch_recorder() = [this](const Tlaunch& l) {
      launches.push_back(l);
      return true;
    };
  }
  // TERMINAL is unset after each test, whether or not the test set it, so that one test's terminal
  // does not reach the next.
  void TearDown() override {
    launch_recorder() = nullptr;
    qunsetenv("TERMINAL");
    Teditor_test::TearDown();
  }
  // Searches by objectName, not by the visible text, and gives null when there is no such action.
  QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
  // In the order of the launches; the tests rely on that when they index it.
  std::vector<Tlaunch> launches;
};

// A separator becomes "-", and an action without an objectName goes by its text. That is why the
// copy entries of the tab menu appear below as whole sentences between names such as actFileClose.
QStringList names_of(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions) out << (a->isSeparator() ? "-" : a->objectName().isEmpty() ? a->text() : a->objectName());
  return out;
}

}  // namespace

TEST_F(Ttool_test, ToolBarAndTabMenuHoldTheCommandsInOrder) {
  start();
  const QStringList bar = names_of(window->ToolBar->actions());
  const int compile = int(bar.indexOf("actCompile"));
  // indexOf gives -1 for a missing action, and 0 would leave no room for the separator expected
  // before it; both stop the test here.
  ASSERT_GT(compile, 0);
  // Runs from that separator to the end of the bar, so a button added or moved anywhere behind it
  // fails the test too.
  EXPECT_EQ(bar.mid(compile - 1), (QStringList{"-", "actCompile", "actCompileprogram", "acnProgram", "-", "acnASCII",
                                               "acnStrToJALCMD", "acnTerminal", "acnCalc", "-", "actFileExit"}));
  auto* menu = window->findChild<QMenu*>("pctrlPopupMenu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(names_of(menu->actions()),
            (QStringList{"actFileClose", "-", "Copy current filename with path",
                         "Copy current filename with path as .asm", "Copy current filename with path as .hex",
                         "Copy File Path", "acnExplorer", "-", "acnSetAsMain"}));
  EXPECT_EQ(action("acnProgram")->shortcut(), QKeySequence("Shift+F9"));
  EXPECT_EQ(action("acnBackUp")->toolTip(), "Backup files");
}

TEST_F(Ttool_test, CopyPathVariants) {
  const QString f = write("prog.jal", "");
  start({f});
  auto* menu = window->findChild<QMenu*>("pctrlPopupMenu");
  const QStringList expected{f, path("prog.asm"), path("prog.hex"), home.path() + "/"};
  for (int tag = 0; tag < 4; ++tag) {
    // Positions 0 and 1 hold actFileClose and a separator, so tags 0 to 3 reach the copy entries
    // at 2 to 5. An entry put in before them shifts this.
    menu->actions().at(2 + tag)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected[tag]);
  }
}

TEST_F(Ttool_test, PromptStartsInTheMainFileFolderAndExplorerInTheActiveOne) {
  QDir().mkpath(path("main"));
  QDir().mkpath(path("other"));
  const QString m = write("main/m.jal", ""), o = write("other/o.jal", "");
  const QString term = write("myterm", "#!/bin/sh\n");
  // Adds the execute bit to the permissions the script already has, to make it a program that can
  // be run.
  QFile(term).setPermissions(QFile::permissions(term) | QFileDevice::ExeOwner);
  qputenv("TERMINAL", term.toLocal8Bit());
  start({m, o});
  // The second tab is active while the first file is the one in "main". With the two in different
  // folders, a command that takes the wrong file's folder is noticed.
  activate_tab(1);
  action("acnDosPrompt")->trigger();
  action("acnExplorer")->trigger();
  // Must stop the test when it fails, since the next lines index both entries.
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].program, term);
  EXPECT_EQ(launches[0].folder, path("main"));
  EXPECT_EQ(launches[1].opened, path("other"));
}

TEST_F(Ttool_test, HelpOpensTheStoredFileOrTheDocumentationPage) {
  // Status 0 has the fake opener report success; the next test uses a failing one and none.
  test_support::Tfake_opener opener(0);
  start();
  action("acthelp")->trigger();
  // The message names the file that was looked for.
  const QString pdf = QDir::cleanPath(program_folder() + "/..") + "/Documentation/JAL/pjal_doc_a4.pdf";
  EXPECT_EQ(pqt::shown_messages(), QStringList{"No Help File found\n" + pdf});

  // The documentation folder sits above the program folder: a folder of our own there.
  QTemporaryDir top;
  const QString program = top.path() + "/Quillbay";
  QDir().mkpath(program);
  QDir().mkpath(top.path() + "/Documentation/JAL/html");
  // The page stays empty, as only its path is checked.
  QFile page(top.path() + "/Documentation/JAL/html/index.html");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  // Makes the new folder the program folder, so that ".." from there leads to the Documentation
  // tree just made. The window is then started again with it.
  qputenv("QUILLBAY_HOME", program.toLocal8Bit());
  start();
  const QString html = top.path() + "/Documentation/JAL/html/index.html";
  // Without a PDF the shipped HTML pages stand in.
  action("acthelp")->trigger();
  // The opener need not have run when trigger() returns, so the test polls until its entry is
  // there.
  ASSERT_TRUE(test_support::wait_until([&] { return opener.opened().size() == 1; }));
  EXPECT_EQ(opener.opened(), QStringList{html});
  base::Tini_file(settings_file_path().toStdString()).write_string("frmSecMain", "HelpFormat", "HTML");
  ASSERT_TRUE(ActiveEditor);
  QTest::keyClick(document(0)->Form()->SynEditor, Qt::Key_F1);  // from the editing control too
  ASSERT_TRUE(test_support::wait_until([&] { return opener.opened().size() == 2; }));
  EXPECT_EQ(opener.opened()[1], html);

  const QString own = write("help.pdf", "");
  // HelpFormat still says HTML at this point, and the page still exists: a file named under
  // HelpFile goes before both.
  base::Tini_file(settings_file_path().toStdString()).write_string("frmSecMain", "HelpFile", own.toStdString());
  action("acthelp")->trigger();
  ASSERT_TRUE(test_support::wait_until([&] { return opener.opened().size() == 3; }));
  EXPECT_EQ(opener.opened()[2], own);
  // Help must reach the opener alone and never the launcher.
  EXPECT_TRUE(launches.empty());
  close_window();  // while its program folder is still there
}

TEST_F(Ttool_test, HelpThatCannotOpenSaysSoNamingTheFile) {
  QTemporaryDir top;
  const QString program = top.path() + "/Quillbay";
  QDir().mkpath(program);
  QDir().mkpath(top.path() + "/Documentation/JAL/html");
  const QString html = top.path() + "/Documentation/JAL/html/index.html";
  QFile page(html);
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  qputenv("QUILLBAY_HOME", program.toLocal8Bit());
  // An opener that finds no browser, and no opener at all; F1 as a user presses it, the box as a user sees it.
  for (const std::optional<int> status : {std::optional<int>(3), std::optional<int>()}) {
    test_support::Tfake_opener opener(status);
    start();
    test_support::Tinteractive_scope interactive;
    // Set up before the key press, because a modal box keeps its own event loop running until
    // something closes it.
    auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_TRUE(test_support::wait_until([&] { return box->answered; }));
    EXPECT_TRUE(box->text.startsWith("The help \"" + html + "\" could not be opened: ")) << box->text.toStdString();
    EXPECT_TRUE(box->text.contains(status ? "no program to show it" : "xdg-open is not installed"))
        << box->text.toStdString();
  }
  // The temporary folder is deleted at the end of the test body, before TearDown runs.
  close_window();
}

TEST_F(Ttool_test, AboutBoxShowsNameVersionAndBuild) {
  TfrmAbout about;
  EXPECT_EQ(about.windowTitle(), "About Inkmoor");
  EXPECT_EQ(about.lblProgram->text(), "Quillbay - Inkmoor ");
  // Only the start of the text is compared, so a new version or build needs no change here.
  EXPECT_TRUE(about.lblVersion->text().startsWith("Version: "));
  EXPECT_TRUE(about.lblLastCompiled->text().startsWith("Last Compiled :"));
  about.show();
  QTest::keyClick(&about, Qt::Key_Escape);
  EXPECT_FALSE(about.isVisible());
}

TEST_F(Ttool_test, AToolThatIsNotThereSaysWhatCouldNotStart) {
  const QString doc = write("doc.jal", "");
  start({doc});
  QTemporaryDir empty;  // a PATH without a calculator or a terminal
  const QByteArray path_before = qgetenv("PATH");
  qputenv("PATH", empty.path().toLocal8Bit());
  const struct {
    const char* action;
    // The calculator and terminal cases expect the message although the launcher would succeed:
    // with the empty PATH no candidate is found. In the explorer case it is the launcher that
    // fails.
    bool starts;  // whether the launcher manages to start something
    // The start of what the message names. The %1 takes the folder of the open document; the two
    // texts without it pass through arg() unchanged.
    const char* named;
  } cases[] = {
      {"acnCalc", true, "a calculator: none of gnome-calculator"},
      {"acnDosPrompt", true, "a terminal: none of x-terminal-emulator"},
      {"acnExplorer", false, "the desktop's program for \"%1\""},
  };
  test_support::Tinteractive_scope interactive;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    launch_recorder() = [&](const Tlaunch&) { return c.starts; };
    auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    action(c.action)->trigger();
    // No waiting is needed: trigger() comes back only after the modal box has been closed.
    ASSERT_TRUE(box->answered);
    EXPECT_TRUE(box->text.startsWith("Could not start " + QString(c.named).arg(home.path())))
        << box->text.toStdString();
  }
  qputenv("PATH", path_before);
}

// Under the desktop's usual theme, each picture is one the theme holds near the bar's size: one it
// holds only far bigger is decoded whole and shrunk at every start.
TEST_F(Ttool_test, ToolBarPicturesOfTheDesktopsThemeAreNearTheBarsSize) {
  const QString theme = QIcon::themeName();
  const QStringList paths = QIcon::themeSearchPaths();
  // A guard, because the test can leave early through the skip or a failed ASSERT, and the theme
  // must be put back then too.
  const auto restore = qScopeGuard([&] {
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(paths);
  });
  // Where a desktop's platform looks (the test platform looks nowhere).
  QStringList shared;
  // With the variable unset this gives /usr/local/share/icons and /usr/share/icons. Empty parts,
  // as from a doubled colon, are passed over, or they would turn into "/icons".
  for (const QString& data : qEnvironmentVariable("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(':'))
    if (!data.isEmpty()) shared << data + "/icons";
  QIcon::setThemeSearchPaths(shared);
  QIcon::setThemeName(QStringLiteral("Adwaita"));
  // One common picture serves as the probe: where the theme is missing the test is skipped, not
  // failed.
  if (QIcon::fromTheme(QStringLiteral("document-new")).isNull())
    GTEST_SKIP() << "the Adwaita icon theme is not installed";
  start();
  const int bar = window->ToolBar->iconSize().height();
  for (QAction* a : window->ToolBar->actions()) {
    if (a->isSeparator()) continue;
    SCOPED_TRACE(a->objectName().toStdString());
    const QList<QSize> sizes = a->icon().availableSizes();
    ASSERT_FALSE(sizes.isEmpty());
    int smallest = sizes.front().height();
    for (const QSize& s : sizes) smallest = std::min(smallest, s.height());
    // With a bar of 24 pixels, for example, a picture whose smallest size is 48 passes and one
    // that starts at 64 fails.
    EXPECT_LE(smallest, 2 * bar);
  }
}

TEST_F(Ttool_test, EveryToolBarButtonShowsAnImageAndAllFitTheUsualWidth) {
  start();
  // The window of a first start on a 1280 pixel wide screen.
  window->setGeometry(default_window_placement(QRect(0, 0, 1280, 1024)));
  // Lets the new size reach the tool bar's layout before the buttons are asked whether they are
  // visible.
  settle();
  for (QAction* a : window->ToolBar->actions()) {
    if (a->isSeparator()) continue;
    SCOPED_TRACE(a->objectName().toStdString());
    EXPECT_FALSE(a->icon().isNull());
    QWidget* button = window->ToolBar->widgetForAction(a);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisible());  // not behind the bar's extension
  }
}
