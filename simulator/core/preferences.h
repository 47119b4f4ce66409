#pragma once
// The general options and the outside programs' paths: the sections
// "DirPaths" and "Programmer" of the settings file. File names are kept as
// shown, relative to the program folder where they lie inside it.

#include "base/ini.h"

#include <string>

struct Tpreferences {
  std::string Edit_prog_doc = "Benchora_help/Benchora.htm";
  std::string Edit_datasheets = "datasheets/";
  std::string Edit_Benchora;  // no home page unless the user sets one
  // Program names without a folder are looked up on the PATH. The JAL
  // environment that compiles and hands hex files over is Quillbay, beside
  // this program.
  std::string Edit_Corvix = "quillbay";
  std::string edit_bricxcc = "BricxCC";
  std::string edit_bricxCC_pars = "/V";
  std::string Edit_progrun;
  std::string Edit_parsrun;
  bool cb_wait_until_runned = false;
};

// Reads both sections; file names come back relative where they can be.
Tpreferences read_preferences(const base::Tini_document& doc);
// Erases both sections and writes them again.
void write_preferences(base::Tini_document& doc, const Tpreferences& p);
// The folder of the documentation start page, expanded (with "/").
std::string documentation_folder(const Tpreferences& p);
// The problem report's recipient: key "recipient" of the section
// "Problem Report", which the dialog does not rewrite. A value that is empty
// or could pass for an option of the mail program (a leading "-", blanks or
// control characters) gives the default.
inline const char* const default_support_address = "benchora-support@example.org";
std::string support_address(const base::Tini_document& doc);
// The program to start for a path shown in the preferences: the expanded
// path when that file exists; a bare name (no folder) otherwise stays as it
// is, to be found on the PATH.
std::string program_to_start(const std::string& shown);
