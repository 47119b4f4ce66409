#pragma once
// Real numbers typed into device settings and stored in parameter lists:
// "." as decimal separator, blanks around the number allowed.

#include <optional>
#include <string>
#include <string_view>

std::optional<double> parse_float(std::string_view text);
double str_to_float_def(std::string_view text, double def);
// Shortest general form with up to 15 significant digits ("7.5", "1000").
std::string float_to_text(double v);
