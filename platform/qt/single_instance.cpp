#include "qt/single_instance.h"

#include "qt/file_lock.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pqt {

namespace {

constexpr quint32 hand_over_magic = 0x51424931;  // "QBI1"
constexpr char ack_byte = '\x06';
// Read from one connection before the event loop gets its turn again.
constexpr int chunks_per_turn = 64;
// Far more than a command line can hold: a longer frame is no hand-over, and
// would only make this instance wait for, and keep, what its peer claims.
constexpr quint32 max_frame = 64u << 20;
// How soon accepting is tried again when no descriptor was left for it.
constexpr int accept_retry_ms = 500;

QString runtime_folder() {
  const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
  if (!xdg.isEmpty() && QDir(QString::fromLocal8Bit(xdg)).exists()) return QString::fromLocal8Bit(xdg);
  return QDir::tempPath();
}

// A hand-over is a QByteArray as QDataStream writes it (its length as 32
// bits, big-endian, then its bytes), holding the magic and the arguments.
QByteArray frame(const QStringList& args) {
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
  return framed;
}

enum class Tframe { incomplete, bad, whole };

// Takes the first frame off `received` once all of it has come.
Tframe take_frame(QByteArray& received, QStringList& args) {
  if (received.size() < 4) return Tframe::incomplete;
  const quint32 length = qFromBigEndian<quint32>(received.constData());
  if (length == 0xFFFFFFFF || length > max_frame) return Tframe::bad;  // a null array, or no hand-over
  if (quint64(received.size()) - 4 < length) return Tframe::incomplete;
  const QByteArray block = received.mid(4, qsizetype(length));
  received.remove(0, 4 + qsizetype(length));
  // QDataStream makes room for as many strings as the list's count says
  // before it reads one; each takes at least its 4-byte length.
  if (block.size() >= 8 && qFromBigEndian<quint32>(block.constData() + 4) > quint64(block.size() - 8) / 4) {
    return Tframe::bad;
  }
  QDataStream in(block);
  quint32 magic = 0;
  in >> magic >> args;
  return magic == hand_over_magic && in.status() == QDataStream::Ok ? Tframe::whole : Tframe::bad;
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

// An accepted connection of this user and what it has sent so far.
class Tsingle_instance::Tconnection : public QObject {
public:
  Tconnection(Tunix_fd socket, QObject* parent)
      : QObject(parent), fd(std::move(socket)), notifier(fd.get(), QSocketNotifier::Read) {}
  // Another turn of the event loop may still be under way: the object goes
  // later, the socket now.
  void close() {
    notifier.setEnabled(false);
    fd.reset();
    deleteLater();
  }

  Tunix_fd fd;
  QSocketNotifier notifier;  // goes before the socket it watches
  QByteArray received;
};

Tsingle_instance::Tsingle_instance(const QString& app, const QString& program_folder, QObject* parent)
    : QObject(parent),
      server_name_(server_name_for(app, program_folder)),
      socket_path_(QFile::encodeName(server_name_).toStdString()) {}

Tsingle_instance::~Tsingle_instance() {
  if (!listener_) return;
  delete listening_;
  listener_.reset();
  // What a later instance put there in place of ours stays.
  struct stat st {};
  if (::lstat(socket_path_.c_str(), &st) == 0 && st.st_dev == socket_device_ && st.st_ino == socket_inode_) {
    ::unlink(socket_path_.c_str());
  }
}

bool Tsingle_instance::start(const QStringList& args, int timeout_ms) {
  // A name too long for a socket address can be neither reached nor made:
  // such an instance runs alone at once, without waiting for the lock.
  if (!unix_path_fits(socket_path_)) return true;
  // The lock keeps two simultaneous starts from both deciding to be first.
  const Tfile_lock lock(socket_path_ + ".lock", timeout_ms);
  if (hand_over(args, timeout_ms)) return false;
  return listen();
}

bool Tsingle_instance::hand_over(const QStringList& args, int timeout_ms) {
  // One deadline for the whole hand-over: a hung instance holds the start
  // no longer than the timeout.
  const Tdeadline deadline = timeout_ms < 0 ? Tdeadline::max()
                                            : std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  const Tunix_fd socket = connect_until(socket_path_, deadline);
  if (!socket) return false;
  // A socket of that name owned by someone else gets no file names.
  if (!peer_is_same_user(socket.get())) return false;
  const QByteArray framed = frame(args);
  // A running instance that accepted but did not answer is hung; ending is
  // still right, since a second editor on the same files would be worse.
  if (send_until(socket.get(), framed.constData(), std::size_t(framed.size()), deadline) &&
      wait_readable(socket.get(), deadline)) {
    char ack = 0;
    receive_now(socket.get(), &ack, 1);
  }
  return true;
}

bool Tsingle_instance::listen() {
  // A socket left behind by a crashed instance (nobody answered) is
  // replaced by the new one.
  listener_ = listen_privately(socket_path_);
  if (!listener_) return true;  // run alone, unreachable
  struct stat st {};
  if (::lstat(socket_path_.c_str(), &st) == 0) {
    socket_device_ = st.st_dev;
    socket_inode_ = st.st_ino;
  }
  listening_ = new QSocketNotifier(listener_.get(), QSocketNotifier::Read, this);
  connect(listening_, &QSocketNotifier::activated, this, &Tsingle_instance::accept_connections);
  return true;
}

void Tsingle_instance::accept_connections() {
  while (Tunix_fd socket = accept_waiting(listener_.get())) {
    if (!peer_is_same_user(socket.get())) continue;  // dropped unanswered
    auto* connection = new Tconnection(std::move(socket), this);
    connect(&connection->notifier, &QSocketNotifier::activated, this, [this, connection] { read_from(connection); });
  }
  // With no descriptor left the connection stays queued and the listener
  // readable, which would wake the notifier again at once: a pause instead.
  if (errno == EMFILE || errno == ENFILE) {
    listening_->setEnabled(false);
    QTimer::singleShot(accept_retry_ms, listening_, [n = listening_] { n->setEnabled(true); });
  }
}

void Tsingle_instance::read_from(Tconnection* connection) {
  bool open = true;
  for (int i = 0; i < chunks_per_turn; ++i) {
    char chunk[16384];
    const ssize_t n = receive_now(connection->fd.get(), chunk, sizeof chunk);
    if (n == 0) break;  // the rest has not come yet
    if (n < 0) {
      open = false;
      break;
    }
    connection->received.append(chunk, qsizetype(n));
  }
  QList<QStringList> handed;
  for (;;) {
    QStringList args;
    const Tframe f = take_frame(connection->received, args);
    if (f == Tframe::incomplete) break;
    if (f == Tframe::bad) {
      open = false;
      break;
    }
    // A client that has already gone misses its answer, nothing more.
    send_now(connection->fd.get(), &ack_byte, 1);
    handed << args;
  }
  if (!open) connection->close();
  // Last: a receiver may run the event loop, which may read this connection
  // again.
  for (const QStringList& args : handed) emit arguments_received(args);
}

}  // namespace pqt
