#include "program_folder.h"

#include "base/settings_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString& name_override() {
  static QString name;
  return name;
}

QString executable_path() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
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
  const std::string own = base::settings_folder(program_folder().toStdString(), "quillbay",
                                                {(program_name() + QStringLiteral(".ini")).toStdString(),
                                                 style_file_name().toStdString(), "keywords.ini", "constants.ini",
                                                 "commands.ini"});
  return QDir::cleanPath(QString::fromStdString(own));
}

QString settings_file_path() { return writable_file_path(program_name() + QStringLiteral(".ini")); }

QString style_file_name() { return program_name() + QStringLiteral(".syn"); }

QString data_file_path(const QString& name) {
  // Reading makes and seeds nothing: the probe only reads.
  const std::string folder = program_folder().toStdString();
  return QString::fromStdString(
      base::data_file(base::settings_folder_path(folder, "quillbay"), folder, name.toStdString()));
}

QString writable_file_path(const QString& name) { return settings_folder() + QLatin1Char('/') + name; }
