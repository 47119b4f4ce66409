#include "pic_crystal.h"

#include "base/numbers.h"

#include <cmath>
#include <cstdlib>

Tcrystal read_crystal(const std::string& text) {
  Tcrystal c;
  if (const auto v = base::parse_integer(text)) {
    if (*v <= 0) c = {4, "is not above 0 Hz"};
    else if (*v > int64_t(UINT32_MAX)) c.problem = "is above 4294967295 Hz";
    else c.hz = uint32_t(*v);
    return c;
  }
  // Not a whole number: say what it is instead.
  char* end = nullptr;
  const double real = std::strtod(text.c_str(), &end);
  const bool number = end != text.c_str() &&
                      text.find_first_not_of(" \t", size_t(end - text.c_str())) == std::string::npos;
  if (text.find_first_not_of(" \t") == std::string::npos) c.problem = "is empty";
  else if (!number || std::isnan(real)) c.problem = "is not a number";
  else if (real <= 0) c = {4, "is not above 0 Hz"};
  else if (std::isinf(real) || real > double(UINT32_MAX)) c.problem = "is above 4294967295 Hz";
  else c.problem = "is not a whole number of Hz";
  return c;
}

std::string crystal_message(const std::string& chip, const std::string& circuit_file, const std::string& text,
                            const Tcrystal& crystal) {
  std::string m = "The crystal \"" + text + "\" of " + chip;
  if (!circuit_file.empty()) m += " in \"" + circuit_file + "\"";
  return m + " " + crystal.problem + "; the chip runs at " + std::to_string(crystal.hz) +
         " Hz until the crystal box holds a frequency from 1 to 4294967295 Hz.";
}

std::string crystal_item(const std::string& text, uint32_t instruction_frequency) {
  if (read_crystal(text).problem.empty()) return std::to_string(uint64_t(instruction_frequency) * 4);
  std::string kept;
  for (const char ch : text)
    if (ch != ',') kept += ch;
  return kept;
}
