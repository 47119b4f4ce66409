#include "qt/desktop_open.h"

#include "qt/exec_file.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <utility>

namespace pqt {

QString opener_failure(int exit_status) {
  switch (exit_status) {
    case 1: return QStringLiteral("the desktop's opener (xdg-open) did not take the request");
    case 2: return QStringLiteral("the file does not exist");
    case 3: return QStringLiteral("no program to show it is installed (xdg-open found no browser or viewer)");
    case 4: return QStringLiteral("the program that should show it failed");
    default: return QStringLiteral("the desktop's opener (xdg-open) ended with status %1").arg(exit_status);
  }
}

void open_on_desktop(const QUrl& url, std::function<void(const QString& reason)> failed) {
  // Reported from the event loop, as a failure found later would be.
  auto report = [failed = std::move(failed)](const QString& reason) {
    if (failed) QTimer::singleShot(0, QCoreApplication::instance(), [failed, reason] { failed(reason); });
  };
  const QString opener = desktop_opener();
  if (opener.isEmpty()) {
    report(QStringLiteral("the desktop's opener xdg-open is not installed"));
    return;
  }
  // A plain path for a file, so that "#", "?" and "%" stay part of its name.
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(opener);
  process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // Once: a start that fails gives both an error and, later, no finish.
  auto done = std::make_shared<bool>(false);
  QObject::connect(process, &QProcess::errorOccurred, process, [process, report, done](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart || std::exchange(*done, true)) return;
    report(QStringLiteral("the desktop's opener %1 could not be started").arg(process->program()));
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::finished, process,
                   [process, report, done](int status, QProcess::ExitStatus how) {
                     if (std::exchange(*done, true)) return;
                     if (how == QProcess::CrashExit)
                       report(QStringLiteral("the desktop's opener %1 stopped").arg(process->program()));
                     else if (status != 0) report(opener_failure(status));
                     process->deleteLater();
                   });
  close_inherited_at_exec();
  process->start();
}

}  // namespace pqt
