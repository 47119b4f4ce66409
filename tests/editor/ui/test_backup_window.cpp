#include "editor_fixture.h"

#include "backup_window.h"
#include "editor_form.h"
#include "logic/include_resolution.h"
#include "support/full_disk.h"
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

QByteArray zip_entry_bytes(const QString& archive, const QString& entry) {
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
  if (!z) return "<cannot open>";
  QByteArray bytes;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(z, entry.toUtf8().constData(), 0, &st) == 0) {
    if (zip_file_t* f = zip_fopen(z, entry.toUtf8().constData(), 0)) {
      bytes.resize(qsizetype(st.size));
      if (zip_fread(f, bytes.data(), st.size) != zip_int64_t(st.size)) bytes = "<cannot read>";
      zip_fclose(f);
    }
  } else {
    bytes = "<no entry>";
  }
  zip_close(z);
  return bytes;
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
  // A file by its full name, its folders made as needed.
  QString write_outside(const QString& file, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << file.toStdString();
    return file;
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
  EXPECT_EQ(pqt::shown_messages().last(),
            "Could not copy:\n" + a + ": a file of the same name from another folder is copied there");
}

TEST_F(Tbackup_test, FolderBackupByThePreferencesReportsSuccessOnlyForRealCopies) {
  const struct {
    const char* rule;
    bool blocked;  // a plain file where the main file's "Backup" folder should be
    QString message;
  } cases[] = {
      {"1", false, "File Backup Success"},
      {"0", false, "File Backup Failed"},
      {"1", true, "File Backup Failed\n\nCould not copy:\n" + main_file + ": Not a directory"},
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
    const bool copied = c.message == "File Backup Success";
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
  EXPECT_EQ(pqt::shown_messages().last(),
            "File Backup Failed\n\nCannot write " + path("no/such/folder/x.zip") + ": No such file or directory");
  EXPECT_FALSE(w.isVisible());
}

// On a full disk no copy or archive is left half written and the old ones stay; the result
// names each file not copied with the reason, and the zip's failure says it too.
TEST_F(Tbackup_test, AFullDiskKeepsTheOldBackupsAndSaysWhy) {
  test_support::Tfull_disk disk;
  SKIP_UNLESS_MOUNTED(disk);
  const QString full = QString::fromStdString(disk.dir().string());
  const auto old = [&](const QString& name) { return write_outside(full + "/" + name, "old " + name.toUtf8()); };
  old("folder/a.jal");
  old("folder/main.jal");
  old("main.zip");
  old("prefs/a.bak.jal");
  old("prefs/main.bak.jal");
  disk.fill();
  const QString no_space = ": No space left on device";
  const QString not_copied = "Could not copy:\n" + a + no_space + "\n" + main_file + no_space;
  {
    SCOPED_TRACE("folder");
    TfrmBackUp w(nullptr, settings_file_path(), main_file);
    w.SetFiles({a, main_file, "gone"});
    w.show();
    pqt::queue_text_answer(true, full + "/folder");
    pqt::queue_button_answer(QMessageBox::Yes);  // replace a.jal
    pqt::queue_button_answer(QMessageBox::Yes);  // and main.jal
    w.BtnBackUp->click();
    EXPECT_EQ(pqt::shown_messages().last(), "Include files not found:\ngone\n\n" + not_copied);
  }
  {
    SCOPED_TRACE("zip");
    TfrmBackUp w(nullptr, settings_file_path(), main_file);
    w.SetFiles({a, main_file});
    w.show();
    pqt::queue_text_answer(true, full + "/main.zip");
    w.BtnBackUpZip->click();
    EXPECT_EQ(pqt::shown_messages().last(), "File Backup Failed\n\nCannot write " + full + "/main.zip" + no_space);
  }
  {
    SCOPED_TRACE("by the preferences");
    set_ini("frmEditorPrefs", "rgBackup_ItemIndex", "1");
    set_ini("frmEditorPrefs", "rgDefaultBackupFolder_ItemIndex", "1");
    set_ini("frmEditorPrefs", "deBackup_Text", (full + "/prefs").toUtf8().constData());
    set_ini("frmEditorPrefs", "cbUseBackupPrefs", "1");
    TfrmBackUp w(nullptr, settings_file_path(), main_file);
    w.SetFiles({a, main_file});
    w.show();
    w.BtnBackUp->click();
    EXPECT_EQ(pqt::shown_messages().last(), "File Backup Failed\n\n" + not_copied);
  }
  disk.free();
  for (const char* name : {"folder/a.jal", "folder/main.jal", "main.zip", "prefs/a.bak.jal", "prefs/main.bak.jal"})
    EXPECT_EQ(read(full + "/" + name), "old " + QByteArray(name)) << name;
  // Nothing else is left there: no temporary, no empty copy.
  for (const char* folder : {"folder", "prefs"})
    EXPECT_EQ(QDir(full + "/" + folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << folder;
  EXPECT_EQ(QDir(full).entryList(QDir::Files).size(), 1);
}

// A file that a link leads out of the folders of the project and its libraries goes into the
// backup only when the user says so; one left out is listed with where it leads. A link to a
// file of a library folder is no question.
TEST_F(Tbackup_test, LinksOutOfTheProjectAreTakenOnlyWhenTheUserAgrees) {
  const QString secret = write_outside(path("elsewhere/secret.jal"), "-- not of the project\n");
  const QString b = write("lib/b.jal", "-- b\n");
  main_file = write("proj/main.jal", "include a\ninclude outside\ninclude passwd\ninclude inlib\n");
  const QString outside = path("proj/outside.jal"), passwd = path("proj/passwd.jal"), inlib = path("proj/inlib.jal");
  ASSERT_TRUE(QFile::link(secret, outside));
  ASSERT_TRUE(QFile::link("/etc/passwd", passwd));
  ASSERT_TRUE(QFile::link(b, inlib));
  const QString secret_real = QFileInfo(secret).canonicalFilePath();
  const QString passwd_real = QFileInfo("/etc/passwd").canonicalFilePath();
  const QString question =
      "\"%1\" leads to \"%2\", outside the folders of the project and its libraries.\n\n"
      "Back it up too?";
  set_ini("frmEditorPrefs", "cbUseBackupPrefs", "1");
  TfrmBackUp w(nullptr, settings_file_path(), main_file);
  w.SetFiles(CollectIncludeClosure(main_file, library_paths_of(settings_file_path())));
  ASSERT_EQ(w.Files(), (QStringList{a, inlib, main_file, outside, passwd}));
  w.show();
  test_support::Tinteractive_scope interactive;
  QStringList shown;
  const auto answer = [&](QWidget* window) {
    auto* box = static_cast<QMessageBox*>(window);
    shown << box->text();
    const bool yes = box->text().contains(secret_real);
    box->button(box->standardButtons() & QMessageBox::Yes ? (yes ? QMessageBox::Yes : QMessageBox::No)
                                                          : QMessageBox::Ok)
        ->click();
  };
  auto first = test_support::answer_modal("QMessageBox", answer);
  auto second = test_support::answer_modal("QMessageBox", answer);
  auto result = test_support::answer_modal("QMessageBox", answer);
  w.BtnBackUpZip->click();
  ASSERT_TRUE(result->answered);
  EXPECT_EQ(shown, (QStringList{question.arg(outside, secret_real), question.arg(passwd, passwd_real),
                                "Left out, outside the folders of the project and its libraries:\n" + passwd + " -> " +
                                    passwd_real}));
  const QString zip = path("proj/Backup/main.zip");
  EXPECT_EQ(zip_entries(zip), (QStringList{a.mid(1), inlib.mid(1), main_file.mid(1), outside.mid(1)}));
  EXPECT_EQ(zip_entry_bytes(zip, outside.mid(1)), read(secret));
  EXPECT_EQ(zip_entry_bytes(zip, inlib.mid(1)), read(b));
}

// Without a user to ask, such files are left out, also one that a name with ".." reaches.
TEST_F(Tbackup_test, FolderBackupLeavesOutWhatLiesOutsideAndSaysSo) {
  const QString secret = write_outside(path("elsewhere/secret.jal"), "-- not of the project\n");
  const QString other = write_outside(path("elsewhere/other.jal"), "-- nor this\n");
  main_file = write("proj/main.jal", "include a\ninclude outside\ninclude ../elsewhere/other\n");
  const QString outside = path("proj/outside.jal");
  ASSERT_TRUE(QFile::link(secret, outside));
  TfrmBackUp w(nullptr, settings_file_path(), main_file);
  w.SetFiles(CollectIncludeClosure(main_file, library_paths_of(settings_file_path())));
  const QString reached = path("proj/../elsewhere/other.jal");
  ASSERT_EQ(w.Files(), (QStringList{a, reached, main_file, outside}));
  w.show();
  pqt::queue_text_answer(true, path("dest"));
  w.BtnBackUp->click();
  const QString heading = " outside the folders of the project and its libraries.\n\nBack it up too?";
  EXPECT_EQ(pqt::shown_messages(),
            (QStringList{"Destination folder", "\"" + reached + "\" is" + heading,
                         "\"" + outside + "\" leads to \"" + QFileInfo(secret).canonicalFilePath() + "\"," + heading,
                         "Left out, outside the folders of the project and its libraries:\n" + reached + " -> " +
                             QFileInfo(other).canonicalFilePath() + "\n" + outside + " -> " +
                             QFileInfo(secret).canonicalFilePath()}));
  EXPECT_EQ(QDir(path("dest")).entryList(QDir::Files), (QStringList{"a.jal", "main.jal"}));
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
