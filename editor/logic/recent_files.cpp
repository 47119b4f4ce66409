#include "recent_files.h"

#include "base/ini.h"

#include <QFileInfo>

namespace {

bool file_exists(const QString& name) {
  const QFileInfo info(name);
  return info.exists() && !info.isDir();
}

}  // namespace

void TRecentFiles::AddRecentFile(const QString& file_name) {
  if (file_name.isEmpty() || !file_exists(file_name)) return;
  RemoveRecentFile(file_name);
  files_.prepend(file_name);
  while (files_.size() > max_count) files_.removeLast();
}

void TRecentFiles::RemoveRecentFile(const QString& file_name) {
  // File names are case-sensitive here: "a.jal" and "A.jal" are two files.
  files_.removeIf([&](const QString& f) { return f == file_name; });
}

QString TRecentFiles::RecentFile(int index) const {
  return index >= 0 && index < files_.size() ? files_.at(index) : QString();
}

QString TRecentFiles::key(int number) { return QStringLiteral("MRUFile%1").arg(number); }

void TRecentFiles::load(const base::Tini_document& ini) {
  const std::string sec = section().toStdString();
  for (int k = max_count; k >= 1; --k)
    AddRecentFile(QString::fromStdString(ini.read_string(sec, key(k).toStdString(), "")));
}

void TRecentFiles::save(base::Tini_document& ini) const {
  const std::string sec = section().toStdString();
  for (int k = 1; k <= max_count; ++k) ini.write_string(sec, key(k).toStdString(), RecentFile(k - 1).toStdString());
}

QString TRecentFiles::file_of_caption(const QString& caption) {
  QString s = caption;
  s.remove(QLatin1Char('&'));
  return s;
}
