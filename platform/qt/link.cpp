#include "qt/link.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRandomGenerator>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace pqt {

namespace {

constexpr uint32_t frame_magic = 0x4B4E4C44;   // "DLNK"
constexpr uint32_t reply_magic = 0x4B434144;   // "DACK"
constexpr uint32_t flag_reply = 1;
constexpr qint64 frame_size = 24;

struct Tframe {
  uint32_t magic, flags, message, sender, wparam;
  int32_t lparam;
};
static_assert(sizeof(Tframe) == frame_size);

// Endpoints of this process: a send to one of them is a direct call, as a
// window procedure of the same thread is called directly.
std::map<uint32_t, Tlink_endpoint*>& local_endpoints() {
  static std::map<uint32_t, Tlink_endpoint*> m;
  return m;
}

bool peer_is_same_user(QLocalSocket* socket) {
  ucred cred{};
  socklen_t len = sizeof cred;
  const int fd = int(socket->socketDescriptor());
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == getuid();
}

QString socket_path(uint32_t handle) { return link_folder() + "/w" + QString::number(handle); }

QByteArray encode(const Tlink_message& m, uint32_t flags) {
  const Tframe f{frame_magic, flags, m.message, m.sender, m.wparam, m.lparam};
  return QByteArray(reinterpret_cast<const char*>(&f), frame_size);
}

// Handles named by the socket files of the folder.
std::vector<uint32_t> listed_endpoints() {
  std::vector<uint32_t> handles;
  for (const QString& name : QDir(link_folder()).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    if (!name.startsWith('w')) continue;
    bool ok = false;
    const uint32_t h = name.mid(1).toUInt(&ok);
    if (ok && h != 0) handles.push_back(h);
  }
  return handles;
}

}  // namespace

QString link_folder() {
  const QByteArray env = qgetenv("BENCHORA_LINK_DIR");
  if (!env.isEmpty()) {
    const QString folder = QString::fromLocal8Bit(env);
    if (!QDir(folder).exists()) {
      QDir().mkpath(folder);
      ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    return folder;
  }
  const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
  const QString runtime = !xdg.isEmpty() && QDir(QString::fromLocal8Bit(xdg)).exists() ? QString::fromLocal8Bit(xdg)
                                                                                       : QDir::tempPath();
  QString folder = runtime + "/dralvey-link-" + QString::number(getuid());
  const QByteArray name = QFile::encodeName(folder);
  ::mkdir(name.constData(), 0700);
  struct stat st {};
  // A folder that another user made (in a shared temporary folder) is not
  // ours to listen in: this program then links with nobody.
  if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
    folder += "-" + QString::number(getpid());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
  } else if ((st.st_mode & 077) != 0) {
    ::chmod(name.constData(), 0700);
  }
  return folder;
}

uint32_t register_link_message(const QString& name) {
  const QString table = link_folder() + "/messages";
  QLockFile lock(table + ".lock");
  lock.setStaleLockTime(2000);
  lock.tryLock(2000);
  uint32_t highest = 0xBFFF;
  QFile file(table);
  QByteArray text;
  if (file.open(QIODevice::ReadOnly)) text = file.readAll();
  file.close();
  for (const QByteArray& line : text.split('\n')) {
    const int eq = line.lastIndexOf('=');
    if (eq <= 0) continue;
    bool ok = false;
    const uint32_t id = line.mid(eq + 1).trimmed().toUInt(&ok);
    if (!ok || id < 0xC000 || id > 0xFFFF) continue;
    if (QString::fromUtf8(line.left(eq)).compare(name, Qt::CaseInsensitive) == 0) return id;
    if (id > highest) highest = id;
  }
  const uint32_t id = highest + 1;
  if (file.open(QIODevice::Append)) file.write(name.toUtf8() + "=" + QByteArray::number(id) + "\n");
  return id;
}

Tlink_endpoint::Tlink_endpoint(QObject* parent) : QObject(parent) {
  if (listen()) local_endpoints()[handle_] = this;
}

Tlink_endpoint::~Tlink_endpoint() {
  local_endpoints().erase(handle_);
  for (auto& [h, s] : outgoing_) {
    s->abort();
    delete s;
  }
  if (server_) server_->close();
}

bool Tlink_endpoint::listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &Tlink_endpoint::accept);
  for (int attempt = 0; attempt < 50; ++attempt) {
    const uint32_t h = QRandomGenerator::global()->bounded(1u, 0x7FFFFFFFu);
    const QString path = socket_path(h);
    if (QFile::exists(path)) continue;
    if (server_->listen(path)) {
      handle_ = h;
      return true;
    }
  }
  return false;
}

void Tlink_endpoint::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!peer_is_same_user(socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read_frames(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    read_frames(socket);
  }
}

void Tlink_endpoint::read_frames(QLocalSocket* socket) {
  while (socket->bytesAvailable() >= frame_size) {
    Tframe f;
    if (socket->read(reinterpret_cast<char*>(&f), frame_size) != frame_size || f.magic != frame_magic ||
        (f.flags & ~flag_reply) != 0) {
      // Not one of ours: nothing after it can be trusted either.
      socket->abort();
      return;
    }
    Tincoming in{{f.message, f.sender, f.wparam, f.lparam}, nullptr};
    if (f.flags & flag_reply) in.reply_to = socket;
    queue_.push_back(in);
  }
  dispatch();
}

void Tlink_endpoint::dispatch() {
  // A handler that processes events may receive further frames: they wait
  // in the queue, so the order stays the order of arrival.
  if (dispatching_) return;
  dispatching_ = true;
  while (!queue_.empty()) {
    Tincoming in = queue_.front();
    queue_.pop_front();
    deliver(in.m);
    if (in.reply_to && in.reply_to->state() == QLocalSocket::ConnectedState) {
      in.reply_to->write(reinterpret_cast<const char*>(&reply_magic), sizeof reply_magic);
      in.reply_to->flush();
    }
  }
  dispatching_ = false;
}

void Tlink_endpoint::deliver(const Tlink_message& m) {
  if (on_message) on_message(m);
}

QLocalSocket* Tlink_endpoint::connection_to(uint32_t target) {
  auto it = outgoing_.find(target);
  if (it != outgoing_.end()) {
    if (it->second->state() == QLocalSocket::ConnectedState) return it->second;
    delete it->second;
    outgoing_.erase(it);
  }
  auto* socket = new QLocalSocket;
  socket->connectToServer(socket_path(target));
  if (!socket->waitForConnected(200)) {
    // A socket file nobody listens on is left by a program that died.
    if (socket->error() == QLocalSocket::ConnectionRefusedError) QLocalServer::removeServer(socket_path(target));
    delete socket;
    return nullptr;
  }
  outgoing_[target] = socket;
  return socket;
}

bool Tlink_endpoint::post(uint32_t target, uint32_t message, uint32_t wparam, int32_t lparam) {
  if (target == 0) return false;
  QLocalSocket* socket = connection_to(target);
  if (!socket) return false;
  socket->write(encode({message, handle_, wparam, lparam}, 0));
  socket->flush();
  return true;
}

bool Tlink_endpoint::send(uint32_t target, uint32_t message, uint32_t wparam, int32_t lparam, int timeout_ms) {
  if (target == 0) return false;
  const Tlink_message m{message, handle_, wparam, lparam};
  auto local = local_endpoints().find(target);
  if (local != local_endpoints().end()) {
    local->second->deliver(m);
    return true;
  }
  QLocalSocket socket;
  socket.connectToServer(socket_path(target));
  if (!socket.waitForConnected(timeout_ms)) return false;
  socket.write(encode(m, flag_reply));
  QDeadlineTimer deadline(timeout_ms);
  while (socket.bytesAvailable() < qint64(sizeof reply_magic)) {
    if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
  }
  return true;
}

int Tlink_endpoint::broadcast(uint32_t message, uint32_t wparam, int32_t lparam, int timeout_ms) {
  const Tlink_message m{message, handle_, wparam, lparam};
  int reached = 0;
  // Every other endpoint gets the frame first; then the answers are awaited
  // within one deadline.
  std::vector<std::unique_ptr<QLocalSocket>> waiting;
  for (uint32_t h : listed_endpoints()) {
    if (local_endpoints().count(h)) continue;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(socket_path(h));
    if (!socket->waitForConnected(50)) {
      if (socket->error() == QLocalSocket::ConnectionRefusedError) QLocalServer::removeServer(socket_path(h));
      continue;
    }
    socket->write(encode(m, flag_reply));
    socket->flush();
    waiting.push_back(std::move(socket));
  }
  // Windows of this process are called directly, this one included.
  std::vector<uint32_t> locals;
  for (auto& [h, e] : local_endpoints()) locals.push_back(h);
  for (uint32_t h : locals) {
    auto it = local_endpoints().find(h);   // gone when an earlier handler freed it
    if (it == local_endpoints().end()) continue;
    it->second->deliver(m);
    ++reached;
  }
  QDeadlineTimer deadline(timeout_ms);
  for (auto& socket : waiting) {
    while (socket->bytesAvailable() < qint64(sizeof reply_magic) && !deadline.hasExpired())
      if (!socket->waitForReadyRead(int(deadline.remainingTime()))) break;
    if (socket->bytesAvailable() >= qint64(sizeof reply_magic)) ++reached;
  }
  return reached;
}

}  // namespace pqt
