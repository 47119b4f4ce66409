#pragma once
// Finding an include file the way the compiler does: the reference file's
// folder first, then the library folders of the settings.

#include <QString>
#include <QStringList>

// "deLibPath_Text" of "Compiler": the folders separated by ";", quotes
// removed, each with a trailing "/".
QStringList GetLibraryPaths(const QString& settings_file);
// Full path of the include, or empty when it is found nowhere.
QString GetFullJALFilename(const QString& settings_file, const QString& reference_file, const QString& name);
