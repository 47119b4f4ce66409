#include "editor_fixture.h"

#include "backup_window.h"
#include "editor_form.h"
#include "support/modal_answer.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <zip.h>

namespace {

QStringList zip_entries(const QString& archive) {
  QStringList names;
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
  if (!z) return {"<cannot open>"};
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names << QString::fromUtf8(zip_get_name(z, i, 0));
  zip_close(z);
  return names;
}

class Tbackup_test : public Teditor_test {
protected:
  void SetUp() override {
    Teditor_test::SetUp();
    QDir().mkpath(path("proj"));
    QDir().mkpath(path("lib"));
    main_file = write("proj/main.jal", "include a\ninclude gone\n");
    a = write("lib/a.jal", "-- a\n");
    set_ini("Compiler", "deLibPath_Text", path("lib").toUtf8().constData());
  }
  QString main_file, a;
};

}  // namespace

TEST_F(Tbackup_test, CommandListsTheClosureAndZipsToTheBackupFolder) {
  // Include names are lower-cased, as the compiler has them; the missing one is named and the
  // backup is not called a success.
  write("proj/main.jal", "include A\ninclude MyLib\ninclude gone\n");
  const QString mylib = write("lib/mylib.jal", "-- mine\n");
  set_ini("frmEditorPrefs", "cbUseBackupPrefs", "1");
  start({main_file});
  QStringList listed;
  bool include_path = true;
  auto backup = test_support::answer_modal_as<TfrmBackUp>([&](TfrmBackUp* w) {
    listed = w->Files();
    include_path = w->cbIncludePath->isChecked();
    w->BtnBackUpZip->click();
  });
  window->findChild<QAction*>("acnBackUp")->trigger();
  ASSERT_TRUE(backup->answered);
  EXPECT_EQ(listed, (QStringList{a, mylib, main_file, "gone"}));
  EXPECT_FALSE(include_path);
  EXPECT_EQ(zip_entries(path("proj/Backup/main.zip")), (QStringList{a.mid(1), mylib.mid(1), main_file.mid(1)}));
  EXPECT_EQ(pqt::shown_messages(), QStringList{"Include files not found:\ngone"});
  EXPECT_EQ(ini_value("frmEditorPrefs", "cbUseBackupPrefs"), "1");
  EXPECT_EQ(ini_value("frmEditorPrefs", "cbIncludePathinZip"), "0");
}

// A program whose strings and comments name includes ("_error \"... include this file\""): the
// zip holds the files the compiler takes, and the backup is a success.
TEST_F(Tbackup_test, IncludesInStringsAndCommentsAreNotLookedFor) {
  const auto fixture = [](const char* name) {
    QFile f(QStringLiteral(FIXTURES_DIR "/jal/quoted_include/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
  };
  main_file = write("proj/main.jal", fixture("main.jal"));
  const QString blink_time = write("proj/blink_time.jal", fixture("blink_time.jal"));
  const QString device = write("lib/16f628a.jal", "-- the device\n");
  const QString delay = write("lib/delay.jal", "-- the delays\n");
  set_ini("frmEditorPrefs", "cbUseBackupPrefs", "1");
  start({main_file});
  QStringList listed;
  auto backup = test_support::answer_modal_as<TfrmBackUp>([&](TfrmBackUp* w) {
    listed = w->Files();
    w->BtnBackUpZip->click();
  });
  window->findChild<QAction*>("acnBackUp")->trigger();
  ASSERT_TRUE(backup->answered);
  EXPECT_EQ(listed, (QStringList{device, delay, blink_time, main_file}));
  EXPECT_EQ(zip_entries(path("proj/Backup/main.zip")),
            (QStringList{device.mid(1), delay.mid(1), blink_time.mid(1), main_file.mid(1)}));
  EXPECT_EQ(pqt::shown_messages(), QStringList{"File Backup Success"});
}

TEST_F(Tbackup_test, FolderBackupCopiesEveryFoundFile) {
  TfrmBackUp w(nullptr, settings_file_path(), main_file);
  w.SetFiles({a, main_file, "gone"});
  w.show();
  pqt::queue_text_answer(true, path("dest/new"));
  w.BtnBackUp->click();
  EXPECT_EQ(read(path("dest/new/a.jal")), "-- a\n");
  EXPECT_EQ(read(path("dest/new/main.jal")), read(main_file));
  EXPECT_EQ(pqt::shown_messages().last(), "Include files not found:\ngone");
  EXPECT_FALSE(w.isVisible());

  // An existing copy is replaced only when the user agrees.
  write("dest/new/a.jal", "mine");
  TfrmBackUp again(nullptr, settings_file_path(), main_file);
  again.SetFiles({a});
  pqt::queue_text_answer(true, path("dest/new"));
  pqt::queue_button_answer(QMessageBox::No);
  again.BtnBackUp->click();
  EXPECT_EQ(read(path("dest/new/a.jal")), "mine");
}

TEST_F(Tbackup_test, FolderBackupNeverLetsOneFileReplaceAnotherOfTheSameName) {
  // A file of the same name beside the main file and in the library.
  const QString near = write("proj/a.jal", "-- near\n");
  TfrmBackUp w(nullptr, settings_file_path(), main_file);
  w.SetFiles({near, a, main_file});
  w.show();
  pqt::queue_text_answer(true, path("dest"));
  w.BtnBackUp->click();
  EXPECT_EQ(read(path("dest/a.jal")), "-- near\n");
  EXPECT_EQ(read(path("dest/main.jal")), read(main_file));
  EXPECT_EQ(pqt::shown_messages().last(), "Could not copy:\n" + a);
}

TEST_F(Tbackup_test, FolderBackupByThePreferencesReportsSuccessOnlyForRealCopies) {
  const struct {
    const char* rule;
    bool blocked;  // a plain file where the main file's "Backup" folder should be
    const char* message;
  } cases[] = {
      {"1", false, "File Backup Success"},
      {"0", false, "File Backup Failed"},
      {"1", true, "File Backup Failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + (c.blocked ? " blocked" : ""));
    QDir(path("proj/Backup")).removeRecursively();
    QDir(path("lib/Backup")).removeRecursively();
    QFile::remove(path("proj/Backup"));
    if (c.blocked) write("proj/Backup", "not a folder");
    set_ini("frmEditorPrefs", "rgBackup_ItemIndex", c.rule);
    set_ini("frmEditorPrefs", "cbUseBackupPrefs", "1");
    TfrmBackUp w(nullptr, settings_file_path(), main_file);
    w.SetFiles({a, main_file});
    w.show();
    w.BtnBackUp->click();
    EXPECT_EQ(pqt::shown_messages().last(), c.message);
    EXPECT_FALSE(w.isVisible());
    const bool copied = std::string(c.message) == "File Backup Success";
    EXPECT_EQ(QFileInfo::exists(path("lib/Backup/a.bak.jal")), std::string(c.rule) == "1");
    EXPECT_EQ(QFileInfo(path("proj/Backup/main.bak.jal")).isFile(), copied);
  }
}

TEST_F(Tbackup_test, ZipDialogCancelKeepsTheWindowAndFailureIsReported) {
  TfrmBackUp w(nullptr, settings_file_path(), main_file);
  w.SetFiles({main_file});
  w.show();
  pqt::queue_text_answer(false, {});
  w.BtnBackUpZip->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(QFileInfo::exists(path("proj/main.zip")));
  pqt::queue_text_answer(true, path("no/such/folder/x.zip"));
  w.BtnBackUpZip->click();
  EXPECT_EQ(pqt::shown_messages().last(), "File Backup Failed");
  EXPECT_FALSE(w.isVisible());
}

TEST_F(Tbackup_test, NoDocumentShowsNothing) {
  start();
  window->findChild<QAction*>("actFileCloseAll")->trigger();
  settle();
  ASSERT_EQ(window->SheetCount(), 0);
  auto backup = test_support::answer_modal_as<TfrmBackUp>([](TfrmBackUp* w) { w->reject(); }, 500);
  QAction* command = window->findChild<QAction*>("acnBackUp");
  // Connected after the command's own handler, so it runs once that is done.
  bool handled = false;
  QObject::connect(command, &QAction::triggered, window.get(), [&] { handled = true; });
  command->trigger();
  ASSERT_TRUE(test_support::wait_until([&] { return handled; }, 5000));
  // A backup window would have been shown, and answered, by then.
  EXPECT_FALSE(backup->answered);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TfrmBackUp*>(w) && w->isVisible());
}

TEST_F(Tbackup_test, SavingCopiesTheOldFileByTheRule) {
  set_ini("frmEditorPrefs", "rgBackup_ItemIndex", "1");
  start({main_file});
  const QByteArray before = read(main_file);
  document(0)->Form()->SynEditor->insertAt("-- new\n", 0, 0);
  ASSERT_TRUE(document(0)->SaveFile());
  EXPECT_EQ(read(path("proj/Backup/main.bak.jal")), before);
  EXPECT_TRUE(read(main_file).startsWith("-- new\n"));

  // An empty backup folder stops the save with the message.
  set_ini("frmEditorPrefs", "rgDefaultBackupFolder_ItemIndex", "1");
  document(0)->Form()->SynEditor->insertAt("-- more\n", 0, 0);
  EXPECT_FALSE(document(0)->SaveFile());
  EXPECT_EQ(pqt::shown_messages().last(), "Unable to create directory");
  EXPECT_TRUE(document(0)->GetModified());
}
