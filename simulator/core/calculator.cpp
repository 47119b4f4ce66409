#include "calculator.h"

#include "base/ini.h"
#include "base/numbers.h"

#include <muParser.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <random>
#include <stdexcept>

namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 g{std::random_device{}()};
  return g;
}
double random01() { return std::uniform_real_distribution<double>(0, 1)(generator()); }

double f_mod(double a, double b) { return std::fmod(a, b); }
double f_div(double a, double b) { return std::trunc(a / b); }
double f_sqr(double x) { return x * x; }
double f_power(double x, double y) { return std::pow(x, y); }
double f_intpower(double x, double n) { return std::pow(x, std::trunc(n)); }
double f_ln(double x) { return std::log(x); }
double f_log10(double x) { return std::log10(x); }
double f_log2(double x) { return std::log2(x); }
double f_logn(double base, double x) { return std::log(x) / std::log(base); }
double f_cot(double x) { return 1 / std::tan(x); }
double f_arctan(double x) { return std::atan(x); }
double f_arg(double x, double y) { return std::atan2(y, x); }
double f_rnd(double x) { return random01() * x; }
double f_random(double x) { return std::floor(random01() * x); }
double f_heav(double x) { return x >= 0 ? 1 : 0; }
double f_sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
double f_zero(double x) { return x == 0 ? 1 : 0; }
double f_ph(double x) {
  const double two_pi = 2 * M_PI;
  return x - two_pi * std::floor(x / two_pi);
}
double f_max(double a, double b) { return a > b ? a : b; }
double f_min(double a, double b) { return a < b ? a : b; }
double f_trunc(double x) { return std::trunc(x); }
double f_abs(double x) { return std::fabs(x); }
double f_sin(double x) { return std::sin(x); }
double f_cos(double x) { return std::cos(x); }
double f_tan(double x) { return std::tan(x); }
double f_sinh(double x) { return std::sinh(x); }
double f_cosh(double x) { return std::cosh(x); }
double f_exp(double x) { return std::exp(x); }
double f_sqrt(double x) { return std::sqrt(x); }
double f_ceil(double x) { return std::ceil(x); }
double f_floor(double x) { return std::floor(x); }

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

struct Texpression_parser::Timpl {
  mu::Parser parser;
};

Texpression_parser::Texpression_parser() : impl_(std::make_unique<Timpl>()) {
  mu::Parser& p = impl_->parser;
  p.ClearFun();
  p.ClearConst();
  p.DefineVar("A", &A);
  p.DefineVar("B", &B);
  p.DefineVar("C", &C);
  p.DefineVar("D", &D);
  p.DefineVar("E", &E);
  p.DefineVar("T", &T);
  p.DefineVar("X", &X);
  p.DefineVar("Y", &Y);
  p.DefineVar("I", &I);
  p.DefineConst("PI", M_PI);
  p.DefineOprt("MOD", f_mod, mu::prMUL_DIV);
  p.DefineOprt("DIV", f_div, mu::prMUL_DIV);
  struct {
    const char* name;
    double (*f)(double);
  } one[] = {{"SQRT", f_sqrt},     {"SQR", f_sqr},   {"EXP", f_exp},   {"LN", f_ln},       {"LOG10", f_log10},
             {"LOG2", f_log2},     {"SIN", f_sin},   {"COS", f_cos},   {"TAN", f_tan},     {"COT", f_cot},
             {"ARCTAN", f_arctan}, {"SINH", f_sinh}, {"COSH", f_cosh}, {"HEAV", f_heav},   {"SIGN", f_sign},
             {"ZERO", f_zero},     {"PH", f_ph},     {"CEIL", f_ceil}, {"FLOOR", f_floor}, {"ABS", f_abs},
             {"TRUNC", f_trunc},   {"INT", f_trunc}};
  for (const auto& f : one) p.DefineFun(f.name, f.f);
  p.DefineFun("RND", f_rnd, false);
  p.DefineFun("RANDOM", f_random, false);
  struct {
    const char* name;
    double (*f)(double, double);
  } two[] = {{"POWER", f_power}, {"INTPOWER", f_intpower}, {"LOGN", f_logn},
             {"ARG", f_arg},     {"MAX", f_max},           {"MIN", f_min}};
  for (const auto& f : two) p.DefineFun(f.name, f.f);
}

Texpression_parser::~Texpression_parser() = default;

double Texpression_parser::evaluate(const std::string& expression) {
  try {
    impl_->parser.SetExpr(expression);
    return impl_->parser.Eval();
  } catch (const mu::Parser::exception_type& e) {
    throw std::runtime_error(e.GetMsg());
  }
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
