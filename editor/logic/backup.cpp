#include "backup.h"

#include "base/ini.h"
#include "form_storage.h"
#include "zip_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

namespace {

int run_length(const QString& f, int at) {
  const QChar c = f.at(at).toLower();
  int n = 1;
  while (at + n < f.size() && f.at(at + n).toLower() == c) ++n;
  return n;
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

QString format_date_time(const QString& format, const QDateTime& at) {
  const QDate d = at.date();
  const QTime t = at.time();
  const QLocale locale = QLocale::system();
  QString out;
  bool after_hour = false;
  for (int i = 0; i < format.size();) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const int end = int(format.indexOf(c, i + 1));
      out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
      i = end < 0 ? int(format.size()) : end + 1;
      continue;
    }
    const QChar l = c.toLower();
    int n = run_length(format, i);
    bool hour = false;
    if (l == QLatin1Char('d')) {
      n = std::min(n, 4);
      out += n == 1   ? QString::number(d.day())
             : n == 2 ? two(d.day())
             : n == 3 ? locale.dayName(d.dayOfWeek(), QLocale::ShortFormat)
                      : locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
    } else if (l == QLatin1Char('m')) {
      n = std::min(n, 4);
      if (after_hour && n <= 2) {
        out += n == 1 ? QString::number(t.minute()) : two(t.minute());
      } else {
        out += n == 1   ? QString::number(d.month())
               : n == 2 ? two(d.month())
               : n == 3 ? locale.monthName(d.month(), QLocale::ShortFormat)
                        : locale.monthName(d.month(), QLocale::LongFormat);
      }
    } else if (l == QLatin1Char('y')) {
      out += n <= 2 ? two(d.year() % 100) : QString::number(d.year());
    } else if (l == QLatin1Char('h')) {
      n = std::min(n, 2);
      out += n == 1 ? QString::number(t.hour()) : two(t.hour());
      hour = true;
    } else if (l == QLatin1Char('n')) {
      n = std::min(n, 2);
      out += n == 1 ? QString::number(t.minute()) : two(t.minute());
    } else if (l == QLatin1Char('s')) {
      n = std::min(n, 2);
      out += n == 1 ? QString::number(t.second()) : two(t.second());
    } else if (l == QLatin1Char('z')) {
      n = n >= 3 ? 3 : 1;
      out += n == 1 ? QString::number(t.msec()) : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
    } else {
      out += c;
      n = 1;
      // A separator between the hour and "m" keeps it a minute.
      if (c.isLetterOrNumber()) after_hour = false;
      i += n;
      continue;
    }
    after_hour = hour;
    i += n;
  }
  return out;
}

QString backup_copy_name(int rule, const QString& file_name, const QString& format, const QDateTime& now,
                         const std::function<bool(const QString&)>& exists) {
  const QString name = QFileInfo(file_name).fileName();
  switch (rule) {
    case 1: {
      const int dot = int(name.lastIndexOf(QLatin1Char('.')));
      return (dot < 0 ? name : name.left(dot)) + QStringLiteral(".bak.jal");
    }
    case 2: {
      QString candidate = name;
      while (exists(candidate)) candidate += QStringLiteral(".bak.jal");
      return candidate;
    }
    case 3: return format_date_time(format, now) + name;
    case 4: return name;
    default: return {};
  }
}

QString GetBackupFolder(const QString& file, const base::Tini_document& settings) {
  const int choice = read_form_integer(settings, QStringLiteral("frmEditorPrefs"),
                                       keys::rgDefaultBackupFolder_ItemIndex, 0);
  QString folder;
  if (choice == 0) folder = QFileInfo(file).absolutePath() + QStringLiteral("/Backup");
  else if (choice == 1) folder = read_form_string(settings, QStringLiteral("frmEditorPrefs"), keys::deBackup_Text, {});
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (folder.isEmpty()) throw Tbackup_error("Unable to create directory");
  // A folder that cannot be made shows when the copy fails.
  QDir().mkpath(folder);
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool copy_file_safely(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return false;
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 16);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) return false;
    if (out.write(chunk) != chunk.size()) return false;
  }
  return out.commit();
}

bool BackupBeforeSave(const QString& file, const base::Tini_document& settings, const QDateTime& now) {
  const QString prefs = QStringLiteral("frmEditorPrefs");
  const int rule = read_form_integer(settings, prefs, keys::rgBackup_ItemIndex, 0);
  if (rule == 0) return false;
  const QString folder = GetBackupFolder(file, settings);
  const QString name = backup_copy_name(rule, file, read_form_string(settings, prefs, keys::edtFormat_Text, {}), now,
                                        [&](const QString& n) { return QFileInfo::exists(folder + n); });
  if (name.isEmpty()) return false;
  return copy_file_safely(file, folder + name);
}

QString zip_entry_name(const QString& file) {
  // Cleaned, so that no "." or ".." part can lead an unpacking tool out of
  // its folder; relative, for the same reason.
  QString name = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  while (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
  return name;
}

namespace {

// Whether two names lead to the same file, also through links.
bool same_file(const QString& a, const QString& b) {
  if (QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath())) return true;
  const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
  return !ca.isEmpty() && ca == cb;
}

}  // namespace

void write_backup_zip(const QString& archive, const QStringList& files, const std::function<void(int, int)>& progress) {
  QStringList present;
  for (const QString& f : files)
    if (QFileInfo(f).isFile()) present << f;

  // The archive replaces its file at the end: never one of the files it holds.
  for (const QString& f : present)
    if (same_file(f, archive)) throw Tbackup_error("Cannot write " + archive.toStdString() + " over a file it holds");

  const QFileInfo target(archive);
  const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
  QFile::remove(temp);
  if (present.isEmpty()) {
    // The library writes no file for an archive without entries: the end
    // record alone is an empty zip.
    QSaveFile empty(archive);
    const QByteArray record = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    if (!empty.open(QIODevice::WriteOnly) || empty.write(record) != record.size() || !empty.commit())
      throw Tbackup_error("Cannot write " + archive.toStdString());
    return;
  }
  std::string missing;
  const Tzip_library* zip = zip_library(missing);
  if (!zip) throw Tbackup_error("Cannot write " + archive.toStdString() + ": the zip library is missing: " + missing);
  int error = 0;
  zip_t* z = zip->open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) throw Tbackup_error("Cannot create " + archive.toStdString());
  const auto fail = [&](const std::string& why) {
    zip->discard(z);
    QFile::remove(temp);
    throw Tbackup_error(why);
  };
  for (const QString& f : present) {
    zip_source_t* src = zip->source_file(z, QFile::encodeName(f).constData(), 0, -1);
    if (!src) fail("Cannot read " + f.toStdString());
    if (zip->file_add(z, zip_entry_name(f).toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      zip->source_free(src);
      fail("Cannot add " + f.toStdString());
    }
  }
  if (progress)
    zip->register_progress(
        z, 0.01,
        [](zip_t*, double done, void* state) {
          (*static_cast<const std::function<void(int, int)>*>(state))(int(done * 100), 100);
        },
        nullptr, const_cast<std::function<void(int, int)>*>(&progress));
  if (zip->close(z) < 0) {
    const std::string why = zip->strerror(z);
    zip->discard(z);
    QFile::remove(temp);
    throw Tbackup_error("Cannot write " + archive.toStdString() + ": " + why);
  }
  // rename() replaces the old archive in one step.
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(archive).constData()) != 0) {
    QFile::remove(temp);
    throw Tbackup_error("Cannot write " + archive.toStdString());
  }
}
