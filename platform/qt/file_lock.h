#pragma once
// A lock that keeps processes of this user from doing one thing at the same
// time (two starts both deciding to be first; two programs numbering the
// same message). It is the system's lock on an open file: released when its
// holder goes, even by a crash, so it never stays behind stale, and taking
// it writes nothing (a lock file with contents is synced to disk at every
// start).

#include "qt/unix_socket.h"

#include <string>

namespace pqt {

class Tfile_lock {
public:
  // Waits up to `timeout_ms` (below 0: for good) for the lock on `path`,
  // which is made when missing, for its owner only, and left in place.
  Tfile_lock(const std::string& path, int timeout_ms);

  // False when the wait ran out or the file could not be opened.
  bool held() const { return held_; }

private:
  Tunix_fd fd_;
  bool held_ = false;
};

}  // namespace pqt
