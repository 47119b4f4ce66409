#include "qt/exec_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace pqt {

namespace {

int nice_of(TPriorityClass p) {
  switch (p) {
    case TPriorityClass::pcIdle: return 19;
    case TPriorityClass::pcHigh: return -10;
    case TPriorityClass::pcRealTime: return -20;
    default: return 0;
  }
}

}  // namespace

// Every descriptor above the standard streams is marked close-on-exec before a start, so a
// started program gets none of the simulator's files, sockets or pipes, detached or not. (A
// detached start runs no code of ours in the child; the simulator itself never passes a
// descriptor on through exec, so marking its own is safe.)
void close_inherited_at_exec() {
#ifdef CLOSE_RANGE_CLOEXEC
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  const long limit = ::sysconf(_SC_OPEN_MAX);
  for (int fd = 3; fd < (limit > 0 ? limit : 1024); ++fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

QString desktop_opener() { return QStandardPaths::findExecutable("xdg-open"); }

QStringList TExecFile::arguments_of(const QString& parameters) { return QProcess::splitCommand(parameters); }

bool TExecFile::start(const QString& program, const QStringList& arguments) {
  if (program.isEmpty()) return false;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  close_inherited_at_exec();
  if (!Wait) {
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
      last_error_ = int(QProcess::FailedToStart) + 1;
      return false;
    }
    pid_ = pid;
    // Raising a priority needs privileges; without them the start stands.
    if (const int n = nice_of(Priority)) setpriority(PRIO_PROCESS, id_t(pid), n);
    return true;
  }
  process.start();
  if (!process.waitForStarted(5000)) {
    last_error_ = int(process.error()) + 1;
    return false;
  }
  pid_ = process.processId();
  if (const int n = nice_of(Priority)) setpriority(PRIO_PROCESS, id_t(pid_), n);
  busy_ = true;
  if (WaitStyle == TWaitStyle::wSuspend) {
    process.waitForFinished(-1);
  } else {
    while (!process.waitForFinished(20)) {
      if (process_events) process_events();
      else QCoreApplication::processEvents();
    }
    if (process_events) process_events();
    else QCoreApplication::processEvents();
  }
  exit_code_ = process.exitCode();
  busy_ = false;
  return true;
}

bool TExecFile::Execute() {
  last_error_ = 0;
  error_text_.clear();
  for (const auto& [text, what] :
       {std::pair{&CommandLine, "The command line is"}, std::pair{&Parameters, "The parameters are"}}) {
    if (text->size() <= max_text_length) continue;
    last_error_ = E2BIG;
    error_text_ = QString("%1 longer than %2 characters").arg(what).arg(max_text_length);
    if (OnFail) OnFail();
    return false;
  }
  const QString program = CommandLine.trimmed();
  const QStringList arguments = arguments_of(Parameters);
  if (start(program, arguments)) return true;
  const int first_error = last_error_;
  if (Associate) {
    associated_ = find_associated              ? find_associated(program)
                  : QFileInfo::exists(program) ? desktop_opener()
                                               : QString();
    if (!associated_.isEmpty() && start(associated_, QStringList{program} + arguments)) return true;
  }
  if (last_error_ == 0) last_error_ = first_error ? first_error : 1;
  if (OnFail) OnFail();
  return false;
}

}  // namespace pqt
