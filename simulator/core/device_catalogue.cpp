#include "device_catalogue.h"

#include "base/numbers.h"

namespace {

void read_catalogue_section(const base::Tini_document& doc, Tcatalogue_node& node, const std::string& section,
                            std::vector<std::string>& path) {
  path.push_back(section);
  const int64_t count = doc.read_integer(section, "a", 0);
  const bool has_sections = doc.read_integer(section, "n", 0) != 0;
  for (int64_t i = 1; i <= count && i <= 10000; ++i) {
    std::string entry = doc.read_string(section, "t" + std::to_string(i), "");
    if (entry.empty()) continue;
    node.children.push_back({entry, {}});
    if (!has_sections) continue;
    bool loops = false;
    for (const std::string& up : path) loops = loops || base::same_text_nocase(up, entry);
    if (!loops) read_catalogue_section(doc, node.children.back(), entry, path);
  }
  path.pop_back();
}

}  // namespace

int32_t Tdevice_catalogue::type_of(const std::string& name) const {
  for (const auto& [key, value] : type_definitions)
    if (base::same_text_nocase(key, name)) return base::str_to_int32_def(value, 0);
  return 0;
}

std::string Tdevice_catalogue::library_of(int32_t type) const {
  return doc.read_string("DLL files", std::to_string(type), "");
}

Tdevice_catalogue read_catalogue(const base::Tini_document& doc) {
  Tdevice_catalogue c;
  c.doc = doc;
  std::vector<std::string> path;
  read_catalogue_section(doc, c.root, "main", path);
  for (const std::string& line : doc.section_values("TypeDefinitions")) {
    const size_t eq = line.find('=');
    c.type_definitions.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
  }
  return c;
}

Tdevice_catalogue load_catalogue(const std::string& path) {
  base::Tini_document doc;
  if (auto text = base::read_file(path)) doc.parse(*text);
  return read_catalogue(doc);
}
