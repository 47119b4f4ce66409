#pragma once
// One running instance per user and program folder: the first start listens
// on a local socket, a later start of the same program folder hands its
// arguments to it and ends, so that two installs never meet. The socket is
// private to the user and the peer's uid is checked. Plain local sockets
// and Qt Core, so that the editor starts without Qt Network.

#include "qt/unix_socket.h"

#include <QObject>
#include <QStringList>

#include <sys/types.h>

#include <string>

class QSocketNotifier;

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
  class Tconnection;
  bool hand_over(const QStringList& args, int timeout_ms);
  bool listen();
  void accept_connections();
  void read_from(Tconnection* connection);

  QString server_name_;
  std::string socket_path_;  // server_name_ as the system names files
  Tunix_fd listener_;
  QSocketNotifier* listening_ = nullptr;
  // The socket file made, removed at the end only while it is still this one.
  dev_t socket_device_ = 0;
  ino_t socket_inode_ = 0;
};

}  // namespace pqt
