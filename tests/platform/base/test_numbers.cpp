#include "base/colour.h"
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Numbers, RoundHalvesToEven) {
  struct {
    double in;
    int64_t out;
  } cases[] = {{0.5, 0},
               {1.5, 2},
               {2.5, 2},
               {-0.5, 0},
               {-1.5, -2},
               {-2.5, -2},
               {2.4999, 2},
               {2.5001, 3},
               {1234.5, 1234},
               {100000 / 10000.0, 10},
               {20000000 / 1000.0, 20000}};
  for (auto& c : cases) EXPECT_EQ(base::round_half_even(c.in), c.out) << c.in;
  EXPECT_THROW(base::round_half_even(1e30), base::Toverflow);
  EXPECT_THROW(base::round_half_even_32(3e9), base::Toverflow);
}

TEST(Numbers, ParseIntegerTexts) {
  struct {
    const char* in;
    std::optional<int64_t> out;
  } cases[] = {{"12", 12},
               {"  -7 ", -7},
               {"+3", 3},
               {"$1F", 31},
               {"$ff", 255},
               {"0x10", 16},
               {"", std::nullopt},
               {" ", std::nullopt},
               {"12a", std::nullopt},
               {"1 2", std::nullopt},
               {"$", std::nullopt},
               {"1.5", std::nullopt},
               {"abc", std::nullopt},
               {"99999999999999999999", std::nullopt},
               {"-9223372036854775808", INT64_MIN}};
  for (auto& c : cases) EXPECT_EQ(base::parse_integer(c.in), c.out) << c.in;
  EXPECT_EQ(base::parse_integer_32("$FFFFFFFF"), -1);
  EXPECT_EQ(base::parse_integer_32("4294967295"), std::nullopt);
  EXPECT_EQ(base::str_to_int32_def("x", 100), 100);
}

TEST(Numbers, CheckedArithmeticThrowsOnOverflow) {
  EXPECT_EQ(base::checked_add<int32_t>(2, 3), 5);
  EXPECT_THROW(base::checked_add<int32_t>(INT32_MAX, 1), base::Toverflow);
  EXPECT_THROW(base::checked_sub<int32_t>(INT32_MIN, 1), base::Toverflow);
  EXPECT_THROW(base::checked_mul<int32_t>(65536, 65536), base::Toverflow);
  EXPECT_THROW((base::checked_cast<uint8_t, int>(256)), base::Toverflow);
  EXPECT_EQ((base::checked_cast<uint8_t, int>(255)), 255);
}

TEST(Colours, RedInTheLowByte) {
  EXPECT_EQ(base::rgb_of(0x0000FF), (base::Trgb{255, 0, 0}));
  EXPECT_EQ(base::rgb_of(0xFF0000), (base::Trgb{0, 0, 255}));
  EXPECT_EQ(base::colour_of(1, 2, 3), 0x030201);
}
