#pragma once
// The progress of a save that takes long: a window that comes up once the save has taken half a
// second, names the file and follows the save's steps. At each step the windows repaint: events
// are processed then, but the user's input and the sockets' (files handed over by another
// start, a serial port) wait until the save is over, so that nothing reaches the document or
// the file while it is being written.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

class TSaveProgress {
public:
  TSaveProgress(QWidget* parent, const QString& file_title);
  ~TSaveProgress();
  TSaveProgress(const TSaveProgress&) = delete;
  TSaveProgress& operator=(const TSaveProgress&) = delete;

  // The share of the save done, 0 to 1.
  void step(double done);
  // The lines' matching, the first part of the save, as plan_text_save reports it.
  std::function<void(double)> planning();
  // Where the writing starts.
  static constexpr double writing = 0.8;

  // How long a save runs before the window comes up, in milliseconds (tests set it).
  static int show_after_ms;

private:
  QPointer<QWidget> parent_;
  QString file_title_;
  QElapsedTimer clock_;
  std::unique_ptr<QProgressDialog> dialog_;
};
