#pragma once
// Text rules of the device parameters and windows: real numbers as the
// windows read and write them, and text items freed of the list separator.

#include <string>
#include <string_view>

// The decimal real in `text` (blanks around it allowed), or `def` when the
// text is not a finite number.
double parse_real(std::string_view text, double def);
// Up to 15 significant digits in general format ("0.25", "1E-5", "1E20").
std::string format_real(double v);
// The same into `buf` (at least 32 bytes) without allocating; returns the length.
int format_real_to(char* buf, int size, double v);
// `text` padded with blanks to at least `n` characters.
std::string padded(std::string_view text, size_t n);
// Two upper-case hexadecimal digits of the low byte.
std::string hex2(int v);
