#pragma once
// The device catalogue "devices.ini": a tree of device names for the project
// manager, catalogue names to type numbers ("TypeDefinitions") and plug-in
// type numbers to library names ("DLL files"). Read only.

#include "base/ini.h"

#include <cstdint>
#include <string>
#include <vector>

struct Tcatalogue_node {
  std::string name;
  std::vector<Tcatalogue_node> children;
};

struct Tdevice_catalogue {
  Tcatalogue_node root{"Available Devices", {}};
  // The lines of "TypeDefinitions" as name and value, in file order.
  std::vector<std::pair<std::string, std::string>> type_definitions;
  // Type number of a catalogue name (compared without case); 0 when the name
  // has no line or its value is no number.
  int32_t type_of(const std::string& name) const;
  // Library name of a plug-in type from "DLL files"; "" when none.
  std::string library_of(int32_t type) const;

  base::Tini_document doc;
  // What the user is told once about the file ("" when all is well): the
  // sections that name themselves or an ancestor, or why it was not read.
  std::string problem;
};

// Reads the tree from section "main" down. A section that names itself or
// one of its ancestors is not read again (the entry is a leaf there), so a
// looping file ends; `problem` names each such section once.
Tdevice_catalogue read_catalogue(const base::Tini_document& doc);
// From a file; a missing file gives the root alone and no definitions, an
// unreadable one the same with the reason in `problem`.
Tdevice_catalogue load_catalogue(const std::string& path);
