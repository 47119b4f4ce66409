#pragma once
// Number rules shared by both programs: rounding halves to even, the integer
// texts the settings and circuit files hold, and overflow-checked arithmetic.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

// Nearest integer, halves to the even neighbour. Throws std::overflow_error
// when the value does not fit (or is not a number).
int64_t round_half_even(double v);
int32_t round_half_even_32(double v);

// Decimal with optional sign, or "$" followed by hexadecimal digits (also
// "0x"); blanks around the number are allowed. Anything else: nullopt.
// Values outside the signed 64-bit range are not numbers.
std::optional<int64_t> parse_integer(std::string_view text);
// The same restricted to signed 32-bit; a hexadecimal value up to $FFFFFFFF
// wraps into the negative range as the Windows conversion does.
std::optional<int32_t> parse_integer_32(std::string_view text);
int64_t str_to_int_def(std::string_view text, int64_t def);
int32_t str_to_int32_def(std::string_view text, int32_t def);

struct Toverflow : std::overflow_error {
  using std::overflow_error::overflow_error;
};

template <typename T>
T checked_add(T a, T b) {
  T r;
  if (__builtin_add_overflow(a, b, &r)) throw Toverflow("integer overflow");
  return r;
}
template <typename T>
T checked_sub(T a, T b) {
  T r;
  if (__builtin_sub_overflow(a, b, &r)) throw Toverflow("integer overflow");
  return r;
}
template <typename T>
T checked_mul(T a, T b) {
  T r;
  if (__builtin_mul_overflow(a, b, &r)) throw Toverflow("integer overflow");
  return r;
}
// Narrowing that throws when the value does not fit.
template <typename To, typename From>
To checked_cast(From v) {
  To r;
  if (__builtin_add_overflow(v, From(0), &r)) throw Toverflow("integer overflow");
  return r;
}

}  // namespace base
