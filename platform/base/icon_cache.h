#pragma once
// The files of a desktop icon theme that tell where its pictures lie without
// looking at every folder: the theme folder's cache of picture names
// ("icon-theme.cache", written by the desktops' cache tool) and the theme's
// index ("index.theme"), of which only the inherited themes are read here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The cache's bytes (big-endian): a header with the offsets of a hash table of the names and of
// the list of folders they lie in; each name with the folders that hold a picture of it.
class Ticon_cache {
public:
  explicit Ticon_cache(std::string bytes);

  // Of the version the loaders read, with a list of folders that holds together.
  bool readable() const { return readable_; }
  // The folders it lists, relative to the theme folder.
  const std::vector<std::string>& folders() const { return folders_; }
  // Whether some folder holds a picture of `name`; none where the cache does not hold together
  // on the way (a loader then looks in every folder itself).
  std::optional<bool> lists(std::string_view name) const;

private:
  std::optional<uint32_t> u32(uint64_t at) const;
  const char* text(uint64_t at) const;

  std::string bytes_;
  std::vector<std::string> folders_;
  bool readable_ = false;
};

// The themes an index names after "Inherits=" in its "[Icon Theme]" section, in order, blanks
// and empty names left out; an empty list where it names none; none where the value is more
// than a plain list (quotes, escapes, a key given twice).
std::optional<std::vector<std::string>> inherited_themes(std::string_view index);

}  // namespace base
