#include "ini.h"

#include "numbers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

}  // namespace

bool same_text_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

void Tini_document::parse(std::string_view text) {
  sections_.clear();
  Tsection* current = nullptr;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = eol + 1;
    std::string_view t = trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      size_t close = t.find(']');
      std::string_view name = close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1);
      current = &find_or_add(name);
      continue;
    }
    size_t eq = line.find('=');
    if (!current || eq == std::string_view::npos) continue;
    std::string key(trim(line.substr(0, eq)));
    std::string value(line.substr(eq + 1));
    // A later duplicate key does not replace the first (first match wins on read).
    bool dup = false;
    for (const auto& e : current->entries)
      if (same_text_nocase(e.key, key)) {
        dup = true;
        break;
      }
    if (!dup) current->entries.push_back({std::move(key), std::move(value)});
  }
}

std::string Tini_document::text() const {
  std::string out;
  for (const auto& s : sections_) {
    out += '[';
    out += s.name;
    out += "]\n";
    for (const auto& e : s.entries) {
      out += e.key;
      out += '=';
      out += e.value;
      // The reader takes one CR before the LF as the line end: a value that
      // ends in a CR gets a CR LF end, so it reads back whole.
      if (!e.value.empty() && e.value.back() == '\r') out += '\r';
      out += '\n';
    }
    out += '\n';
  }
  return out;
}

const Tini_document::Tsection* Tini_document::find(std::string_view section) const {
  for (const auto& s : sections_)
    if (same_text_nocase(s.name, section)) return &s;
  return nullptr;
}

Tini_document::Tsection& Tini_document::find_or_add(std::string_view section) {
  for (auto& s : sections_)
    if (same_text_nocase(s.name, section)) return s;
  sections_.push_back({std::string(section), {}});
  return sections_.back();
}

bool Tini_document::section_exists(std::string_view section) const { return find(section) != nullptr; }

bool Tini_document::value_exists(std::string_view section, std::string_view key) const {
  const Tsection* s = find(section);
  if (!s) return false;
  for (const auto& e : s->entries)
    if (same_text_nocase(e.key, key)) return true;
  return false;
}

std::vector<std::string> Tini_document::sections() const {
  std::vector<std::string> r;
  for (const auto& s : sections_) r.push_back(s.name);
  return r;
}

std::vector<std::string> Tini_document::keys(std::string_view section) const {
  std::vector<std::string> r;
  if (const Tsection* s = find(section))
    for (const auto& e : s->entries) r.push_back(e.key);
  return r;
}

std::vector<std::string> Tini_document::section_values(std::string_view section) const {
  std::vector<std::string> r;
  if (const Tsection* s = find(section))
    for (const auto& e : s->entries) r.push_back(e.key + "=" + e.value);
  return r;
}

std::string Tini_document::read_string(std::string_view section, std::string_view key, std::string_view def) const {
  if (const Tsection* s = find(section))
    for (const auto& e : s->entries)
      if (same_text_nocase(e.key, key)) return e.value;
  return std::string(def);
}

int64_t Tini_document::read_integer(std::string_view section, std::string_view key, int64_t def) const {
  if (!value_exists(section, key)) return def;
  return str_to_int_def(read_string(section, key, ""), def);
}

bool Tini_document::read_bool(std::string_view section, std::string_view key, bool def) const {
  return read_integer(section, key, def ? 1 : 0) != 0;
}

void Tini_document::write_string(std::string_view section, std::string_view key, std::string_view value) {
  Tsection& s = find_or_add(section);
  for (auto& e : s.entries)
    if (same_text_nocase(e.key, key)) {
      e.value = std::string(value);
      return;
    }
  s.entries.push_back({std::string(key), std::string(value)});
}

void Tini_document::write_integer(std::string_view section, std::string_view key, int64_t value) {
  write_string(section, key, std::to_string(value));
}

void Tini_document::write_bool(std::string_view section, std::string_view key, bool value) {
  write_string(section, key, value ? "1" : "0");
}

void Tini_document::erase_section(std::string_view section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it)
    if (same_text_nocase(it->name, section)) {
      sections_.erase(it);
      return;
    }
}

void Tini_document::delete_key(std::string_view section, std::string_view key) {
  for (auto& s : sections_)
    if (same_text_nocase(s.name, section)) {
      for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
        if (same_text_nocase(it->key, key)) {
          s.entries.erase(it);
          return;
        }
    }
}

long long write_fault_after_bytes = -1;

namespace {

std::string limit_text(size_t limit) {
  return limit % (size_t(1) << 20) == 0 ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes";
}

void fail(const std::string& path, const std::string& reason) { throw Twrite_error(path, reason); }

// The file a name stands for: symbolic links followed (relative ones against
// their own folder); a dangling link names the file it would create.
std::string link_target(const std::string& path) {
  std::filesystem::path p = path;
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) return p.string();
    const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
    if (ec) return p.string();
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  fail(path, "too many levels of symbolic links");
  return {};
}

bool process_alive(long pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// "NAME.tmp" + the id of a process that is gone: what a killed save left.
void remove_stale_temporaries(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + ".tmp";
  std::error_code ec;
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::stol(digits);
    std::error_code ec2;
    if ((pid == ::getpid() || !process_alive(pid)) && entry.is_regular_file(ec2) && !entry.is_symlink(ec2))
      std::filesystem::remove(entry.path(), ec2);
  }
}

bool write_all(int fd, std::string_view content) {
  size_t done = 0;
  while (done < content.size()) {
    size_t chunk = content.size() - done;
    if (write_fault_after_bytes >= 0) {
      if (done >= size_t(write_fault_after_bytes)) {
        errno = ENOSPC;
        return false;
      }
      chunk = std::min(chunk, size_t(write_fault_after_bytes) - done);
    }
    const ssize_t n = ::write(fd, content.data() + done, chunk);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing of a non-empty chunk has found the disk full.
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> read_file(const std::string& path, std::string* error, size_t limit) {
  const auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
    if (error) *error = reason;
    return std::nullopt;
  };
  // Non-blocking, so that a pipe or a device never holds up the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refuse(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse("not a regular file");
  }
  if (uint64_t(st.st_size) > limit) {
    ::close(fd);
    return refuse("larger than " + limit_text(limit));
  }
  std::string text;
  text.resize(size_t(st.st_size));
  size_t got = 0;
  // The file may grow while it is read: read at most one byte past the limit.
  for (;;) {
    if (got == text.size()) text.resize(std::min(limit + 1, std::max<size_t>(text.size() * 2, 4096)));
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return refuse(std::strerror(err));
    }
    if (n == 0) break;
    got += size_t(n);
    if (got > limit) {
      ::close(fd);
      return refuse("larger than " + limit_text(limit));
    }
  }
  ::close(fd);
  text.resize(got);
  if (error) error->clear();
  return text;
}

void write_file_atomic(const std::string& path, std::string_view content) {
  const std::string target = link_target(path);
  struct stat old {};
  const bool replaces = ::stat(target.c_str(), &old) == 0;
  // Only a plain file is replaced: a device or a folder under the name stays.
  if (replaces && !S_ISREG(old.st_mode)) fail(path, "not a regular file");
  remove_stale_temporaries(target);
  const std::string tmp = target + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replaces ? 0600 : 0666);
  if (fd < 0) fail(path, std::strerror(errno));
  bool ok = write_all(fd, content);
  int err = errno;
  if (ok && replaces && ::fchmod(fd, old.st_mode & 07777) != 0) ok = false, err = errno;
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  // What reached the file is what was meant to: a file system that took the
  // writes but holds less (a full disk behind a cache) fails here.
  std::string short_by;
  if (struct stat written{}; ok && ::fstat(fd, &written) == 0 && size_t(written.st_size) != content.size())
    ok = false, short_by = "the file on disk holds " + std::to_string(written.st_size) + " of " +
                           std::to_string(content.size()) + " bytes";
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(tmp.c_str());
    fail(path, short_by.empty() ? std::strerror(err) : short_by);
  }
  // The rename itself reaches the disk with the folder.
  std::string folder = std::filesystem::path(target).parent_path().string();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
    err = errno;
    ::close(dir);
    if (!synced) fail(path, std::strerror(err));
  }
}

Tini_file::Tini_file(std::string path) : path_(std::move(path)) {}

Tini_document Tini_file::load() const {
  Tini_document d;
  if (auto text = read_file(path_)) d.parse(*text);
  return d;
}

void Tini_file::update(const std::function<void(Tini_document&)>& change) const {
  // A file that is there but refused (too large, not a plain file) is not
  // replaced by the change alone.
  std::string error;
  Tini_document d;
  const std::optional<std::string> old = read_file(path_, &error);
  if (old) d.parse(*old);
  else if (struct stat st{}; ::stat(path_.c_str(), &st) == 0)
    throw std::runtime_error("Cannot read " + path_ + ": " + error);
  change(d);
  // A change that leaves the text as it is writes nothing: a settings file is
  // updated at every close of a document or window, each write synced to disk.
  std::string text = d.text();
  if (old && text == *old) return;
  write_file_atomic(path_, text);
}

std::string Tini_file::read_string(std::string_view section, std::string_view key, std::string_view def) const {
  return load().read_string(section, key, def);
}
int64_t Tini_file::read_integer(std::string_view section, std::string_view key, int64_t def) const {
  return load().read_integer(section, key, def);
}
bool Tini_file::read_bool(std::string_view section, std::string_view key, bool def) const {
  return load().read_bool(section, key, def);
}
void Tini_file::write_string(std::string_view section, std::string_view key, std::string_view value) const {
  update([&](Tini_document& d) { d.write_string(section, key, value); });
}
void Tini_file::write_integer(std::string_view section, std::string_view key, int64_t value) const {
  update([&](Tini_document& d) { d.write_integer(section, key, value); });
}
void Tini_file::write_bool(std::string_view section, std::string_view key, bool value) const {
  update([&](Tini_document& d) { d.write_bool(section, key, value); });
}
void Tini_file::erase_section(std::string_view section) const {
  update([&](Tini_document& d) { d.erase_section(section); });
}

}  // namespace base
