#pragma once
// A small file system of its own that a test can fill: a tmpfs mounted on a scratch folder, so
// that writes meet a real ENOSPC (and the page cache's late errors) as on a full disk. Mounting
// needs root or a user namespace; where it is refused the test skips with the reason.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_dir.h"

namespace test_support {

class Tfull_disk {
public:
  explicit Tfull_disk(size_t bytes = 256 * 1024) : dir_(unique_test_dir("full_disk") / "mnt") {
    std::filesystem::create_directories(dir_);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) mounted_ = true;
    else why_ = "cannot mount a small tmpfs here (" + std::string(std::strerror(errno)) + ")";
  }
  ~Tfull_disk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  Tfull_disk(const Tfull_disk&) = delete;
  Tfull_disk& operator=(const Tfull_disk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_; }
  const std::filesystem::path& dir() const { return dir_; }

  // Takes every byte that is left with a filler file; free() gives them back.
  void fill() {
    std::ofstream out(dir_ / ".filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {
    }
    out.close();
    // The last partial block: byte by byte, until none fits.
    std::ofstream tail(dir_ / ".filler_tail", std::ios::binary);
    while (tail.put('f') && tail.flush()) {
    }
  }
  void free() {
    std::error_code ec;
    std::filesystem::remove(dir_ / ".filler", ec);
    std::filesystem::remove(dir_ / ".filler_tail", ec);
  }

private:
  std::filesystem::path dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace test_support

// Skips the test where no small file system can be mounted.
#define SKIP_UNLESS_MOUNTED(disk) \
  if (!(disk).mounted()) GTEST_SKIP() << (disk).why_not()
