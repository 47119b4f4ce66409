#include "qt/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace pqt {

namespace {

constexpr quint32 hand_over_magic = 0x51424931;  // "QBI1"
constexpr char ack_byte = '\x06';

bool peer_is_same_user(QLocalSocket* socket) {
  ucred cred{};
  socklen_t len = sizeof cred;
  const int fd = int(socket->socketDescriptor());
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == getuid();
}

QString runtime_folder() {
  const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
  if (!xdg.isEmpty() && QDir(QString::fromLocal8Bit(xdg)).exists()) return QString::fromLocal8Bit(xdg);
  return QDir::tempPath();
}

}  // namespace

QString Tsingle_instance::server_name_for(const QString& app, const QString& program_folder) {
  QString name = app + "-" + QString::number(getuid());
  if (!program_folder.isEmpty()) {
    // One folder reached through links is one install.
    const QString real = QFileInfo(program_folder).canonicalFilePath();
    const QString folder = real.isEmpty() ? QDir::cleanPath(program_folder) : real;
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1);
    name += "-" + QString::fromLatin1(digest.toHex().left(16));
  }
  return runtime_folder() + "/" + name + ".sock";
}

Tsingle_instance::Tsingle_instance(const QString& app, const QString& program_folder, QObject* parent)
    : QObject(parent), server_name_(server_name_for(app, program_folder)) {}

Tsingle_instance::~Tsingle_instance() {
  if (server_) server_->close();
}

bool Tsingle_instance::start(const QStringList& args, int timeout_ms) {
  // The lock keeps two simultaneous starts from both deciding to be first.
  QLockFile lock(server_name_ + ".lock");
  lock.setStaleLockTime(timeout_ms * 2);
  lock.tryLock(timeout_ms);
  if (hand_over(args, timeout_ms)) return false;
  return listen();
}

bool Tsingle_instance::hand_over(const QStringList& args, int timeout_ms) {
  QLocalSocket socket;
  socket.connectToServer(server_name_);
  if (!socket.waitForConnected(timeout_ms)) return false;
  // A socket of that name owned by someone else gets no file names.
  if (!peer_is_same_user(&socket)) return false;
  QByteArray block;
  {
    QDataStream out(&block, QIODevice::WriteOnly);
    out << hand_over_magic << args;
  }
  QByteArray framed;
  {
    QDataStream out(&framed, QIODevice::WriteOnly);
    out << block;
  }
  socket.write(framed);
  socket.waitForBytesWritten(timeout_ms);
  // A running instance that accepted but did not answer is hung; ending is
  // still right, since a second editor on the same files would be worse.
  socket.waitForReadyRead(timeout_ms);
  socket.disconnectFromServer();
  return true;
}

bool Tsingle_instance::listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(server_name_)) {
    // Left behind by a crashed instance: nobody answered, so take it over.
    QLocalServer::removeServer(server_name_);
    if (!server_->listen(server_name_)) return true;  // run alone, unreachable
  }
  connect(server_, &QLocalServer::newConnection, this, &Tsingle_instance::accept_connections);
  return true;
}

void Tsingle_instance::accept_connections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peer_is_same_user(socket)) {
      socket->abort();
      continue;
    }
    auto stream = std::make_shared<QDataStream>(socket);
    const auto read_hand_over = [this, socket, stream] {
      stream->startTransaction();
      QByteArray block;
      *stream >> block;
      if (!stream->commitTransaction()) return;  // wait for the rest
      QDataStream in(block);
      quint32 magic = 0;
      QStringList args;
      in >> magic >> args;
      if (magic != hand_over_magic || in.status() != QDataStream::Ok) {
        socket->abort();
        return;
      }
      socket->write(&ack_byte, 1);
      socket->flush();
      emit arguments_received(args);
    };
    connect(socket, &QLocalSocket::readyRead, this, read_hand_over);
    if (socket->bytesAvailable() > 0) read_hand_over();
  }
}

}  // namespace pqt
