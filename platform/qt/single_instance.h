#pragma once
// One running instance per user and program folder: the first start listens
// on a local socket, a later start of the same program folder hands its
// arguments to it and ends, so that two installs never meet. The socket is
// private to the user and the peer's uid is checked.

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace pqt {

class Tsingle_instance : public QObject {
  Q_OBJECT
public:
  // app: short program name; program_folder: the folder the program runs
  // from (or stands in for it), compared by its real path.
  Tsingle_instance(const QString& app, const QString& program_folder, QObject* parent = nullptr);
  ~Tsingle_instance() override;

  // True when this process is now the running instance and listens; false
  // when a running instance took the arguments (the caller ends then).
  bool start(const QStringList& args, int timeout_ms = 3000);

  const QString& server_name() const { return server_name_; }
  static QString server_name_for(const QString& app, const QString& program_folder);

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
