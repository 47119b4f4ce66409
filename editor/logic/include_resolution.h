#pragma once
// Include files found the way the compiler finds them: the including file's
// folder first, then the library folders of the setting "deLibPath_Text"
// (section "Compiler"), in order. JAL names ignore letter case and Linux file
// names do not: in each folder the name as written is tried first, then a
// file whose name differs from it only in case.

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

// Appends one entry per include name of the file: the full path where
// folder/name.jal exists in the file's folder or a library folder, else the
// bare name in lower case. Gives the new count.
int ResolveIncludes(const QString& file, const QStringList& libraries, QStringList& output);

// The main file and every file it includes directly or indirectly, each file
// expanded once, as one sorted list without repeats. A file reached under
// two names (through a link) is listed under the first one only. Names found
// nowhere stay in the list as bare (lower-case) names.
QStringList CollectIncludeClosure(const QString& main_file, const QStringList& libraries);
// The entries of a closure that are bare names, not files.
QStringList unresolved_includes(const QStringList& closure);

// Full path of the include, or empty when it is found nowhere. The name gets
// ".jal" when it holds no "."; folders in it ("/" or "\") are dropped.
QString GetFullJALFilename(const QStringList& libraries, const QString& reference_file, const QString& name);
