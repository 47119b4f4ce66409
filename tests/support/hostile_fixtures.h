#pragma once
// The hostile circuits of tests/fixtures/hostile and what must happen with
// each (its manifest), and the folders the device-file circuits are opened
// in: prog/ (the program folder), circuits/ and victim/.
#include "base/ini.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct Thostile_case {
  std::string file;  // in tests/fixtures/hostile
  std::string says;  // what the message holds ("" for none)
};

// The cases of a manifest ("file|says" lines; "#" lines are comments).
inline std::vector<Thostile_case> hostile_cases(const std::string& manifest) {
  std::vector<Thostile_case> cases;
  std::ifstream in(std::string(HOSTILE_FIXTURES) + "/" + manifest);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t bar = line.find('|');
    cases.push_back({line.substr(0, bar), bar == std::string::npos ? "" : line.substr(bar + 1)});
  }
  return cases;
}

inline std::string hostile_fixture(const std::string& file) {
  return base::read_file(std::string(HOSTILE_FIXTURES) + "/" + file).value_or("");
}

// The bad-value cases: every file of tests/fixtures/hostile copied into
// `folder`, which serves as the program folder; the circuit's full name.
inline std::string place_bad_value_case(const Thostile_case& c, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  for (const auto& f : fs::directory_iterator(HOSTILE_FIXTURES))
    fs::copy_file(f.path(), folder / f.path().filename(), fs::copy_options::overwrite_existing);
  return (folder / c.file).string();
}
// What the case's message reads in that folder.
inline std::string bad_value_message(const Thostile_case& c, const std::filesystem::path& folder) {
  std::string m = c.says;
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"@CIRCUIT@", (folder / c.file).string()},
                                    std::pair<std::string, std::string>{"@FOLDER@", folder.string()}})
    for (size_t at; (at = m.find(mark)) != std::string::npos;) m.replace(at, mark.size(), value);
  return m;
}
// A circuit file's [DEVICES] section, what a save must write back as read.
inline std::string devices_section(const std::string& text) {
  const size_t from = text.find("[DEVICES]");
  if (from == std::string::npos) return {};
  std::string section = text.substr(from, text.find("\n[", from + 1) - from);
  while (!section.empty() && (section.back() == '\n' || section.back() == '\r')) section.pop_back();
  return section;
}
// The files of `before` (files_below) that changed, one name a line: the
// circuit `circuit` only where its devices did.
inline std::string changed_files(const std::map<std::string, std::string>& before, const std::string& circuit) {
  std::string changed;
  for (const auto& [file, bytes] : before) {
    const std::string now = base::read_file(file).value_or("<gone>");
    if (file == circuit ? devices_section(now) != devices_section(bytes) : now != bytes) changed += file + "\n";
  }
  return changed;
}

// Every regular file below a folder with its bytes (links by what they
// are, not by what they lead to).
inline std::map<std::string, std::string> files_below(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path p = it->path();
    if (fs::is_symlink(it->symlink_status())) files[p.string()] = "-> " + fs::read_symlink(p, ec).string();
    else if (it->is_regular_file()) files[p.string()] = base::read_file(p.string()).value_or("<unreadable>");
  }
  return files;
}

// root/prog, root/circuits (with notes.txt and the two links) and
// root/victim/thesis.txt.
class Thostile_folders {
public:
  explicit Thostile_folders(const std::filesystem::path& root) : root_(root) {
    namespace fs = std::filesystem;
    for (const char* f : {"prog", "circuits", "victim"}) fs::create_directories(root / f);
    base::write_file_atomic(victim().string(), "Chapter 1\r\nWhat I found out in three years.\r\n");
    base::write_file_atomic((circuits() / "notes.txt").string(), "Wire RB0 to the LED bar.\n");
    fs::create_symlink("../victim/thesis.txt", circuits() / "link_to_victim.txt");
    fs::create_symlink("../victim/created.txt", circuits() / "link_to_nothing.txt");
  }
  std::filesystem::path program_folder() const { return root_ / "prog"; }
  std::filesystem::path circuits() const { return root_ / "circuits"; }
  std::filesystem::path victims() const { return root_ / "victim"; }
  std::filesystem::path victim() const { return root_ / "victim" / "thesis.txt"; }
  // A fixture copied into circuits/, "@VICTIM@" replaced; its full name.
  std::string place(const std::string& fixture) const {
    std::string text = hostile_fixture(fixture);
    for (size_t at; (at = text.find("@VICTIM@")) != std::string::npos;) text.replace(at, 8, victim().string());
    const std::string path = (circuits() / fixture).string();
    base::write_file_atomic(path, text);
    return path;
  }

private:
  std::filesystem::path root_;
};

}  // namespace test_support
