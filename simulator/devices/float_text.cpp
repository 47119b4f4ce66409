#include "float_text.h"

#include <charconv>
#include <cmath>

std::optional<double> parse_float(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  if (b < e && text[b] == '+') ++b;
  if (b == e) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, v, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + e || !std::isfinite(v)) return std::nullopt;
  return v;
}

double str_to_float_def(std::string_view text, double def) { return parse_float(text).value_or(def); }

std::string float_to_text(double v) {
  // Not printf: a program under a locale with a decimal comma would write
  // "0,5", which the parameter list then loses to its comma rule.
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}
