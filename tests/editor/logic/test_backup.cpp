#include "logic/backup.h"

#include "temp_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <zip.h>

#include <gtest/gtest.h>

namespace {

base::Tini_document prefs(std::initializer_list<std::pair<const char*, std::string>> values) {
  base::Tini_document d;
  for (const auto& [k, v] : values) d.write_string("frmEditorPrefs", k, v);
  return d;
}

const QDateTime at(QDate(2024, 3, 5), QTime(7, 4, 9));

QStringList zip_entries(const QString& archive) {
  QStringList names;
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
  if (!z) return {"<cannot open>"};
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names << QString::fromUtf8(zip_get_name(z, i, 0));
  zip_close(z);
  return names;
}

}  // namespace

TEST(Backup, DateTimeFormatLetters) {
  struct Tcase {
    const char* format;
    const char* expected;
  } cases[] = {
      {"mmmdd-hhnn_", "Mar05-0704_"},   {"yyyymmdd", "20240305"},
      {"d.m.yy h:n:s", "5.3.24 7:4:9"}, {"hh:mm", "07:04"},  // "m" right after an hour is the minute
      {"\"at\" hh'h'", "at 07h"},       {"mmmm dddd", "March Tuesday"},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(format_date_time(c.format, at), c.expected);
  }
}

TEST(Backup, CopyNamesByRule) {
  const auto none = [](const QString&) { return false; };
  EXPECT_EQ(backup_copy_name(0, "/p/main.jal", "", at, none), "");
  EXPECT_EQ(backup_copy_name(1, "/p/main.jal", "", at, none), "main.bak.jal");
  EXPECT_EQ(backup_copy_name(3, "/p/main.jal", "yyyy_", at, none), "2024_main.jal");
  EXPECT_EQ(backup_copy_name(4, "/p/main.jal", "", at, none), "main.jal");
  EXPECT_EQ(backup_copy_name(7, "/p/main.jal", "", at, none), "");
  QStringList taken{"main.jal", "main.jal.bak.jal"};
  EXPECT_EQ(backup_copy_name(2, "/p/main.jal", "", at, [&](const QString& n) { return taken.contains(n); }),
            "main.jal.bak.jal.bak.jal");
}

TEST(Backup, RuleTwoSavedThreeTimesKeepsThreeCopies) {
  Ttemp_folder t;
  const QString f = t.write("main.jal", "v1");
  const auto settings = prefs({{"rgBackup_ItemIndex", "2"}});
  BackupBeforeSave(f, settings, at);
  t.write("main.jal", "v2");
  BackupBeforeSave(f, settings, at);
  t.write("main.jal", "v3");
  BackupBeforeSave(f, settings, at);
  EXPECT_EQ(t.read("Backup/main.jal"), "v1");
  EXPECT_EQ(t.read("Backup/main.jal.bak.jal"), "v2");
  EXPECT_EQ(t.read("Backup/main.jal.bak.jal.bak.jal"), "v3");
}

TEST(Backup, FolderChoicesAndFailures) {
  Ttemp_folder t;
  const QString f = t.write("main.jal", "text");
  // Rule 0 touches nothing.
  BackupBeforeSave(f, prefs({}), at);
  EXPECT_FALSE(QFileInfo::exists(t.path("Backup")));
  // Choice 1 with a folder of its own, made with its parents.
  BackupBeforeSave(f,
                   prefs({{"rgBackup_ItemIndex", "1"},
                          {"rgDefaultBackupFolder_ItemIndex", "1"},
                          {"deBackup_Text", t.path("deep/er").toStdString()}}),
                   at);
  EXPECT_EQ(t.read("deep/er/main.bak.jal"), "text");
  // An empty folder is an error that stops the save.
  EXPECT_THROW(BackupBeforeSave(f, prefs({{"rgBackup_ItemIndex", "1"}, {"rgDefaultBackupFolder_ItemIndex", "1"}}), at),
               Tbackup_error);
  EXPECT_THROW(BackupBeforeSave(f, prefs({{"rgBackup_ItemIndex", "1"}, {"rgDefaultBackupFolder_ItemIndex", "5"}}), at),
               Tbackup_error);
  // A file saved for the first time has nothing to copy: no error.
  BackupBeforeSave(t.path("new.jal"), prefs({{"rgBackup_ItemIndex", "4"}}), at);
  EXPECT_FALSE(QFileInfo::exists(t.path("Backup/new.jal")));
}

TEST(Backup, ZipHoldsTheFilesUnderTheirPathsAndReplacesAnOldArchiveWhole) {
  Ttemp_folder t;
  const QString a = t.write("a.jal", "a");
  const QString b = t.write("b.jal", "bb");
  const QString archive = t.path("proj.zip");
  t.write("proj.zip", "old archive");
  int last = -1;
  write_backup_zip(archive, {a, b, "missing"}, [&](int done, int) { last = done; });
  const QString pa = zip_entry_name(a), pb = zip_entry_name(b);
  EXPECT_FALSE(pa.startsWith('/'));
  EXPECT_TRUE(pb.endsWith("/b.jal"));
  EXPECT_EQ(zip_entries(archive), (QStringList{pa, pb}));
  EXPECT_EQ(last, 100);
  // No leftovers beside the archive.
  EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.jal", "b.jal", "proj.zip"}));

  // An archive that cannot be written is an error, and leaves no part file.
  EXPECT_THROW(write_backup_zip(t.path("no/such/folder.zip"), {a}), Tbackup_error);
  QDir().mkpath(t.path("taken.zip/inside"));
  EXPECT_THROW(write_backup_zip(t.path("taken.zip"), {a}), Tbackup_error);
  EXPECT_TRUE(QFileInfo(t.path("taken.zip/inside")).isDir());
  EXPECT_FALSE(QFileInfo::exists(t.path(".taken.zip.part")));
}

TEST(Backup, EmptyListStillGivesAnArchive) {
  Ttemp_folder t;
  write_backup_zip(t.path("e.zip"), {"missing"});
  EXPECT_EQ(zip_entries(t.path("e.zip")), QStringList{});
}

TEST(Backup, ZipEntryNamesStayInsideTheUnpackFolder) {
  Ttemp_folder t;
  QDir().mkpath(t.path("proj/sub"));
  QDir().mkpath(t.path("lib"));
  const QString base = QDir::cleanPath(t.dir.path()).mid(1);
  const struct {
    QString file;
    QString entry;
  } cases[] = {
      {t.path("proj/main.jal"), base + "/proj/main.jal"},
      {t.path("proj/../lib/x.jal"), base + "/lib/x.jal"},
      {t.path("proj/./sub/../y.jal"), base + "/proj/y.jal"},
      {"//" + t.path("z.jal").mid(1), base + "/z.jal"},
  };
  for (const auto& c : cases) {
    const QString e = zip_entry_name(c.file);
    EXPECT_EQ(e, c.entry) << c.file.toStdString();
    EXPECT_FALSE(e.split('/').contains("..")) << c.file.toStdString();
  }
  // Written that way into the archive too.
  t.write("lib/x.jal", "x");
  write_backup_zip(t.path("p.zip"), {t.path("proj/../lib/x.jal")});
  EXPECT_EQ(zip_entries(t.path("p.zip")), QStringList{base + "/lib/x.jal"});
}

TEST(Backup, ZipNeverReplacesAFileItHolds) {
  Ttemp_folder t;
  QDir().mkpath(t.path("proj"));
  const QString main = t.write("proj/main.jal", "program");
  const QString other = t.write("proj/other.jal", "other");
  for (const QString& archive : {main, t.path("proj/../proj/main.jal")}) {
    EXPECT_THROW(write_backup_zip(archive, {other, main}), Tbackup_error);
    EXPECT_EQ(t.read("proj/main.jal"), "program");
  }
  // Also through a link to it.
  ASSERT_TRUE(QFile::link(main, t.path("link.zip")));
  EXPECT_THROW(write_backup_zip(t.path("link.zip"), {main}), Tbackup_error);
  EXPECT_EQ(t.read("proj/main.jal"), "program");
  EXPECT_EQ(QDir(t.path("proj")).entryList(QDir::Files | QDir::Hidden), (QStringList{"main.jal", "other.jal"}));
}
