#include "qt/unix_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>

namespace pqt {

namespace {

// QLocalServer's queue length.
constexpr int listen_backlog = 50;
// How often a full queue of a listener is tried again.
constexpr int full_queue_retry_ms = 10;

bool address_of(const std::string& path, sockaddr_un& addr, socklen_t& length) {
  if (!unix_path_fits(path)) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

Tunix_fd new_socket() { return Tunix_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)); }

// poll()'s timeout for the time left: -1 (no end) for the furthest deadline,
// rounded up so that a wait never ends just before its deadline.
int milliseconds_left(Tdeadline deadline) {
  if (deadline == Tdeadline::max()) return -1;
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= left.zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms > INT_MAX ? INT_MAX : int(ms);
}

// Waits for one of `events`; a hang-up or an error counts as ready too.
bool wait_for(int fd, short events, Tdeadline deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, milliseconds_left(deadline));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

void Tunix_fd::reset(int fd) {
  // Linux closes the descriptor even when close() is interrupted: never again.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

bool unix_path_fits(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos && path.size() < sizeof(sockaddr_un::sun_path);
}

Tunix_fd listen_privately(const std::string& path) {
  if (!unix_path_fits(path)) return {};
  const std::size_t slash = path.rfind('/');
  std::string folder = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/XXXXXX";
  if (!::mkdtemp(folder.data())) return {};  // mode 0700
  const std::string made = folder + "/s";
  sockaddr_un addr;
  socklen_t length = 0;
  Tunix_fd fd = new_socket();
  const bool ok = fd && address_of(made, addr, length) &&
                  ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), length) == 0 &&
                  ::listen(fd.get(), listen_backlog) == 0 && ::chmod(made.c_str(), S_IRWXU) == 0 &&
                  ::rename(made.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(made.c_str());
    fd.reset();
  }
  ::rmdir(folder.c_str());
  return fd;
}

Tunix_fd accept_waiting(int listener) {
  for (;;) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) return Tunix_fd(fd);
    // A connection its client gave up before it was taken is no reason to stop.
    if (errno != EINTR && errno != ECONNABORTED) return {};
  }
}

Tunix_fd connect_until(const std::string& path, Tdeadline deadline) {
  sockaddr_un addr;
  socklen_t length = 0;
  if (!address_of(path, addr, length)) return {};
  for (;;) {
    Tunix_fd fd = new_socket();
    if (!fd) return {};
    // A local connect does not go on in the background: it is made at once,
    // or Linux answers EAGAIN while the listener's queue is full (a busy or
    // hung listener, tried again until the deadline).
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), length) == 0) return fd;
    if (errno != EAGAIN) return {};  // nobody listens there
    const int left = milliseconds_left(deadline);
    if (left == 0) return {};
    ::poll(nullptr, 0, left < 0 ? full_queue_retry_ms : std::min(left, full_queue_retry_ms));
  }
}

bool peer_is_same_user(int fd) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  return length == sizeof cred && cred.uid == ::getuid();
}

bool send_until(int fd, const char* data, std::size_t size, Tdeadline deadline) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      data += n;
      size -= std::size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_for(fd, POLLOUT, deadline)) return false;
    } else {
      return false;  // the peer has gone
    }
  }
  return true;
}

ssize_t send_now(int fd, const char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool wait_readable(int fd, Tdeadline deadline) { return wait_for(fd, POLLIN, deadline); }

ssize_t receive_now(int fd, char* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::recv(fd, into, size, MSG_DONTWAIT);
    if (n > 0) return n;
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

}  // namespace pqt
