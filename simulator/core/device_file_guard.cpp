#include "device_file_guard.h"

#include "host.h"
#include "sim_values.h"

#include "base/ini.h"

#include <filesystem>
#include <set>
#include <utility>

namespace fs = std::filesystem;

namespace {

std::set<std::string>& user_choices() {
  static std::set<std::string> choices;
  return choices;
}

// The file a write to `path` reaches: links followed as far as they lead,
// "." and ".." steps resolved.
fs::path reached(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? fs::path(path).lexically_normal() : p;
}

bool lies_in(const fs::path& file, const std::string& folder) {
  if (folder.empty()) return false;
  const fs::path rel = file.lexically_relative(reached(folder));
  return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace

void note_user_choice(const std::string& path) {
  if (!path.empty()) user_choices().insert(reached(path).string());
}

Tdevice_file_guard::Tdevice_file_guard(std::string kind, std::function<bool(std::string_view text)> own_kind)
    : kind_(std::move(kind)), own_kind_(std::move(own_kind)) {}

std::string Tdevice_file_guard::refusal(const std::string& path) const {
  const fs::path file = reached(path);
  if (user_choices().count(file.string())) return {};
  std::error_code ec;
  // Written through, a link to nothing would make a file wherever it points.
  if (fs::is_symlink(fs::symlink_status(file, ec))) return "it is a symbolic link to a file that does not exist";
  if (!lies_in(file, circuit_directory) && !lies_in(file, app_directory))
    return "it lies outside the circuit's folder and the program folder";
  if (!fs::exists(fs::symlink_status(file, ec))) return {};
  std::string error;
  const auto text = base::read_file(file.string(), &error);
  if (!text) return "it cannot be read as " + kind_ + " (" + error + ")";
  if (!own_kind_(*text)) return "it is not " + kind_;
  return {};
}

bool Tdevice_file_guard::may_write(const std::string& path, const std::string& who, const std::string& remedy) {
  const std::string why = refusal(path);
  if (why.empty()) return true;
  const std::string shown = reached(path).string();
  if (told_ != shown) {
    told_ = shown;
    host().show_message(who + " does not write the file \"" + shown + "\": " + why + ". " + remedy);
  }
  return false;
}
