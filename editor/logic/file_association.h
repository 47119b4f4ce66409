#pragma once
// Making the editor the program that opens ".jal" files and a program the
// desktop's run box finds by name, the XDG way: a shared-mime-info package
// and a desktop entry in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share) and the default in mimeapps.list of the user's config
// folder ($XDG_CONFIG_HOME, else ~/.config). Writes are atomic; a failure
// throws std::runtime_error with the file's name.

#include <QString>

QString xdg_data_home();
QString xdg_config_home();

// "text/x-" + the extension without its dot ("jal" -> "text/x-jal").
QString mime_type_of_extension(const QString& extension);

// The mime package "<class>.xml", the desktop entry "<class>.desktop" that
// opens a file with the program, and the default application of the type.
// notify runs the desktop's database updates where they are installed.
void RegisterFileAssociation(const QString& extension, const QString& class_name, const QString& description,
                             bool notify, int icon_index, const QString& program_path);
// Removes what RegisterFileAssociation wrote for the class and the type.
void RemoveFileAssociation(const QString& extension, const QString& class_name, bool notify);
// The program of the default application of the extension (without its
// dot); empty when none is registered.
QString AssociatedProgramOf(const QString& extension);

// The run-box entry: a desktop entry named after the program's file name
// that starts the program in its folder. Failures are silent.
void RegisterAppPath(const QString& program_path);
void UnregisterAppPath(const QString& program_path);
QString app_path_entry_file(const QString& program_path);

// The preferences' OK: the association when associate is set, else its
// removal when it belongs to this very program; the run-box entry when
// from_run is set, else its removal.
void apply_shell_registrations(bool associate, bool from_run, const QString& program_path);

// Exec value that runs program with the given field code ("%f" or empty),
// quoted and escaped as desktop entries need.
QString desktop_exec_value(const QString& program_path, const QString& field_code);
// The program of an Exec value: its first argument, unquoted.
QString program_of_exec_value(const QString& exec);
