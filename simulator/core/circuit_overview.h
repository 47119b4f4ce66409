#pragma once
// The plain-text report of a circuit: its devices with their speed classes,
// the input connections, the unconnected inputs, the outputs on offer and
// every device's parameter list.

#include "circuit.h"

#include <string>
#include <vector>

std::vector<std::string> circuit_overview(const Tcircuit& circuit);
