#include "paths.h"

#include <vector>

namespace base {

std::string to_slashes(std::string_view name) {
  std::string r(name);
  for (char& c : r)
    if (c == '\\') c = '/';
  return r;
}

bool is_absolute_path(std::string_view name) { return !name.empty() && (name[0] == '/' || name[0] == '\\'); }

std::string with_trailing_slash(std::string_view folder) {
  std::string r = to_slashes(folder);
  if (!r.empty() && r.back() != '/') r += '/';
  return r;
}

namespace {
std::vector<std::string> split_steps(std::string_view p) {
  std::vector<std::string> steps;
  size_t pos = 0;
  while (pos <= p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string_view::npos) next = p.size();
    std::string_view step = p.substr(pos, next - pos);
    if (!step.empty() && step != ".") {
      if (step == ".." && !steps.empty() && steps.back() != "..") steps.pop_back();
      else steps.emplace_back(step);
    }
    pos = next + 1;
  }
  return steps;
}
std::string join_steps(const std::vector<std::string>& steps, bool absolute) {
  std::string r = absolute ? "/" : "";
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i) r += '/';
    r += steps[i];
  }
  return r;
}
}  // namespace

std::string normalise_path(std::string_view name) {
  std::string p = to_slashes(name);
  bool abs = is_absolute_path(p);
  auto steps = split_steps(p);
  if (abs)  // ".." above the root stays at the root
    while (!steps.empty() && steps.front() == "..") steps.erase(steps.begin());
  return join_steps(steps, abs);
}

std::string relative_path(std::string_view name, std::string_view base_dir) {
  std::string n = to_slashes(name);
  if (!is_absolute_path(n)) return n;
  auto target = split_steps(normalise_path(n));
  auto base = split_steps(normalise_path(base_dir));
  size_t common = 0;
  while (common < target.size() && common < base.size() && target[common] == base[common]) ++common;
  std::vector<std::string> steps;
  for (size_t i = common; i < base.size(); ++i) steps.push_back("..");
  for (size_t i = common; i < target.size(); ++i) steps.push_back(target[i]);
  return join_steps(steps, false);
}

std::string absolute_path(std::string_view stored, std::string_view base_dir) {
  std::string n = to_slashes(stored);
  if (stored.size() < 3 || is_absolute_path(n)) return n;
  return normalise_path(with_trailing_slash(base_dir) + n);
}

std::string file_name_of(std::string_view path) {
  std::string p = to_slashes(path);
  size_t s = p.rfind('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

std::string folder_of(std::string_view path) {
  std::string p = to_slashes(path);
  size_t s = p.rfind('/');
  return s == std::string::npos ? std::string() : p.substr(0, s + 1);
}

std::string file_url(std::string_view path) {
  std::string p = to_slashes(path);
  return is_absolute_path(p) ? "file://" + p : "file:///" + p;
}

std::string change_extension(std::string_view path, std::string_view ext) {
  std::string p(path);
  size_t slash = p.find_last_of("/\\");
  size_t dot = p.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
  return p + std::string(ext);
}

}  // namespace base
