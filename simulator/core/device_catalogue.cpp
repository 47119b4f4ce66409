#include "device_catalogue.h"

#include "base/numbers.h"

#include <filesystem>

namespace {

void read_catalogue_section(const base::Tini_document& doc, Tcatalogue_node& node, const std::string& section,
                            std::vector<std::string>& path, std::vector<std::string>& cut) {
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
    if (!loops) {
      read_catalogue_section(doc, node.children.back(), entry, path, cut);
      continue;
    }
    bool known = false;
    for (const std::string& c : cut) known = known || base::same_text_nocase(c, entry);
    if (!known) cut.push_back(entry);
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
  std::vector<std::string> path, cut;
  read_catalogue_section(doc, c.root, "main", path, cut);
  if (!cut.empty()) {
    c.problem = "The device catalogue includes itself: the section";
    c.problem += cut.size() > 1 ? "s " : " ";
    for (size_t i = 0; i < cut.size(); ++i) c.problem += (i ? ", \"" : "\"") + cut[i] + "\"";
    c.problem += cut.size() > 1 ? " name themselves or a section above them" : " names itself or a section above it";
    c.problem += "; the tree is cut there.";
  }
  for (const std::string& line : doc.section_values("TypeDefinitions")) {
    const size_t eq = line.find('=');
    c.type_definitions.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
  }
  return c;
}

Tdevice_catalogue load_catalogue(const std::string& path) {
  base::Tini_document doc;
  std::string error;
  const auto text = base::read_file(path, &error);
  if (text) doc.parse(*text);
  Tdevice_catalogue c = read_catalogue(doc);
  std::error_code ec;
  if (!text && std::filesystem::exists(path, ec))
    c.problem = "The device catalogue \"" + path + "\" could not be read: " + error;
  return c;
}
