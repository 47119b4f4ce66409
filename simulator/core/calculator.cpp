#include "calculator.h"

#include "base/ini.h"
#include "base/numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// Blanks go, except one between two letters: it parts a name from a word
// operator ("A MOD B"), which would otherwise read as one unknown name.
std::string without_blanks(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != ' ' && s[i] != '\t') {
      r += s[i];
      continue;
    }
    size_t j = i;
    while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
    if (!r.empty() && j < s.size() && is_letter(r.back()) && is_letter(s[j])) r += ' ';
    i = j - 1;
  }
  return r;
}
// Numbers are read and written with "." whatever the program's locale: the
// parser reads them so, and "calculator.txt" keeps them.
double real_of(const std::string& text, double def) {
  std::string t = trim(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return def;
  double v = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
  return error == std::errc() && end == t.data() + t.size() && std::isfinite(v) ? v : def;
}
bool is_result(const std::string& line) { return !line.empty() && line[0] == '_'; }

}  // namespace

namespace {
Texpression_engine_maker engine_maker = nullptr;
}  // namespace

void set_expression_engine_maker(Texpression_engine_maker maker) { engine_maker = maker; }
Texpression_engine_maker expression_engine_maker() { return engine_maker; }

Texpression_parser::Texpression_parser() = default;
Texpression_parser::~Texpression_parser() = default;

double Texpression_parser::evaluate(const std::string& expression) {
  if (!engine_) {
    std::string problem = "no expression evaluator";
    double* const variables[] = {&A, &B, &C, &D, &E, &T, &X, &Y, &I};
    if (engine_maker) engine_.reset(engine_maker(variables, &problem));
    if (!engine_) throw std::runtime_error(problem);
  }
  return engine_->evaluate(expression);
}

std::string format_value(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  char text[40];
  const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15);
  std::string s(text, written.ptr);
  const size_t e = s.find('e');
  if (e == std::string::npos) return s;
  // Exponent as "E20" / "E-5".
  std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
  std::string sign;
  if (exponent[0] == '-' || exponent[0] == '+') {
    if (exponent[0] == '-') sign = "-";
    exponent.erase(0, 1);
  }
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  return mantissa + "E" + sign + exponent;
}

std::string Tcalculator::x4() const {
  const int64_t x = base::parse_integer(trim(edits[edit_x])).value_or(0);
  return std::to_string(x / 4);
}

void Tcalculator::read_variables() {
  parser_.A = real_of(edits[edit_a], 0);
  parser_.B = real_of(edits[edit_b], 0);
  parser_.C = real_of(edits[edit_c], 0);
  parser_.D = real_of(edits[edit_d], 0);
  parser_.E = real_of(edits[edit_e], 0);
  parser_.T = real_of(edits[edit_f], 0);
  parser_.X = real_of(edits[edit_x], 0);
  parser_.Y = real_of(x4(), 0);
}

void Tcalculator::evaluate_line(size_t i) {
  if (i >= lines.size()) return;
  const size_t eq = lines[i].find('=');
  if (eq == std::string::npos) return;
  read_variables();
  const std::string text = upper(trim(lines[i].substr(0, eq)));
  if (text.find("LOOP") != std::string::npos) {
    while (i + 1 < lines.size() && is_result(lines[i + 1])) lines.erase(lines.begin() + long(i + 1));
    const double start = real_of(edits[loop_start], 1);
    const double finish = real_of(edits[loop_finish], start + 10);
    const double increment = real_of(edits[loop_increment], 1);
    if (increment == 0) return;
    std::string expr = text.size() > 4 ? trim(text.substr(4)) : std::string();
    expr = expr.size() >= 2 ? trim(expr.substr(1, expr.size() - 2)) : std::string();
    expr = without_blanks(expr);
    const double steps = std::nearbyint((finish - start) / increment);
    const int64_t n = steps > 100 ? 100 : steps < 0 ? 0 : int64_t(steps);
    std::vector<std::string> results;
    for (int64_t k = 0; k < n; ++k) {
      parser_.I = start + increment * double(k);
      results.push_back("_" + std::to_string(k + 1) + "   " + format_value(parser_.evaluate(expr)));
    }
    lines.insert(lines.begin() + long(i + 1), results.begin(), results.end());
    return;
  }
  const double v = parser_.evaluate(without_blanks(text));
  lines[i] = text + "=" + format_value(v);
}

void Tcalculator::remove_result_lines() { std::erase_if(lines, is_result); }

void Tcalculator::recalc() {
  remove_result_lines();
  for (size_t i = 0; i < lines.size(); ++i) evaluate_line(i);
}

std::string Tcalculator::load(const std::string& path) {
  lines.clear();
  const auto text = base::read_file(path);
  if (!text) return {};
  std::vector<std::string> all;
  size_t start = 0;
  while (start < text->size()) {
    size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    all.push_back(std::move(line));
    start = end + 1;
  }
  for (size_t k = 0; k < edits.size() && k < all.size(); ++k) edits[k] = all[k];
  if (all.size() > edits.size()) lines.assign(all.begin() + long(edits.size()), all.end());
  try {
    recalc();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

void Tcalculator::save(const std::string& path) {
  remove_result_lines();
  std::string text;
  for (const std::string& e : edits) text += e + "\n";
  for (const std::string& l : lines) text += l + "\n";
  base::write_file_atomic(path, text);
}
