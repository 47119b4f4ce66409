#include "shell_launch.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

std::function<bool(const Tlaunch&)>& launch_recorder() {
  static std::function<bool(const Tlaunch&)> recorder;
  return recorder;
}

bool start_program(const QString& program, const QStringList& arguments, const QString& folder) {
  if (launch_recorder()) return launch_recorder()(Tlaunch{program, arguments, folder, {}});
  return QProcess::startDetached(program, arguments, folder);
}

bool shell_open(const QString& path) {
  if (launch_recorder()) return launch_recorder()(Tlaunch{{}, {}, {}, path});
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace {

QString first_on_path(const QStringList& names) {
  for (const QString& n : names) {
    if (n.isEmpty()) continue;
    const QString found = QStandardPaths::findExecutable(n);
    if (!found.isEmpty()) return found;
  }
  return {};
}

}  // namespace

QStringList calculator_names() {
  return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),     QStringLiteral("galculator"),
          QStringLiteral("qalculate-gtk"),    QStringLiteral("mate-calc"), QStringLiteral("xcalc")};
}

QStringList terminal_names() {
  QStringList names{QStringLiteral("x-terminal-emulator"), QStringLiteral("gnome-terminal"), QStringLiteral("konsole"),
                    QStringLiteral("xfce4-terminal"),      QStringLiteral("mate-terminal"),  QStringLiteral("xterm")};
  if (const QString own = qEnvironmentVariable("TERMINAL"); !own.isEmpty()) names.prepend(own);
  return names;
}

QString find_calculator() { return first_on_path(calculator_names()); }

QString find_terminal() { return first_on_path(terminal_names()); }
