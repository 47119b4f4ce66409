#pragma once
// Local stream sockets (AF_UNIX) over the system calls, for a program that
// should not load Qt Network for one socket. Every descriptor is
// close-on-exec and non-blocking; a wait ends at its deadline; a write to a
// peer that went away fails instead of raising SIGPIPE.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

namespace pqt {

using Tdeadline = std::chrono::steady_clock::time_point;

// A descriptor owned once, closed when the owner goes.
class Tunix_fd {
public:
  Tunix_fd() = default;
  explicit Tunix_fd(int fd) : fd_(fd) {}
  Tunix_fd(Tunix_fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Tunix_fd& operator=(Tunix_fd&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  Tunix_fd(const Tunix_fd&) = delete;
  Tunix_fd& operator=(const Tunix_fd&) = delete;
  ~Tunix_fd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset(int fd = -1);

private:
  int fd_ = -1;
};

// Whether a socket address can hold the path whole.
bool unix_path_fits(const std::string& path);

// A socket listening at `path` that only this user can reach (mode 0700, as
// QLocalServer's UserAccessOption makes it). It is made in a private folder
// beside the path and renamed onto it, so that it never shows with a wider
// mode and a socket file left there is replaced. Empty on failure.
Tunix_fd listen_privately(const std::string& path);

// The next waiting connection of a listening socket, or empty with errno
// saying why (EAGAIN: none waiting).
Tunix_fd accept_waiting(int listener);

// A connection to the socket at `path`; empty when nobody listens there or
// the listener's queue stays full until the deadline.
Tunix_fd connect_until(const std::string& path, Tdeadline deadline);

// Whether the process at the other end runs as this user.
bool peer_is_same_user(int fd);

// Writes all of the data unless the peer goes or the deadline passes first.
bool send_until(int fd, const char* data, std::size_t size, Tdeadline deadline);

// What can be written now, without waiting; the number of bytes, or -1.
ssize_t send_now(int fd, const char* data, std::size_t size);

// Waits until the socket has data or its peer is gone; false at the deadline.
bool wait_readable(int fd, Tdeadline deadline);

// One read of what has arrived, without waiting: the bytes read, 0 when
// nothing has come yet, -1 when the peer has closed or the connection failed.
ssize_t receive_now(int fd, char* into, std::size_t size);

}  // namespace pqt
