#include "device_text.h"
#include "float_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {
// Switches LC_NUMERIC to a decimal-comma locale where one is installed and
// back at the end of the scope.
class Comma_locale {
public:
  Comma_locale() : before_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
      if (std::setlocale(LC_NUMERIC, name)) break;
  }
  ~Comma_locale() { std::setlocale(LC_NUMERIC, before_.c_str()); }

private:
  std::string before_;
};

TEST(Device_text, RealsKeepThePointAndTheShortExponent) {
  const Comma_locale comma;
  const struct {
    double v;
    const char* text;
  } cases[] = {{0.25, "0.25"}, {7.5, "7.5"},   {1000, "1000"},      {-0.4, "-0.4"},
               {1e-5, "1E-5"}, {1e20, "1E20"}, {1.25e17, "1.25E17"}};
  for (const auto& c : cases) {
    EXPECT_EQ(format_real(c.v), c.text);
    EXPECT_DOUBLE_EQ(parse_real(c.text, -1), c.v) << c.text;
  }
  EXPECT_EQ(format_real(123456789012345678.0), "1.23456789012346E17");  // 15 digits
  char small[4];
  EXPECT_EQ(format_real_to(small, sizeof small, 0.125), 0);  // does not fit: empty, terminated
  EXPECT_EQ(small[0], '\0');
  EXPECT_EQ(parse_real("0,5", -1), -1);
}

TEST(Float_text, KeepsThePointUnderACommaLocale) {
  const Comma_locale comma;
  EXPECT_EQ(float_to_text(7.5), "7.5");
  EXPECT_EQ(float_to_text(1000), "1000");
  EXPECT_EQ(str_to_float_def(float_to_text(0.125), -1), 0.125);
}

TEST(Device_text, HexBytes) {
  EXPECT_EQ(hex2(0), "00");
  EXPECT_EQ(hex2(0xE8), "E8");
  EXPECT_EQ(hex2(0x1A5), "A5");  // the low byte only
}
}  // namespace
