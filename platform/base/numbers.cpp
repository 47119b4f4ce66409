#include "numbers.h"

#include <cmath>
#include <limits>

namespace base {

int64_t round_half_even(double v) {
  if (!std::isfinite(v)) throw Toverflow("not a finite number");
  double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) throw Toverflow("integer overflow");
  return static_cast<int64_t>(r);
}

int32_t round_half_even_32(double v) { return checked_cast<int32_t>(round_half_even(v)); }

std::optional<int64_t> parse_integer(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  s = s.substr(b, e - b);
  if (s.empty()) return std::nullopt;
  bool neg = false;
  if (s[0] == '-' || s[0] == '+') {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  unsigned __int128 acc = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    acc = acc * base + d;
    if (acc > (unsigned __int128)1 << 64) return std::nullopt;
  }
  if (base == 16 && !neg && acc <= std::numeric_limits<uint64_t>::max())
    return static_cast<int64_t>(static_cast<uint64_t>(acc));  // $FFFF... wraps as Windows does
  if (neg) {
    if (acc > (unsigned __int128)1 << 63) return std::nullopt;
    return static_cast<int64_t>(-(__int128)acc);
  }
  if (acc > (unsigned __int128)std::numeric_limits<int64_t>::max()) return std::nullopt;
  return static_cast<int64_t>(acc);
}

std::optional<int32_t> parse_integer_32(std::string_view text) {
  auto v = parse_integer(text);
  if (!v) return std::nullopt;
  std::string_view t = text;
  bool hex = t.find('$') != std::string_view::npos || t.find("0x") != std::string_view::npos ||
             t.find("0X") != std::string_view::npos;
  if (hex && *v >= 0 && *v <= 0xFFFFFFFFLL) return static_cast<int32_t>(static_cast<uint32_t>(*v));
  if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(*v);
}

int64_t str_to_int_def(std::string_view text, int64_t def) { return parse_integer(text).value_or(def); }
int32_t str_to_int32_def(std::string_view text, int32_t def) { return parse_integer_32(text).value_or(def); }

}  // namespace base
