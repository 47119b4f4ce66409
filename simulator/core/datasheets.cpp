#include "datasheets.h"

#include "base/numbers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace {
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::vector<std::string> datasheet_items(const std::string& folder, const base::Tini_document& settings) {
  std::vector<std::string> items;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string ext = lower(it->path().extension().string());
    if (ext != ".htm" && ext != ".html" && ext != ".pdf") continue;
    items.push_back(settings.read_string(datasheet_section, name, "") + "\t" + name);
  }
  std::sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  return items;
}

int32_t datasheet_display_width(const base::Tini_document& settings) {
  const int64_t w = settings.read_integer(datasheet_section, "display width", 100);
  return w < 0 || w > 100000 ? 100 : int32_t(w);
}

void write_datasheet_descriptions(base::Tini_document& settings, int32_t width, const std::vector<std::string>& items) {
  settings.erase_section(datasheet_section);
  settings.write_integer(datasheet_section, "display width", width);
  for (const std::string& item : items) {
    const size_t tab = item.find('\t');
    if (tab == std::string::npos) continue;
    const std::string description = item.substr(0, tab), file = item.substr(tab + 1);
    if (!description.empty() && !file.empty()) settings.write_string(datasheet_section, file, description);
  }
}

void parse_tab_stops(const std::string& text, std::vector<int32_t>& stops) {
  stops.clear();
  if (text.empty()) return;
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ';' && i > 0) pieces.emplace_back();
    else pieces.back() += text[i];
  }
  for (const std::string& piece : pieces) {
    const auto v = base::parse_integer_32(piece);
    if (!v || piece.find('$') != std::string::npos) throw std::runtime_error(piece + " is an invalid tab stop");
    stops.push_back(*v);
  }
}

std::string format_tab_stops(const std::vector<int32_t>& stops) {
  std::string s;
  for (size_t i = 0; i < stops.size(); ++i) s += (i ? ";" : "") + std::to_string(stops[i]);
  return s;
}

std::vector<Tcolumn_text> item_columns(const std::string& item, const std::vector<int32_t>& stops) {
  std::vector<Tcolumn_text> columns;
  if (stops.size() < 2) {
    columns.push_back({item, 0, -1});
    return columns;
  }
  std::string rest = item;
  bool remains = true;
  for (size_t c = 0; c + 1 < stops.size() && remains; ++c) {
    Tcolumn_text col;
    col.left = stops[c];
    const size_t tab = rest.find('\t');
    if (tab != std::string::npos && c + 2 < stops.size()) {
      col.text = rest.substr(0, tab);
      rest = rest.substr(tab + 1, 250);
      col.right = stops[c + 1];
    } else {
      col.text = rest;
      remains = false;
    }
    const size_t one = col.text.find('\x01');
    if (one != std::string::npos) {
      col.text.erase(one);
      remains = false;
    }
    columns.push_back(col);
  }
  return columns;
}
