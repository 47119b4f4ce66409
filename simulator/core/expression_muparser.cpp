// The calculator's expressions evaluated with muparser. Linked into the
// programs and tests that evaluate directly, and built as the module that
// the windowed program loads when its calculator first evaluates.

#include "calculator.h"

#include <muParser.h>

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

class Tmuparser_engine : public Iexpression_engine {
public:
  explicit Tmuparser_engine(double* const* variables) {
    mu::Parser& p = parser_;
    p.ClearFun();
    p.ClearConst();
    const char* const names[] = {"A", "B", "C", "D", "E", "T", "X", "Y", "I"};
    for (int i = 0; i < 9; ++i) p.DefineVar(names[i], variables[i]);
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

  double evaluate(const std::string& expression) override {
    try {
      parser_.SetExpr(expression);
      return parser_.Eval();
    } catch (const mu::Parser::exception_type& e) {
      throw std::runtime_error(e.GetMsg());
    }
  }

private:
  mu::Parser parser_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Iexpression_engine* benchora_expression_engine(
    double* const* variables, std::string*) {
  return new Tmuparser_engine(variables);
}

#ifndef BENCHORA_EXPRESSION_MODULE
namespace {
// Linked in: the calculator evaluates with it.
const bool installed = (set_expression_engine_maker(&benchora_expression_engine), true);
}  // namespace
#endif
