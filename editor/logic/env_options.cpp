#include "env_options.h"

#include "compile_run.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString env_default_compiler() {
  const QString found = QStandardPaths::findExecutable(QStringLiteral("jalv2"));
  return found.isEmpty() ? QDir::homePath() + QStringLiteral("/jalv2/jalv2") : found;
}

QString env_default_library_path() { return QDir::homePath() + QStringLiteral("/jalv2/chipdef"); }
QString env_library_browse_start() { return QDir::homePath() + QStringLiteral("/jalv2/chipdefs"); }

QStringList env_options_close_messages(const QString& compiler_text, const QString& library_text) {
  QStringList messages;
  if (!QFileInfo(compiler_text).isFile())
    messages << QStringLiteral("Please ensure jal exe file exists in the selected location");
  QString text = library_text;
  text.remove(QLatin1Char('"'));
  QStringList bad;
  for (const QString& piece : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!QFileInfo(piece).isDir()) bad << piece;
  if (!bad.isEmpty())
    messages << QStringLiteral("Please ensure the library path(s)\n") + bad.join(QLatin1Char(',')) +
                    QStringLiteral(" are valid.");
  return messages;
}

QStringList env_option_keys() {
  QStringList k{keys::cbShowLog_Checked, keys::feProgrammer_Text, keys::eParams_Text,  keys::cbPromptProgram_Checked,
                keys::eJALExeParam_Text, keys::deLibPath_Text,    keys::feJALExe_Text, keys::cbAutoSrcFolder_Checked};
  for (const TCompilerSwitch& s : compiler_switches()) k << QString::fromLatin1(s.key);
  return k;
}

QString programmer_mru_key(int number) { return QStringLiteral("ProgrammerMRU%1").arg(number); }

void add_recent_programmer(QStringList& list, const QString& file) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return;
  list.removeAll(file);
  list.prepend(file);
  while (list.size() > programmer_mru_size) list.removeLast();
}
