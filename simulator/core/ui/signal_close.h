#pragma once
// SIGTERM and SIGINT end the program through the normal close, so a logout
// or a script never loses the circuit. The handler only writes a byte to a
// pipe; the notifier turns it into `requested` on the GUI thread.

#include <QObject>

class QSocketNotifier;

class Tsignal_close : public QObject {
  Q_OBJECT
public:
  explicit Tsignal_close(QObject* parent = nullptr);
  ~Tsignal_close() override;

signals:
  void requested();

private:
  QSocketNotifier* notifier_ = nullptr;
};
