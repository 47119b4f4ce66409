#include "qt/link_endpoint.h"

#include "qt/unix_socket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace pqt {

namespace {

constexpr uint32_t frame_magic = 0x4B4E4C44;  // "DLNK"
constexpr uint32_t reply_magic = 0x4B434144;  // "DACK"
constexpr uint32_t flag_reply = 1;
constexpr qint64 frame_size = 24;
// Frames taken from one partner before the others (and the event loop)
// get their turn.
constexpr int frames_per_round = 64;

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

QByteArray encode(const Tlink_message& m, uint32_t flags) {
  const Tframe f{frame_magic, flags, m.message, m.sender, m.wparam, m.lparam};
  return QByteArray(reinterpret_cast<const char*>(&f), frame_size);
}

bool is_socket(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// A socket file nobody listens on is left by a program that died; any other
// entry of that name is not ours to remove.
void remove_stale_socket(const QString& path) {
  if (is_socket(path)) ::unlink(QFile::encodeName(path).constData());
}

// Handles named by the socket files of the folder.
std::vector<uint32_t> listed_endpoints(const QString& folder) {
  std::vector<uint32_t> handles;
  if (folder.isEmpty()) return handles;
  for (const QString& name : QDir(folder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    if (!name.startsWith('w') || !is_socket(folder + "/" + name)) continue;
    bool ok = false;
    const uint32_t h = name.mid(1).toUInt(&ok);
    if (ok && h != 0) handles.push_back(h);
  }
  return handles;
}

}  // namespace

Tlink_endpoint::Tlink_endpoint(QObject* parent) : QObject(parent) {
  folder_ = link_folder(&problem_);
  if (!folder_.isEmpty()) {
    if (listen()) local_endpoints()[handle_] = this;
    else
      problem_ += (problem_.isEmpty() ? "" : " ") + QString("No endpoint could listen in the link folder \"") +
                  folder_ + "\": this program links with no other program.";
  }
  if (!problem_.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(problem_));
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
      auto* watch = new QTimer(this);
      watch->setInterval(500);
      connect(watch, &QTimer::timeout, this, &Tlink_endpoint::keep_listening);
      watch->start();
      return true;
    }
  }
  return false;
}

void Tlink_endpoint::keep_listening() {
  // When accepting fails (no descriptor left), the server closes and removes
  // its socket file: partners would find nobody from then on. The same name
  // comes back once descriptors are free again.
  if (server_->isListening()) return;
  if (!listen_lost_) {
    listen_lost_ = true;
    std::fprintf(stderr, "link: endpoint w%u stopped listening; it listens again as soon as it can\n", handle_);
  }
  if (!server_->listen(socket_path(handle_))) return;
  listen_lost_ = false;
  std::fprintf(stderr, "link: endpoint w%u listens again\n", handle_);
}

QString Tlink_endpoint::socket_path(uint32_t handle) const { return folder_ + "/w" + QString::number(handle); }

void Tlink_endpoint::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!peer_is_same_user(int(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // What a partner sends beyond its share waits in the system's buffer,
    // and the partner's writes wait for it: a flood costs no memory here.
    socket->setReadBufferSize(frame_size * frames_per_round);
    auto source = std::make_shared<Tsource>();
    source->socket = socket;
    sources_.push_back(source);
    connect(socket, &QLocalSocket::readyRead, this, [this, source] { read_frames(source); });
    // The frames it sent before it went are still handled.
    connect(socket, &QLocalSocket::disconnected, this, [this, source] {
      read_frames(source);
      retire_sources();
    });
    read_frames(source);
  }
}

void Tlink_endpoint::take_frames(const std::shared_ptr<Tsource>& source) {
  QLocalSocket* socket = source->socket;
  while (socket && source->queued < frames_per_round && socket->bytesAvailable() >= frame_size) {
    Tframe f;
    if (socket->read(reinterpret_cast<char*>(&f), frame_size) != frame_size || f.magic != frame_magic ||
        (f.flags & ~flag_reply) != 0) {
      // Not one of ours: nothing after it can be trusted either.
      socket->abort();
      return;
    }
    Tincoming in{{f.message, f.sender, f.wparam, f.lparam}, nullptr, source};
    if (f.flags & flag_reply) in.reply_to = socket;
    ++source->queued;
    queue_.push_back(in);
  }
}

void Tlink_endpoint::read_frames(const std::shared_ptr<Tsource>& source) {
  take_frames(source);
  post_dispatch();
}

void Tlink_endpoint::post_dispatch() {
  // Handlers run later, outside a socket's signal: one that opens a modal
  // window runs a nested loop, which may free the socket of a sender that
  // has gone.
  if (queue_.empty() || dispatch_posted_) return;
  dispatch_posted_ = true;
  QMetaObject::invokeMethod(this, &Tlink_endpoint::dispatch, Qt::QueuedConnection);
}

void Tlink_endpoint::retire_sources() {
  std::erase_if(sources_, [](const std::shared_ptr<Tsource>& s) {
    QLocalSocket* socket = s->socket;
    const bool drained = !socket || socket->bytesAvailable() < frame_size;
    if (!drained || s->queued > 0 || (socket && socket->state() != QLocalSocket::UnconnectedState)) return false;
    if (socket) socket->deleteLater();
    return true;
  });
}

void Tlink_endpoint::dispatch() {
  dispatch_posted_ = false;
  // One round: the frames queued now, at most a share of each partner.
  // Frames that come while a handler waits in a nested loop are handled
  // there, in the order of arrival.
  const QPointer<Tlink_endpoint> alive(this);
  for (size_t round = queue_.size(); round > 0 && !queue_.empty(); --round) {
    const Tincoming in = queue_.front();
    queue_.pop_front();
    --in.source->queued;
    deliver(in.m);
    if (!alive) return;
    if (in.reply_to && in.reply_to->state() == QLocalSocket::ConnectedState) {
      in.reply_to->write(reinterpret_cast<const char*>(&reply_magic), sizeof reply_magic);
      in.reply_to->flush();
    }
  }
  // The next round takes the next share of every partner after the event
  // loop has had its turn: a flooding partner keeps neither the others nor
  // the window waiting.
  for (const auto& s : std::vector<std::shared_ptr<Tsource>>(sources_)) take_frames(s);
  retire_sources();
  post_dispatch();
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
  std::unique_ptr<QLocalSocket> socket = connect_to(target, 200);
  if (!socket) return nullptr;
  outgoing_[target] = socket.get();
  return socket.release();
}

std::unique_ptr<QLocalSocket> Tlink_endpoint::connect_to(uint32_t target, int timeout_ms) {
  if (folder_.isEmpty()) return nullptr;
  const QString path = socket_path(target);
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(path);
  if (!socket->waitForConnected(timeout_ms)) {
    if (socket->error() == QLocalSocket::ConnectionRefusedError) remove_stale_socket(path);
    return nullptr;
  }
  // What this program says goes to programs of its own user only.
  if (!peer_is_same_user(int(socket->socketDescriptor()))) {
    socket->abort();
    return nullptr;
  }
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
  std::unique_ptr<QLocalSocket> socket = connect_to(target, timeout_ms);
  if (!socket) return false;
  socket->write(encode(m, flag_reply));
  QDeadlineTimer deadline(timeout_ms);
  while (socket->bytesAvailable() < qint64(sizeof reply_magic)) {
    if (deadline.hasExpired() || !socket->waitForReadyRead(int(deadline.remainingTime()))) return false;
  }
  return true;
}

int Tlink_endpoint::broadcast(uint32_t message, uint32_t wparam, int32_t lparam, int timeout_ms) {
  const Tlink_message m{message, handle_, wparam, lparam};
  int reached = 0;
  // Every other endpoint gets the frame first; then the answers are awaited
  // within one deadline.
  std::vector<std::unique_ptr<QLocalSocket>> waiting;
  for (uint32_t h : listed_endpoints(folder_)) {
    if (local_endpoints().count(h)) continue;
    std::unique_ptr<QLocalSocket> socket = connect_to(h, 50);
    if (!socket) continue;
    socket->write(encode(m, flag_reply));
    socket->flush();
    waiting.push_back(std::move(socket));
  }
  // Windows of this process are called directly, this one included.
  std::vector<uint32_t> locals;
  for (auto& [h, e] : local_endpoints()) locals.push_back(h);
  for (uint32_t h : locals) {
    auto it = local_endpoints().find(h);  // gone when an earlier handler freed it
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

// The link's module: its endpoints for a program that is not linked with them.
extern "C" __attribute__((visibility("default"))) pqt::Ilink_endpoint* benchora_link_endpoint() {
  return new pqt::Tlink_endpoint;
}

#ifndef BENCHORA_LINK_MODULE
namespace {
// Linked in: new endpoints are these.
const bool installed = (pqt::set_link_endpoint_maker(&benchora_link_endpoint), true);
}  // namespace
#endif
