/*
 * Edits the environment options through the dialog's own widgets, closes it by OK, Cancel or
 * Enter, and then reads the settings file to see what was kept. Values lie in the "Compiler"
 * section under the control's name plus _Text or _Checked. Where a reload matters, a second dialog
 * built on the same file must show the stored values. The last test reaches the dialog from the
 * main window's menu action instead.
 */
#include "editor_fixture.h"

#include "editor_form.h"
#include "env_options_dialog.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// OK accepts only paths that exist, so the folders and the compiler file are made before each
// test. An empty file is enough for the compiler.
class Tenv_options_test : public Teditor_test {
protected:
  void SetUp() override {
    Teditor_test::SetUp();
    QDir().mkpath(path("lib1"));
    QDir().mkpath(path("lib2"));
    jal = write("jalv2", "");
  }
  QString jal;
};

}  // namespace

TEST_F(Tenv_options_test, OkStoresEveryFieldAndCheckedSwitch) {
  {
    TfrmEnvOptions d(nullptr, settings_file_path());
    EXPECT_EQ(d.windowTitle(), "Environment Options");
    EXPECT_EQ(d.eParams->text(), "%F ");
    EXPECT_TRUE(d.btnCancel->isDefault());  // Enter cancels
    EXPECT_FALSE(d.mnuProgrammer->isEnabled());
    d.feJALExe->setText(jal);
    // Quotes around an entry and the empty entry between the two semicolons must both pass the
    // check, which is why no message is expected below.
    d.deLibPath->setText("\"" + path("lib1") + "\";;" + path("lib2"));
    d.switches.at("cbTruncWarn")->setChecked(true);
    d.cbShowLog->setChecked(true);
    d.eParams->setText("-p %D %F");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_EQ(ini_value("Compiler", "feJALExe_Text"), jal.toStdString());
  EXPECT_EQ(ini_value("Compiler", "cbTruncWarn_Checked"), "TRUE");
  // A switch nobody touched is written too, as FALSE.
  EXPECT_EQ(ini_value("Compiler", "cbNoWarn_Checked"), "FALSE");
  EXPECT_EQ(ini_value("Compiler", "cbShowLog_Checked"), "TRUE");
  EXPECT_EQ(ini_value("Compiler", "eParams_Text"), "-p %D %F");
  EXPECT_EQ(pqt::shown_messages(), QStringList{});
  // Shown again, the stored values come back.
  TfrmEnvOptions again(nullptr, settings_file_path());
  EXPECT_TRUE(again.switches.at("cbTruncWarn")->isChecked());
  EXPECT_EQ(again.eParams->text(), "-p %D %F");
}

TEST_F(Tenv_options_test, InvalidEntriesKeepTheDialogOpenWithBothMessages) {
  TfrmEnvOptions d(nullptr, settings_file_path());
  d.feJALExe->setText(path("nojal"));
  // One good and one bad folder: the message must name only nolib.
  d.deLibPath->setText(path("lib1") + ";" + path("nolib"));
  d.show();
  d.btnOK->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(pqt::shown_messages(),
            (QStringList{"Please ensure jal exe file exists in the selected location",
                         "Please ensure the library path(s)\n" + path("nolib") + " are valid."}));
  d.feJALExe->setText(jal);
  d.deLibPath->setText(path("lib1"));
  d.btnOK->click();
  EXPECT_FALSE(d.isVisible());
}

TEST_F(Tenv_options_test, CancelDiscardsEveryEdit) {
  set_ini("Compiler", "feJALExe_Text", jal.toUtf8().constData());
  set_ini("Compiler", "eParams_Text", "%f");
  set_ini("Compiler", "cbdebug_Checked", "TRUE");
  {
    TfrmEnvOptions d(nullptr, settings_file_path());
    d.show();
    d.feJALExe->setText("/elsewhere");
    d.eParams->setText("changed");
    d.switches.at("cbdebug")->setChecked(false);
    d.cbPromptProgram->setChecked(true);
    // Return in a line edit clicks the default button, here Cancel, and QDialog does so only while
    // that button is visible, hence the show() above.
    QTest::keyClick(d.feJALExe, Qt::Key_Return);  // Enter cancels
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.feJALExe->text(), jal);
  }
  EXPECT_EQ(ini_value("Compiler", "feJALExe_Text"), jal.toStdString());
  EXPECT_EQ(ini_value("Compiler", "eParams_Text"), "%f");
  EXPECT_EQ(ini_value("Compiler", "cbdebug_Checked"), "TRUE");
  EXPECT_EQ(ini_value("Compiler", "cbPromptProgram_Checked"), "FALSE");
}

TEST_F(Tenv_options_test, BrowsedProgrammersAreListedAndPickable) {
  const QString p1 = write("prog1", ""), p2 = write("prog2", "");
  {
    TfrmEnvOptions d(nullptr, settings_file_path());
    // The answer is queued before the click, because the click asks for it at once.
    pqt::queue_text_answer(true, p1);
    d.findChild<QToolButton*>("feProgrammerButton")->click();
    pqt::queue_text_answer(true, p2);
    d.findChild<QToolButton*>("feProgrammerButton")->click();
    EXPECT_EQ(d.feProgrammer->text(), p2);
    EXPECT_EQ(d.RecentProgrammers(), (QStringList{p2, p1}));
    // An assertion that stops the test, since at(1) below needs two entries.
    ASSERT_TRUE(d.mnuProgrammer->isEnabled());
    d.mnuProgrammer->actions().at(1)->trigger();
    EXPECT_EQ(d.feProgrammer->text(), p1);
    d.accept();
  }
  TfrmEnvOptions again(nullptr, settings_file_path());
  // The newest comes first, and picking p1 from the menu did not move it ahead of p2.
  EXPECT_EQ(again.RecentProgrammers(), (QStringList{p2, p1}));
}

TEST_F(Tenv_options_test, MenuCommandOpensTheDialog) {
  start();
  // Set up before the trigger, which blocks while the modal dialog is open.
  auto options = test_support::answer_modal_as<TfrmEnvOptions>([](TfrmEnvOptions* d) { d->btnCancel->click(); });
  window->findChild<QAction*>("actCompileOptions")->trigger();
  EXPECT_TRUE(options->answered);
}
