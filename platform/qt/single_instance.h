#pragma once
// One running instance per user (and per program folder override): the first
// start listens on a local socket, a later start hands its arguments to it and
// ends. The socket is private to the user and the peer's uid is checked.

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace pqt {

class Tsingle_instance : public QObject {
  Q_OBJECT
public:
  // app: short program name; home: the program-folder override (may be empty),
  // so that instances with different homes (tests) never meet.
  Tsingle_instance(const QString& app, const QString& home, QObject* parent = nullptr);
  ~Tsingle_instance() override;

  // True when this process is now the running instance and listens; false
  // when a running instance took the arguments (the caller ends then).
  bool start(const QStringList& args, int timeout_ms = 3000);

  const QString& server_name() const { return server_name_; }
  static QString server_name_for(const QString& app, const QString& home);

signals:
  void arguments_received(const QStringList& args);

private:
  bool hand_over(const QStringList& args, int timeout_ms);
  bool listen();
  void accept_connections();

  QString server_name_;
  QLocalServer* server_ = nullptr;
};

}  // namespace pqt
