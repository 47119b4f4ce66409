#include "base/icon_cache.h"

#include <cstdint>
#include <cstring>

namespace base {

namespace {

// The cache tool's hash of a name: its bytes as signed characters.
uint32_t name_hash(std::string_view name) {
  uint32_t h = uint32_t(int32_t(static_cast<signed char>(name[0])));
  for (size_t i = 1; i < name.size(); ++i) h = (h << 5) - h + uint32_t(int32_t(static_cast<signed char>(name[i])));
  return h;
}

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

Ticon_cache::Ticon_cache(std::string bytes) : bytes_(std::move(bytes)) {
  if (bytes_.size() < 12) return;
  const auto major = uint16_t(uint8_t(bytes_[0]) << 8 | uint8_t(bytes_[1]));
  if (major != 1) return;
  const std::optional<uint32_t> list = u32(8);
  const std::optional<uint32_t> count = list ? u32(*list) : std::nullopt;
  if (!count || *count > bytes_.size() / 4) return;
  std::vector<std::string> folders;
  for (uint32_t i = 0; i < *count; ++i) {
    const std::optional<uint32_t> at = u32(uint64_t(*list) + 4 + 4 * uint64_t(i));
    const char* name = at ? text(*at) : nullptr;
    if (!name) return;
    folders.emplace_back(name);
  }
  folders_ = std::move(folders);
  readable_ = true;
}

std::optional<bool> Ticon_cache::lists(std::string_view name) const {
  if (!readable_ || name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  const std::optional<uint32_t> table = u32(4);
  const std::optional<uint32_t> buckets = table ? u32(*table) : std::nullopt;
  if (!buckets || *buckets == 0) return std::nullopt;
  std::optional<uint32_t> entry = u32(uint64_t(*table) + 4 + 4 * uint64_t(name_hash(name) % *buckets));
  // Each entry: the next of its bucket, its name, its list of pictures; a chain ends in an offset
  // that leads nowhere. A chain longer than the data has entries goes round in a loop.
  for (size_t steps = 0; entry && *entry > 0 && uint64_t(*entry) + 12 <= bytes_.size(); ++steps) {
    if (steps > bytes_.size() / 12) return std::nullopt;
    const std::optional<uint32_t> name_at = u32(uint64_t(*entry) + 4);
    const char* entry_name = name_at ? text(*name_at) : nullptr;
    if (!entry_name) return std::nullopt;
    if (name == entry_name) {
      const std::optional<uint32_t> pictures = u32(uint64_t(*entry) + 8);
      const std::optional<uint32_t> count = pictures ? u32(*pictures) : std::nullopt;
      if (!count || uint64_t(*pictures) + 4 + 8 * uint64_t(*count) > bytes_.size()) return std::nullopt;
      return *count > 0;
    }
    entry = u32(*entry);
  }
  return entry ? std::optional<bool>(false) : std::nullopt;
}

std::optional<uint32_t> Ticon_cache::u32(uint64_t at) const {
  if (at + 4 > bytes_.size()) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + at;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

const char* Ticon_cache::text(uint64_t at) const {
  if (at >= bytes_.size()) return nullptr;
  const char* start = bytes_.data() + at;
  return std::memchr(start, '\0', bytes_.size() - at) ? start : nullptr;
}

std::optional<std::vector<std::string>> inherited_themes(std::string_view index) {
  bool in_section = false;
  std::optional<std::string_view> value;
  while (!index.empty()) {
    const size_t end = index.find('\n');
    const std::string_view line = trimmed(index.substr(0, end));
    index.remove_prefix(end == std::string_view::npos ? index.size() : end + 1);
    if (!line.empty() && line.front() == '[') {
      in_section = line == "[Icon Theme]";
      continue;
    }
    const size_t equals = line.find('=');
    if (!in_section || equals == std::string_view::npos || trimmed(line.substr(0, equals)) != "Inherits") continue;
    if (value) return std::nullopt;
    value = line.substr(equals + 1);
  }
  std::vector<std::string> themes;
  if (!value) return themes;
  if (value->find_first_of("\"\\%") != std::string_view::npos) return std::nullopt;
  for (std::string_view rest = *value;;) {
    const size_t comma = rest.find(',');
    const std::string_view theme = trimmed(rest.substr(0, comma));
    if (!theme.empty()) themes.emplace_back(theme);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return themes;
}

}  // namespace base
