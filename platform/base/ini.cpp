#include "ini.h"

#include "numbers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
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
      if (same_text_nocase(e.key, key)) { dup = true; break; }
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
    if (same_text_nocase(e.key, key)) { e.value = std::string(value); return; }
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
    if (same_text_nocase(it->name, section)) { sections_.erase(it); return; }
}

void Tini_document::delete_key(std::string_view section, std::string_view key) {
  for (auto& s : sections_)
    if (same_text_nocase(s.name, section)) {
      for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
        if (same_text_nocase(it->key, key)) { s.entries.erase(it); return; }
    }
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file_atomic(const std::string& path, std::string_view content) {
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) throw std::runtime_error("Cannot write " + path + ": " + std::strerror(errno));
  bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(fileno(f)) == 0) && ok;
  int err = errno;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    std::remove(tmp.c_str());
    throw std::runtime_error("Cannot write " + path + ": " + std::strerror(err));
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    std::remove(tmp.c_str());
    throw std::runtime_error("Cannot write " + path + ": " + std::strerror(err));
  }
}

Tini_file::Tini_file(std::string path) : path_(std::move(path)) {}

Tini_document Tini_file::load() const {
  Tini_document d;
  if (auto text = read_file(path_)) d.parse(*text);
  return d;
}

void Tini_file::update(const std::function<void(Tini_document&)>& change) const {
  Tini_document d = load();
  change(d);
  write_file_atomic(path_, d.text());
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
