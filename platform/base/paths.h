#pragma once
// File names kept in settings and circuit files: stored relative to a base
// folder with "/" separators, read back with "\" or "/" accepted. Case is
// kept: on a case-sensitive file system a lower-cased name is another file.

#include <string>
#include <string_view>

namespace base {

// "\" becomes "/".
std::string to_slashes(std::string_view name);
bool is_absolute_path(std::string_view name);
// Ensures one trailing "/" (empty stays empty).
std::string with_trailing_slash(std::string_view folder);
// Lexical normalisation: removes "." steps, empty steps and resolves "..".
std::string normalise_path(std::string_view name);

// name relative to base_dir (an absolute folder), with ".." steps where the
// name lies outside it. A relative name is returned with "/" separators.
std::string relative_path(std::string_view name, std::string_view base_dir);
// A stored name expanded against base_dir; names shorter than 3 characters
// are returned unchanged, as are absolute ones (after "\" becomes "/").
std::string absolute_path(std::string_view stored, std::string_view base_dir);

std::string file_name_of(std::string_view path);  // after the last "/"
std::string folder_of(std::string_view path);     // up to and with the last "/"
// "file://" URL of a path; an absolute path keeps its one leading "/".
std::string file_url(std::string_view path);
std::string change_extension(std::string_view path, std::string_view ext);  // ext with its dot

}  // namespace base
