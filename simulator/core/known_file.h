#pragma once
// A file as this program last read or wrote it, so that a write can tell
// whether another program (a second Benchora on the same circuit) changed
// the file since. Standard C++ only.

#include <optional>
#include <string>

class Tknown_file {
public:
  // What was read from or written to `path`; nullopt: there was no file.
  void note(const std::string& path, std::optional<std::string> bytes) {
    path_ = path;
    bytes_ = std::move(bytes);
    known_ = true;
  }
  // Nothing is known (a file that could not be read).
  void forget() { known_ = false; }
  // The bytes noted for `path` (nullopt: none noted, or there was no file).
  const std::optional<std::string>& bytes() const { return bytes_; }
  bool knows(const std::string& path) const { return known_ && path == path_; }
  // `on_disk` (nullopt: missing) is not what was noted for `path`: other
  // bytes, or a file where there was none. A file that has gone since is
  // no change: writing it again takes nothing from anyone.
  bool changed(const std::string& path, const std::optional<std::string>& on_disk) const {
    return knows(path) && on_disk && on_disk != bytes_;
  }

private:
  std::string path_;
  std::optional<std::string> bytes_;
  bool known_ = false;
};
