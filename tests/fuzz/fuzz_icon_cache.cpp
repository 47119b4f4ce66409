// The icon theme files: any bytes read as a cache answer every lookup without reading outside
// them, and any text read as an index gives plain theme names.
#include "base/icon_cache.h"
#include "fuzz_support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::text_of(data, size);
  const base::Ticon_cache cache{std::string(bytes)};
  fuzz::check(cache.readable() || cache.folders().empty(), "an unreadable cache lists no folders");
  // The names in the bytes themselves, as a cache's names lie there.
  for (size_t at = 0; at < bytes.size() && at < 4096;) {
    const size_t end = bytes.find('\0', at);
    const std::string_view name = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    (void)cache.lists(name);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  for (const char* name : {"a", "document-new", "x-y-z"}) (void)cache.lists(name);
  if (const auto themes = base::inherited_themes(bytes)) {
    for (const std::string& theme : *themes) {
      fuzz::check(!theme.empty() && theme.find(',') == std::string::npos, "an inherited theme is one name");
      fuzz::check(theme.front() != ' ' && theme.back() != ' ', "an inherited theme's name is trimmed");
    }
  }
  return 0;
}
