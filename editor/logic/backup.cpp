#include "backup.h"

#include "base/ini.h"
#include "form_storage.h"
#include "text_file.h"
#include "zip_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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

namespace {

std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A source file's bytes, read once: the backups take the same files the editor opens.
std::optional<std::string> read_source(const QString& file, std::string& why) {
  return base::read_file(local(file), &why, size_t(max_source_file_bytes));
}

}  // namespace

bool copy_file_safely(const QString& source, const QString& target, QString* why) {
  std::string reason;
  if (const std::optional<std::string> bytes = read_source(source, reason)) {
    try {
      base::write_file_atomic(local(target), *bytes);
      return true;
    } catch (const base::Twrite_error& e) {
      reason = e.reason;
    }
  }
  if (why) *why = QString::fromLocal8Bit(reason);
  return false;
}

bool BackupBeforeSave(const QString& file, const base::Tini_document& settings, const QDateTime& now, QString* why) {
  const QString prefs = QStringLiteral("frmEditorPrefs");
  const int rule = read_form_integer(settings, prefs, keys::rgBackup_ItemIndex, 0);
  if (rule == 0) return false;
  const QString folder = GetBackupFolder(file, settings);
  const QString name = backup_copy_name(rule, file, read_form_string(settings, prefs, keys::edtFormat_Text, {}), now,
                                        [&](const QString& n) { return QFileInfo::exists(folder + n); });
  if (name.isEmpty()) return false;
  return copy_file_safely(file, folder + name, why);
}

QList<Toutside_file> files_outside_project(const QStringList& files, const QString& main_file,
                                           const QStringList& library_folders) {
  QStringList roots;
  for (const QString& folder : QStringList{QFileInfo(main_file).absolutePath()} + library_folders) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (!real.isEmpty() && real != QLatin1String("/")) roots << real + QLatin1Char('/');
  }
  const QString main_real = QFileInfo(main_file).canonicalFilePath();
  QList<Toutside_file> out;
  for (const QString& f : files) {
    const QString real = QFileInfo(f).canonicalFilePath();
    if (real.isEmpty() || real == main_real) continue;  // a name found nowhere; the main file itself
    const bool inside = std::any_of(roots.begin(), roots.end(), [&](const QString& r) { return real.startsWith(r); });
    if (!inside) out.push_back({f, real});
  }
  return out;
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

namespace {

// The zip of the files, made in memory: entry names as zip_entry_name gives them.
std::string zip_bytes(const QString& archive, const QStringList& files, const std::function<void(int, int)>& progress) {
  const std::string cannot = "Cannot write " + archive.toStdString();
  std::string missing;
  const Tzip_library* zip = zip_library(missing);
  if (!zip) throw Tbackup_error(cannot + ": the zip library is missing: " + missing);
  // The bytes stay until the archive is closed: its entries point into them.
  std::vector<std::string> contents;
  contents.reserve(size_t(files.size()));
  for (const QString& f : files) {
    std::string why;
    std::optional<std::string> bytes = read_source(f, why);
    if (!bytes) throw Tbackup_error("Cannot read " + f.toStdString() + ": " + why);
    contents.push_back(std::move(*bytes));
  }
  zip_error_t error;
  zip->error_init(&error);
  const auto library_error = [&] {
    const std::string why = zip->error_strerror(&error);
    zip->error_fini(&error);
    return why;
  };
  zip_source_t* buffer = zip->source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw Tbackup_error(cannot + ": " + library_error());
  zip_t* z = zip->open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) {
    zip->source_free(buffer);
    throw Tbackup_error(cannot + ": " + library_error());
  }
  zip->error_fini(&error);
  // The buffer outlives the archive, which hands it its bytes when it closes.
  zip->source_keep(buffer);
  struct Tfree {
    const Tzip_library* zip;
    zip_source_t* buffer;
    ~Tfree() { zip->source_free(buffer); }
  } free_buffer{zip, buffer};
  const auto fail = [&](const std::string& why) {
    zip->discard(z);
    throw Tbackup_error(why);
  };
  for (qsizetype i = 0; i < files.size(); ++i) {
    const std::string& bytes = contents[size_t(i)];
    zip_source_t* src = zip->source_buffer(z, bytes.data(), bytes.size(), 0);
    if (!src) fail(cannot + ": " + zip->strerror(z));
    if (zip->file_add(z, zip_entry_name(files[i]).toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      zip->source_free(src);
      fail("Cannot add " + files[i].toStdString() + ": " + zip->strerror(z));
    }
  }
  if (progress)
    zip->register_progress(
        z, 0.01,
        [](zip_t*, double done, void* state) {
          (*static_cast<const std::function<void(int, int)>*>(state))(int(done * 100), 100);
        },
        nullptr, const_cast<std::function<void(int, int)>*>(&progress));
  if (zip->close(z) < 0) fail(cannot + ": " + zip->strerror(z));
  zip_stat_t st;
  zip->stat_init(&st);
  if (zip->source_stat(buffer, &st) < 0 || !(st.valid & ZIP_STAT_SIZE) || zip->source_open(buffer) < 0)
    throw Tbackup_error(cannot + ": the archive made in memory cannot be read");
  std::string out(size_t(st.size), '\0');
  const zip_int64_t got = zip->source_read(buffer, out.data(), st.size);
  zip->source_close(buffer);
  if (got != zip_int64_t(st.size)) throw Tbackup_error(cannot + ": the archive made in memory cannot be read");
  return out;
}

}  // namespace

void write_backup_zip(const QString& archive, const QStringList& files, const std::function<void(int, int)>& progress) {
  QStringList present;
  for (const QString& f : files)
    if (QFileInfo(f).isFile()) present << f;

  // The archive replaces its file at the end: never one of the files it holds.
  for (const QString& f : present)
    if (same_file(f, archive)) throw Tbackup_error("Cannot write " + archive.toStdString() + " over a file it holds");

  // The library makes no archive without entries: the end record alone is an empty zip.
  const std::string bytes = present.isEmpty() ? std::string("PK\x05\x06", 4) + std::string(18, '\0')
                                              : zip_bytes(archive, present, progress);
  try {
    base::write_file_atomic(local(archive), bytes);
  } catch (const base::Twrite_error& e) {
    throw Tbackup_error("Cannot write " + archive.toStdString() + ": " + e.reason);
  }
}
