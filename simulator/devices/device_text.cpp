#include "device_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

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

int format_real_to(char* buf, int size, double v) {
  // Not printf: under a locale with a decimal comma it would write "0,5",
  // which a parameter list then loses to its comma rule.
  if (size <= 1) {
    if (size == 1) *buf = '\0';
    return 0;
  }
  const auto [last, ec] = std::to_chars(buf, buf + size - 1, v, std::chars_format::general, 15);
  if (ec != std::errc()) {
    *buf = '\0';
    return 0;
  }
  *last = '\0';
  const int n = int(last - buf);
  char* e = static_cast<char*>(std::memchr(buf, 'e', size_t(n)));
  if (!e) return n;
  *e = 'E';
  // Exponent without "+" and leading zeros.
  char* in = e + 1;
  char* out = e + 1;
  if (*in == '-') *out++ = *in++;
  else if (*in == '+') ++in;
  while (*in == '0' && in[1] != '\0') ++in;
  while (*in) *out++ = *in++;
  *out = '\0';
  return int(out - buf);
}

std::string format_real(double v) {
  char buf[40];
  const int n = format_real_to(buf, sizeof buf, v);
  return std::string(buf, n);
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
