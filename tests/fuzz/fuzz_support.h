#pragma once
// Shared by the fuzz targets: a scratch folder of the process for readers
// that take a file name (removed when the process ends), and a check that
// stops the run with a message where an invariant breaks.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

// Never destroyed: a static is destroyed before a clean-up registered
// while it was being made, and this one is needed by the clean-up.
inline const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path* dir = [] {
    std::string name = (std::filesystem::temp_directory_path() / "benchora-fuzz-XXXXXX").string();
    if (!mkdtemp(name.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    auto* path = new std::filesystem::path(name);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch_dir(), ec);
    });
    return path;
  }();
  return *dir;
}

// Writes the input under `name` in the scratch folder; returns the full name.
inline std::string write_input(const std::string& name, const uint8_t* data, size_t size) {
  const std::filesystem::path path = scratch_dir() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return path.string();
}

inline std::string_view text_of(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

inline void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
