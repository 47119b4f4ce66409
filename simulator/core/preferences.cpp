#include "preferences.h"

#include "base/paths.h"
#include "pin_levels.h"

#include <filesystem>

namespace {
// A name relative to the program folder where it lies inside it; a folder
// keeps its closing "/", so that its folder part is itself.
std::string relative(const std::string& name) {
  if (name.empty()) return name;
  std::string r = relative_path(absolute_path(name));
  const char last = name.back();
  if ((last == '/' || last == '\\') && (r.empty() || r.back() != '/')) r += '/';
  return r;
}
}  // namespace

Tpreferences read_preferences(const base::Tini_document& doc) {
  Tpreferences p;
  p.Edit_prog_doc = relative(doc.read_string("DirPaths", "Edit_prog_doc", p.Edit_prog_doc));
  p.Edit_datasheets = relative(doc.read_string("DirPaths", "Edit_datasheets", p.Edit_datasheets));
  p.Edit_Benchora = doc.read_string("DirPaths", "Edit_Benchora", p.Edit_Benchora);
  p.Edit_Corvix = relative(doc.read_string("Programmer", "Edit_Corvix", p.Edit_Corvix));
  p.edit_bricxcc = relative(doc.read_string("Programmer", "edit_bricxcc", p.edit_bricxcc));
  p.edit_bricxCC_pars = doc.read_string("Programmer", "edit_bricxCC_pars", p.edit_bricxCC_pars);
  p.Edit_progrun = relative(doc.read_string("Programmer", "Edit_progrun", ""));
  p.Edit_parsrun = doc.read_string("Programmer", "Edit_parsrun", "");
  p.cb_wait_until_runned = doc.read_bool("Programmer", "cb_wait_until_runned", false);
  return p;
}

void write_preferences(base::Tini_document& doc, const Tpreferences& p) {
  doc.erase_section("DirPaths");
  doc.write_string("DirPaths", "Edit_prog_doc", relative(p.Edit_prog_doc));
  doc.write_string("DirPaths", "Edit_datasheets", relative(p.Edit_datasheets));
  doc.write_string("DirPaths", "Edit_Benchora", p.Edit_Benchora);
  doc.erase_section("Programmer");
  doc.write_string("Programmer", "Edit_Corvix", relative(p.Edit_Corvix));
  doc.write_string("Programmer", "edit_bricxcc", relative(p.edit_bricxcc));
  doc.write_string("Programmer", "edit_bricxCC_pars", p.edit_bricxCC_pars);
  doc.write_string("Programmer", "Edit_progrun", relative(p.Edit_progrun));
  doc.write_string("Programmer", "Edit_parsrun", p.Edit_parsrun);
  doc.write_bool("Programmer", "cb_wait_until_runned", p.cb_wait_until_runned);
}

std::string support_address(const base::Tini_document& doc) {
  const std::string a = doc.read_string("Problem Report", "recipient", default_support_address);
  bool usable = !a.empty() && a.front() != '-';
  for (unsigned char c : a) usable = usable && c > ' ' && c != 0x7F;
  return usable ? a : default_support_address;
}

std::string documentation_folder(const Tpreferences& p) { return base::folder_of(absolute_path(p.Edit_prog_doc)); }

std::string program_to_start(const std::string& shown) {
  if (shown.empty()) return shown;
  const std::string full = absolute_path(shown);
  std::error_code ec;
  if (std::filesystem::exists(full, ec)) return full;
  return base::to_slashes(shown).find('/') == std::string::npos ? shown : full;
}
