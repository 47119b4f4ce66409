#pragma once
// The crystal box's text as the chip's clock. Only a whole number of hertz
// from 1 to 4294967295 can be used; anything else (0, a negative, NaN, inf,
// 1e30, "abc", nothing) is told to the user, the chip runs as it always did
// with such a text (4 Hz for 0 and below, else 20 MHz), and the text is kept
// as it was rather than replaced by that clock.

#include <cstdint>
#include <string>

inline constexpr uint32_t default_crystal_hz = 20000000;

struct Tcrystal {
  uint32_t hz = default_crystal_hz;  // what the chip runs at (its instruction clock is a quarter, at least 1 Hz)
  std::string problem;               // why the text cannot be used; "" when it can
};

Tcrystal read_crystal(const std::string& text);

// What the user is told about a text that cannot be used: the chip, the
// circuit file (when there is one), the value and what the chip runs at.
std::string crystal_message(const std::string& chip, const std::string& circuit_file, const std::string& text,
                            const Tcrystal& crystal);

// The crystal item of the circuit file: the frequency the chip runs at, or
// the text as it was when it cannot be used, so that a save does not turn a
// mistake into a value the user never gave.
std::string crystal_item(const std::string& text, uint32_t instruction_frequency);
