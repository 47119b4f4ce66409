#pragma once
// The scratch-pad calculator: expression lines ending in "=" get their value
// appended, LOOP lines a table of values of the loop parameter I; the ten
// variable edits and the lines live in "calculator.txt".

#include <array>
#include <memory>
#include <string>
#include <vector>

// What evaluates the expressions: made for the parser's nine variables
// (A, B, C, D, E, T, X, Y, I in that order); an expression it cannot read
// throws std::runtime_error with the reason.
class Iexpression_engine {
public:
  virtual ~Iexpression_engine() = default;
  virtual double evaluate(const std::string& expression) = 0;
};
// Makes the engine, or null with the reason in `problem`. The muparser one
// (expression_muparser.cpp) installs itself where it is linked in; the
// windowed program installs one that loads it from a module.
using Texpression_engine_maker = Iexpression_engine* (*)(double* const* variables, std::string* problem);
void set_expression_engine_maker(Texpression_engine_maker maker);
Texpression_engine_maker expression_engine_maker();

// Evaluates expressions with the variables A..E, T, X, Y and I; an
// expression it cannot read, or no engine to read it, throws
// std::runtime_error with the reason.
class Texpression_parser {
public:
  Texpression_parser();
  ~Texpression_parser();
  double A = 0, B = 0, C = 0, D = 0, E = 0, T = 0, X = 0, Y = 0, I = 0;
  double evaluate(const std::string& expression);

private:
  // Made at the first evaluation.
  std::unique_ptr<Iexpression_engine> engine_;
};

// Shortest decimal form with up to 15 significant digits ("3", "0.1", "1E20").
std::string format_value(double v);

class Tcalculator {
public:
  enum : size_t { edit_a, edit_b, edit_c, edit_d, edit_e, edit_f, edit_x, loop_start, loop_finish, loop_increment };
  // The ten edits in file order, designed values first.
  std::array<std::string, 10> edits{"0", "0", "0", "0", "0", "0", "20000000", "0", "5", "1"};
  std::vector<std::string> lines;

  // The read-only Xtal/4 edit: X as an integer (0 when it is none) div 4.
  std::string x4() const;

  // Evaluates line i (nothing when it holds no "="); throws on a parser
  // error, the line then keeps its text.
  void evaluate_line(size_t i);
  // Removes every result line, reads the variables and evaluates each line.
  void recalc();
  void remove_result_lines();

  // Loads "calculator.txt": the first ten lines go to the edits (missing
  // ones keep their designed values), the rest are the lines. A missing
  // file leaves no lines. Then recalculates (errors are returned, not thrown).
  std::string load(const std::string& path);
  // Result lines are dropped; throws std::runtime_error when it cannot write.
  void save(const std::string& path);

private:
  void read_variables();
  Texpression_parser parser_;
};
