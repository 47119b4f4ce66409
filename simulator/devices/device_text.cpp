#include "device_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

double parse_real(std::string_view text, double def) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return def;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return def;
  return v;
}

std::string format_real(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15G", v);
  std::string s = buf;
  const size_t e = s.find('E');
  if (e == std::string::npos) return s;
  // Exponent without "+" and leading zeros.
  std::string mantissa = s.substr(0, e), exp = s.substr(e + 1);
  bool negative = !exp.empty() && exp[0] == '-';
  if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) exp.erase(0, 1);
  while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
  return mantissa + "E" + (negative ? "-" : "") + exp;
}

std::string without_commas(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ',') s += c;
  return s;
}

std::string padded(std::string_view text, size_t n) {
  std::string s(text);
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

std::string hex2(int v) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(v >> 4) & 15], digits[v & 15]};
}
