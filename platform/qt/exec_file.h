#pragma once
// Starts another program: a program name and its parameters, a priority
// and optionally a wait for its end. The parameters are split into an
// argument vector (quotes group words); nothing passes through a shell.
// The started program's standard streams are the null device: it shares
// neither input nor output with this program.

#include <QObject>
#include <QString>

#include <functional>

namespace pqt {

enum class TPriorityClass { pcNormal, pcIdle, pcHigh, pcRealTime };
enum class TWaitStyle { wRegular, wSuspend };
enum class TWindowStyle { wsNorm, wsMinimize, wsMaximize, wsHide, wsMinNoActivate, wsShowNoActivate };

class TExecFile {
public:
  bool Associate = false;
  // Each at most max_text_length characters; a longer one is refused unstarted.
  static constexpr int max_text_length = 255;
  QString CommandLine;
  QString Parameters;
  TPriorityClass Priority = TPriorityClass::pcNormal;
  bool Wait = false;
  TWaitStyle WaitStyle = TWaitStyle::wRegular;
  // Kept for the callers; a desktop window manager decides how the new
  // program's window is shown.
  TWindowStyle WindowStyle = TWindowStyle::wsNorm;
  std::function<void()> OnFail;
  // With wRegular, runs pending events while waiting; the program supplies
  // its guarded event processing. Null: plain event processing.
  std::function<void()> process_events;
  // The program registered for a document; "" when none. Replaceable for tests.
  std::function<QString(const QString& document)> find_associated;

  // True when the program was started (and, with Wait, has ended).
  bool Execute();

  qint64 process_id() const { return pid_; }
  int last_error() const { return last_error_; }
  const QString& associated_program() const { return associated_; }
  bool busy() const { return busy_; }
  int exit_code() const { return exit_code_; }
  // Why the last start failed, for the user; "" when nothing more is known.
  const QString& error_text() const { return error_text_; }

  // The argument vector of a start: program, then the parameters split.
  static QStringList arguments_of(const QString& parameters);

private:
  bool start(const QString& program, const QStringList& arguments);

  qint64 pid_ = 0;
  int last_error_ = 0;
  QString associated_;
  bool busy_ = false;
  int exit_code_ = 0;
  QString error_text_;
};

// The desktop's opener for documents ("xdg-open" on the path), "" when absent.
QString desktop_opener();

// Marks every descriptor above the standard streams close-on-exec, so that
// a program started next inherits none of this program's files or sockets.
void close_inherited_at_exec();

}  // namespace pqt
