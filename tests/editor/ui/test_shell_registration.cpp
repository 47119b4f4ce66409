#include "editor_fixture.h"

#include "dialog_exec.h"
#include "editor_form.h"
#include "editor_prefs_dialog.h"
#include "tool_commands.h"

#include "logic/file_association.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

class Tshell_registration_test : public Teditor_test {
protected:
  void SetUp() override {
    Teditor_test::SetUp();
    old_data = qgetenv("XDG_DATA_HOME");
    old_config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
  }
  void TearDown() override {
    clear_dialog_handlers();
    Teditor_test::TearDown();
    qputenv("XDG_DATA_HOME", old_data);
    qputenv("XDG_CONFIG_HOME", old_config);
  }
  void confirm_prefs(bool associate, bool from_run) {
    queue_dialog_handler([=](QDialog& d) {
      d.findChild<QCheckBox*>("cbAssociateJAL")->setChecked(associate);
      d.findChild<QCheckBox*>("cbQuillbayfromRun")->setChecked(from_run);
      d.findChild<QPushButton*>("btnOK")->click();
      return d.result();
    });
    window->findChild<QAction*>("acnEditPrefs")->trigger();
  }
  QByteArray old_data, old_config;
};

}  // namespace

TEST_F(Tshell_registration_test, PreferencesOkRegistersAndUntickingRemoves) {
  start();
  const QString program = QCoreApplication::applicationFilePath();
  confirm_prefs(true, true);
  EXPECT_EQ(AssociatedProgramOf("jal"), program);
  EXPECT_TRUE(QFileInfo::exists(app_path_entry_file(program)));
  EXPECT_TRUE(app_path_entry_file(program).startsWith(path("data")));

  confirm_prefs(false, false);
  EXPECT_EQ(AssociatedProgramOf("jal"), "");
  EXPECT_FALSE(QFileInfo::exists(app_path_entry_file(program)));
  EXPECT_EQ(ini_value("frmEditorPrefs", "cbAssociateJAL_Checked"), "FALSE");
}

TEST_F(Tshell_registration_test, AFailedRegistrationIsReportedAndTheSettingsStillStored) {
  start();
  // The data folder is a file: nothing can be written below it.
  write("data", "in the way");
  confirm_prefs(true, true);
  ASSERT_FALSE(pqt::shown_messages().isEmpty());
  EXPECT_TRUE(pqt::shown_messages().first().startsWith("Unable to write "));
  EXPECT_EQ(ini_value("frmEditorPrefs", "cbAssociateJAL_Checked"), "TRUE");
}
