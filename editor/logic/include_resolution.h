#pragma once
// Include files found the way the JAL compiler finds them. It reads the name
// after "include" and any white space, lower-cases it, and opens that name
// plus ".jal" in the folder it runs in (the editor runs it in the main file's
// folder), then in the library folders of the setting "deLibPath_Text"
// (section "Compiler"), in order; Linux file names keep their case, so
// nothing else is tried. GetFullJALFilename, which opens a file for the
// user, also takes a file whose name differs only in case.

#include <QString>
#include <QStringList>

// The setting's folders, quotes removed, each with a trailing "/"; a text
// without ";" is one entry, and an empty piece is the root "/".
QStringList GetLibraryPaths(const QString& setting_text);
// The same read from a settings file.
QStringList library_paths_of(const QString& settings_file);

// The include names of a file, lower case, sorted without case and without
// repeats, joined with commas; empty when the file does not exist.
QString ScanIncludeNames(const QString& file);
QStringList include_name_list(const QString& file);

// The file folder/name: the name as written, else an entry of that folder
// whose name equals the last part of name without regard to case; empty
// when there is none.
QString find_in_folder(const QString& folder, const QString& name);

// Appends one entry per include name of the file: the full path of the file
// the compiler opens for it when run in compile_folder, else the bare
// (lower-case) name. Gives the new count.
int ResolveIncludes(const QString& file, const QString& compile_folder, const QStringList& libraries,
                    QStringList& output);
// The same with the file's own folder as the compile folder.
int ResolveIncludes(const QString& file, const QStringList& libraries, QStringList& output);

// The main file and every file it includes directly or indirectly, as the
// compiler run in the main file's folder opens them, each file expanded once,
// as one sorted list without repeats. A file reached under two names (through
// a link) is listed under the first one only. Names found nowhere stay in the
// list as bare (lower-case) names.
QStringList CollectIncludeClosure(const QString& main_file, const QStringList& libraries);
// The entries of a closure that are bare names, not files.
QStringList unresolved_includes(const QStringList& closure);

// Full path of the include, or empty when it is found nowhere. The name gets
// ".jal" when it holds no "."; folders in it ("/" or "\") are dropped.
QString GetFullJALFilename(const QStringList& libraries, const QString& reference_file, const QString& name);
