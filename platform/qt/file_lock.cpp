#include "qt/file_lock.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pqt {

Tfile_lock::Tfile_lock(const std::string& path, int timeout_ms) {
  int fd;
  // Not through a link: in a shared temporary folder another user could put one there.
  do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  fd_.reset(fd);
  // Another user's file there could be held by them for as long as they like.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return;
    if (timeout_ms >= 0 && std::chrono::steady_clock::now() >= deadline) return;
    // The holder does a few file operations: short pauses find it gone soon.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace pqt
