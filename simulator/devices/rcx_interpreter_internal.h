#pragma once
// What the byte-code files share (rcx_interpreter.cpp, rcx_sources.cpp,
// rcx_opcodes_*.cpp): listing text in hexadecimal, the LIST macro and the
// bound of the six-row source tables.

#include <cstdint>
#include <cstdio>
#include <string>

namespace rcx_interpreter {

inline std::string hex(int32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", digits, unsigned(v) & (digits >= 4 ? 0xFFFFu : 0xFFu));
  return b;
}

inline bool in_table(int32_t index) { return index >= 0 && index < 6; }

}  // namespace rcx_interpreter

// The listing text is built only while listing, so that a running brick
// allocates nothing per instruction.
#define LIST(text)                \
  do {                            \
    if (listing_mode) list(text); \
  } while (0)
