#pragma once
// Backups of source files: the copy made before a save by the rule of the
// editor preferences, the project backup to a folder, and the project zip.
// Every copy and archive goes through the checked writer (each write, the
// sync and the size on disk checked, then renamed over its target), so a
// failed write never destroys an older backup and is reported with its reason.

#include "base/ini.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace keys {
inline const QString rgDefaultBackupFolder_ItemIndex = QStringLiteral("rgDefaultBackupFolder_ItemIndex");
inline const QString deBackup_Text = QStringLiteral("deBackup_Text");
inline const QString rgBackup_ItemIndex = QStringLiteral("rgBackup_ItemIndex");
inline const QString edtFormat_Text = QStringLiteral("edtFormat_Text");
inline const QString cbUseBackupPrefs = QStringLiteral("cbUseBackupPrefs");
inline const QString cbIncludePathinZip = QStringLiteral("cbIncludePathinZip");
}  // namespace keys

struct Tbackup_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Delphi-style date-time format: d dd ddd dddd, m mm mmm mmmm (minutes right
// after an hour), yy yyyy, h hh, n nn, s ss, z zzz, text in quotes copied.
QString format_date_time(const QString& format, const QDateTime& at);

// The name of the copy by rule 1 to 4; empty for rule 0 or an unknown rule.
// exists tells whether a name is taken in the backup folder (rule 2).
QString backup_copy_name(int rule, const QString& file_name, const QString& format, const QDateTime& now,
                         const std::function<bool(const QString&)>& exists);

// The backup folder of a file, with a trailing "/", created when missing.
// Throws Tbackup_error("Unable to create directory") for an empty folder.
QString GetBackupFolder(const QString& file, const base::Tini_document& settings);

// The copy before a save. Rule 0 touches nothing; a failed copy (a file not
// written yet, a folder that cannot be made) is not an error; an empty backup
// folder throws Tbackup_error. Answers whether a copy was written; why gets
// the reason in words when a copy failed.
bool BackupBeforeSave(const QString& file, const base::Tini_document& settings, const QDateTime& now,
                      QString* why = nullptr);

// Copies a file over target through the checked writer. False on failure, with
// the reason in words in why ("No space left on device").
bool copy_file_safely(const QString& source, const QString& target, QString* why = nullptr);

// A file of a backup whose real file lies outside the main file's folder and
// the library folders: reached through a symbolic link (or a name with "..").
struct Toutside_file {
  QString file;
  QString real;  // where it leads
};
// The files of the list (the main file aside) outside those folders, in list
// order. A library folder that is the root ("/", an empty setting) holds none.
QList<Toutside_file> files_outside_project(const QStringList& files, const QString& main_file,
                                           const QStringList& library_folders);

// The zip of the files (missing ones are skipped) with their full paths as
// entry names, without the leading "/". progress gets (done, total).
// The archive is made in memory and written by the checked writer. Throws
// Tbackup_error with the reason in words when a file cannot be read or the
// archive cannot be written; an existing archive then stays as it was.
void write_backup_zip(const QString& archive, const QStringList& files,
                      const std::function<void(int, int)>& progress = {});
// The entry name of a file in the zip.
QString zip_entry_name(const QString& file);
