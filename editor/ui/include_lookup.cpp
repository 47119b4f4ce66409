#include "include_lookup.h"

#include "logic/form_storage.h"

#include <QFileInfo>

namespace {
QString with_slash(const QString& folder) { return folder.endsWith(QLatin1Char('/')) ? folder : folder + "/"; }
}  // namespace

QStringList GetLibraryPaths(const QString& settings_file) {
  QString text = TFormStorage(settings_file).ReadString(QStringLiteral("Compiler"), QStringLiteral("deLibPath_Text"), {});
  text.remove(QLatin1Char('"'));
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QStringList out;
  if (!text.contains(QLatin1Char(';'))) return {with_slash(text)};
  while (text.contains(QLatin1Char(';'))) {
    const int at = text.indexOf(QLatin1Char(';'));
    out << with_slash(text.left(at));
    text = text.mid(at + 1);
  }
  if (!text.isEmpty()) out << with_slash(text);
  return out;
}

QString GetFullJALFilename(const QString& settings_file, const QString& reference_file, const QString& name) {
  QString file = name;
  if (!file.contains(QLatin1Char('.'))) file += QStringLiteral(".jal");
  file.replace(QLatin1Char('\\'), QLatin1Char('/'));
  file = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
  if (file.isEmpty()) return {};
  if (!reference_file.isEmpty()) {
    const QString here = QFileInfo(reference_file).absolutePath() + "/" + file;
    if (QFileInfo(here).isFile()) return here;
  }
  for (const QString& folder : GetLibraryPaths(settings_file)) {
    const QString there = folder + file;
    if (QFileInfo(there).isFile()) return there;
  }
  return {};
}
