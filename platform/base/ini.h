#pragma once
// Ini documents in the format the programs' settings and circuit files use:
// section and key names compare without case, order is kept, values are the
// raw text after the first "=" (no quoting, no escaping, commas kept).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base {

bool same_text_nocase(std::string_view a, std::string_view b);

class Tini_document {
public:
  struct Tentry {
    std::string key, value;
  };
  struct Tsection {
    std::string name;
    std::vector<Tentry> entries;
  };

  // Parses text with CR LF or LF line ends. Lines before the first section
  // header and lines without "=" are kept nowhere (as the Windows reader does).
  void parse(std::string_view text);
  // LF line ends; CR LF after a value that ends in a CR, which keeps it.
  std::string text() const;

  bool section_exists(std::string_view section) const;
  bool value_exists(std::string_view section, std::string_view key) const;
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(std::string_view section) const;
  // Whole "key=value" lines of a section, in order.
  std::vector<std::string> section_values(std::string_view section) const;

  std::string read_string(std::string_view section, std::string_view key, std::string_view def) const;
  int64_t read_integer(std::string_view section, std::string_view key, int64_t def) const;
  // "1"/"0" style: any integer other than 0 is true; a non-number gives def.
  bool read_bool(std::string_view section, std::string_view key, bool def) const;

  void write_string(std::string_view section, std::string_view key, std::string_view value);
  void write_integer(std::string_view section, std::string_view key, int64_t value);
  void write_bool(std::string_view section, std::string_view key, bool value);  // "1"/"0"

  void erase_section(std::string_view section);
  void delete_key(std::string_view section, std::string_view key);
  void clear() { sections_.clear(); }

  const std::vector<Tsection>& all() const { return sections_; }

private:
  const Tsection* find(std::string_view section) const;
  Tsection& find_or_add(std::string_view section);
  std::vector<Tsection> sections_;
};

// Files of the programs' own kinds (circuits, settings, hex files, listings,
// device data) stay far below this; anything larger is refused unread.
constexpr size_t text_file_limit = size_t(8) << 20;

// Reads a whole regular file of at most `limit` bytes; nullopt when it is
// missing, cannot be opened, is no regular file (a device, a pipe, a folder)
// or is larger. `error` then gets the reason in the user's words.
std::optional<std::string> read_file(const std::string& path, std::string* error = nullptr,
                                     size_t limit = text_file_limit);
// "Cannot write PATH: REASON"; the reason alone in words ("No space left on
// device") for callers that word the message their own way.
struct Twrite_error : std::runtime_error {
  Twrite_error(const std::string& path, std::string why)
      : std::runtime_error("Cannot write " + path + ": " + why), reason(std::move(why)) {}
  std::string reason;
};

// Writes through a temporary file ("NAME.tmp" + process id) in the target's
// folder, flushed and synced, renamed over the target and the folder synced,
// so a crash leaves either the old or the new file, never half of one. A
// symbolic link is written through to its target; the target keeps its mode;
// temporaries left by a killed save of the same file are removed first.
// What reached the disk is checked against the content before the rename.
// Throws Twrite_error with the reason on failure.
void write_file_atomic(const std::string& path, std::string_view content);
// Tests only: when not negative, the writer's data writes fail as on a full
// disk once this many bytes have been written.
extern long long write_fault_after_bytes;

// An ini file on disk. Every change re-reads the file first, so two writers of
// one file keep each other's sections.
class Tini_file {
public:
  explicit Tini_file(std::string path);
  const std::string& path() const { return path_; }

  // Snapshot of the file as it is now (empty when missing).
  Tini_document load() const;
  // Re-read, apply, save atomically. Throws std::runtime_error on a write
  // failure, and when the file is there but cannot be read.
  void update(const std::function<void(Tini_document&)>& change) const;

  std::string read_string(std::string_view section, std::string_view key, std::string_view def) const;
  int64_t read_integer(std::string_view section, std::string_view key, int64_t def) const;
  bool read_bool(std::string_view section, std::string_view key, bool def) const;
  void write_string(std::string_view section, std::string_view key, std::string_view value) const;
  void write_integer(std::string_view section, std::string_view key, int64_t value) const;
  void write_bool(std::string_view section, std::string_view key, bool value) const;
  void erase_section(std::string_view section) const;

private:
  std::string path_;
};

}  // namespace base
