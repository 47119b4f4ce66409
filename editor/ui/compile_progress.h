#pragma once
// The modal progress window of one compile: it starts the compiler two
// seconds after it opens, shows the time taken, and closes when the compiler
// has ended. A compiler still running after the time limit, or when the user
// presses "Terminate Compile" or Escape, is ended; the window closes then
// too, so that the compile goes on with whatever log there is, ended by a
// line that says the compile was stopped.

#include "logic/compile_run.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProcess;
class QPushButton;
class QTimer;

class TfrmCompile : public QDialog {
  Q_OBJECT
public:
  TfrmCompile(QWidget* owner, const TCompileCommand& command, const QString& main_file);
  ~TfrmCompile() override;

  QLabel* lblfname;
  QLabel* lblTime;
  QPushButton* btnTerminate;
  QTimer* tmrShow;
  QTimer* tmrProgress;
  QProcess* JvProcess;
  // Seconds after which a running compiler is ended.
  int time_limit_seconds = 30;

  // Whether the compiler ran to its own end (not ended by the window).
  bool ended_by_itself() const { return ended_by_itself_; }

protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

private:
  void StartCompiler();
  void Progress();
  enum class StopReason { User, TimeLimit };
  void EndCompiler(StopReason why);
  void Finished();
  // Ends the log with a line saying why the compile was stopped.
  void NoteStop();
  void signal_group(int signal);

  TCompileCommand command_;
  QString main_file_;
  QElapsedTimer shown_;
  bool ending_ = false;
  StopReason stop_reason_ = StopReason::User;
  qint64 stop_seconds_ = 0;
  bool ended_by_itself_ = false;
};
