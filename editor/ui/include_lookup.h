#pragma once
// Include lookup against the library folders of a settings file.

#include "logic/include_resolution.h"

// Full path of the include, or empty when it is found nowhere.
inline QString GetFullJALFilename(const QString& settings_file, const QString& reference_file, const QString& name) {
  return GetFullJALFilename(library_paths_of(settings_file), reference_file, name);
}
