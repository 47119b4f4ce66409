#pragma once
// Small text helpers of the PIC engine: upper-case hex digits, lower case.

#include <cstdint>
#include <string>
#include <string_view>

// `value` as `digits` upper-case hex digits (more when it needs more).
inline std::string hex_digits(uint32_t value, int digits) {
  static const char hex[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), hex[value & 0xF]);
    value >>= 4;
  } while (value);
  if (int(s.size()) < digits) s.insert(0, size_t(digits - int(s.size())), '0');
  return s;
}

inline std::string lower_text(std::string_view text) {
  std::string s(text);
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return s;
}

inline std::string trim_text(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (unsigned char)text[b] <= ' ') ++b;
  while (e > b && (unsigned char)text[e - 1] <= ' ') --e;
  return std::string(text.substr(b, e - b));
}
