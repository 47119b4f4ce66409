#include "compile_progress.h"

#include "qt/message_box.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <csignal>
#include <unistd.h>

TfrmCompile::TfrmCompile(QWidget* owner, const TCompileCommand& command, const QString& main_file)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), command_(command), main_file_(main_file) {
  setObjectName(QStringLiteral("frmCompile"));
  setModal(true);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panel);
  auto* layout = new QVBoxLayout(panel);
  auto* wait = new QLabel(QStringLiteral("Please wait while the file \n\nis being compiled ......"), panel);
  lblfname = new QLabel(main_file, panel);
  lblfname->setObjectName(QStringLiteral("lblfname"));
  lblTime = new QLabel(QStringLiteral("Processing Time : "), panel);
  lblTime->setObjectName(QStringLiteral("lblTime"));
  btnTerminate = new QPushButton(QStringLiteral("Terminate Compile"), panel);
  btnTerminate->setObjectName(QStringLiteral("btnTerminate"));
  btnTerminate->setAutoDefault(false);
  layout->addWidget(wait);
  layout->addWidget(lblfname);
  layout->addWidget(lblTime);
  layout->addWidget(btnTerminate, 0, Qt::AlignRight);
  setMinimumWidth(400);

  JvProcess = new QProcess(this);
  JvProcess->setObjectName(QStringLiteral("JvProcess"));
  connect(JvProcess, &QProcess::finished, this, &TfrmCompile::Finished);
  connect(JvProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;
    pqt::message_box(this, QStringLiteral("Error"), QStringLiteral("Could not locate batch file to execute compiler"),
                     QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
    // Nothing runs that could end: the compile goes on without a log.
    accept();
  });
  connect(btnTerminate, &QPushButton::clicked, this, [this] { EndCompiler(StopReason::User); });

  tmrShow = new QTimer(this);
  tmrShow->setObjectName(QStringLiteral("tmrShow"));
  tmrShow->setSingleShot(true);
  tmrShow->setInterval(2000);
  connect(tmrShow, &QTimer::timeout, this, &TfrmCompile::StartCompiler);
  tmrShow->start();

  tmrProgress = new QTimer(this);
  tmrProgress->setObjectName(QStringLiteral("tmrProgress"));
  tmrProgress->setInterval(1000);
  connect(tmrProgress, &QTimer::timeout, this, &TfrmCompile::Progress);
  tmrProgress->start();
}

void TfrmCompile::signal_group(int signal) {
  const qint64 pid = JvProcess->processId();
  if (pid > 0) ::kill(-pid_t(pid), signal);
}

TfrmCompile::~TfrmCompile() {
  // Never leave a compiler running behind a closed window.
  if (JvProcess->state() != QProcess::NotRunning) {
    JvProcess->disconnect(this);
    signal_group(SIGKILL);
    JvProcess->waitForFinished(3000);
  }
}

void TfrmCompile::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_.isValid()) return;
  lblfname->setText(QFontMetrics(lblfname->font()).elidedText(main_file_, Qt::ElideMiddle, 361));
  lblfname->setToolTip(main_file_);
  shown_.start();
}

void TfrmCompile::StartCompiler() {
  if (ending_) return;
  JvProcess->setProgram(command_.program);
  JvProcess->setArguments(command_.arguments);
  JvProcess->setWorkingDirectory(command_.working_folder);
  JvProcess->setStandardOutputFile(command_.log_file, QIODevice::Truncate);
  JvProcess->setStandardErrorFile(QProcess::nullDevice());
  JvProcess->setStandardInputFile(QProcess::nullDevice());
  // A group of its own, so that ending it also ends what it started.
  JvProcess->setChildProcessModifier([] { ::setpgid(0, 0); });
  JvProcess->start();
}

void TfrmCompile::Progress() {
  const qint64 seconds = shown_.isValid() ? shown_.elapsed() / 1000 : 0;
  lblTime->setText(QStringLiteral("Processing Time:%1 seconds").arg(seconds));
  if (seconds > time_limit_seconds) EndCompiler(StopReason::TimeLimit);
}

void TfrmCompile::EndCompiler(StopReason why) {
  if (!ending_) {
    stop_reason_ = why;
    stop_seconds_ = shown_.isValid() ? shown_.elapsed() / 1000 : 0;
  }
  ending_ = true;
  tmrShow->stop();
  if (JvProcess->state() == QProcess::NotRunning) {
    NoteStop();
    accept();
    return;
  }
  signal_group(SIGTERM);
  // One that ignores the request is killed; Finished() closes the window.
  QTimer::singleShot(2000, JvProcess, [this] {
    if (JvProcess->state() != QProcess::NotRunning) signal_group(SIGKILL);
  });
}

void TfrmCompile::Finished() {
  ended_by_itself_ = !ending_ && JvProcess->exitStatus() == QProcess::NormalExit;
  tmrProgress->stop();
  if (ending_) NoteStop();
  accept();
}

void TfrmCompile::NoteStop() {
  // The log says that it is not the compiler's whole output, also when the
  // compiler had not started yet.
  const QString line = stop_reason_ == StopReason::TimeLimit
                           ? QStringLiteral("Compile stopped: the compiler was still running after %1 seconds.")
                                 .arg(time_limit_seconds)
                           : QStringLiteral("Compile stopped by the user after %1 seconds.").arg(stop_seconds_);
  QFile log(command_.log_file);
  if (!log.open(QIODevice::ReadWrite)) return;
  bool ends_line = true;
  if (log.size() > 0 && log.seek(log.size() - 1)) ends_line = log.read(1) == "\n";
  log.seek(log.size());
  if (!ends_line) log.write("\n");
  log.write(line.toUtf8() + "\n");
}

void TfrmCompile::reject() { EndCompiler(StopReason::User); }
