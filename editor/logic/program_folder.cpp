#include "program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString& name_override() {
  static QString name;
  return name;
}

QString executable_path() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool folder_writable(const QString& folder) {
  const QFileInfo info(folder);
  return info.isDir() && info.isWritable();
}

}  // namespace

QString program_folder() {
  const QString home = qEnvironmentVariable("QUILLBAY_HOME");
  if (!home.isEmpty()) return QDir::cleanPath(QDir(home).absolutePath());
  return QFileInfo(executable_path()).absolutePath();
}

QString program_name() {
  if (!name_override().isEmpty()) return name_override();
  return QFileInfo(executable_path()).completeBaseName();
}

void set_program_name(const QString& name) { name_override() = name; }

QString settings_folder() {
  const QString folder = program_folder();
  if (folder_writable(folder)) return folder;
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString own = config + QLatin1Char('/') + program_name();
  QDir().mkpath(own);
  return own;
}

QString settings_file_path() { return writable_file_path(program_name() + QStringLiteral(".ini")); }

QString style_file_name() { return program_name() + QStringLiteral(".syn"); }

QString data_file_path(const QString& name) {
  const QString own = settings_folder() + QLatin1Char('/') + name;
  if (QFileInfo::exists(own)) return own;
  return program_folder() + QLatin1Char('/') + name;
}

QString writable_file_path(const QString& name) { return settings_folder() + QLatin1Char('/') + name; }
