#pragma once
// Where the editor's files live: the folder of the executable (QUILLBAY_HOME
// overrides it), with the settings file named after the executable plus
// ".ini", the style file plus ".syn", and the word lists. When the program
// folder is not writable, and always for an installed copy, files that the
// program writes go to the user's XDG config folder ("quillbay"), seeded
// with the program folder's settings, style file and word lists, and are
// read from there once they exist.

#include <QString>

// Absolute, without a trailing "/".
QString program_folder();
// The executable's name without folder and extension ("Quillbay").
QString program_name();
// Overrides program_name() (tests; the probe stands in for the editor).
void set_program_name(const QString& name);

// Folder the program writes its settings and data files to.
QString settings_folder();
// settings_folder() + "/" + program_name() + ".ini".
QString settings_file_path();
// program_name() + ".syn".
QString style_file_name();
// A data file to read: the copy in settings_folder() when there is one,
// else the one in program_folder().
QString data_file_path(const QString& name);
// A data file to write: in settings_folder().
QString writable_file_path(const QString& name);
