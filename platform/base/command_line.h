#pragma once
// The options every program answers the same way: --help and --version print
// to stdout and end with status 0 before any window opens; an option the
// program does not know ends it with one line on stderr and status 2.

#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace base {

struct Tprogram_info {
  std::string name;     // as typed: "benchora"
  std::string version;  // "0.8"
  std::string usage;    // whole text, ending in a line break
};

inline constexpr int exit_usage = 2;

// 0 after printing the usage or the version when asked for, else nothing.
std::optional<int> answer_help_or_version(const std::vector<std::string>& args, const Tprogram_info& program,
                                          std::ostream& out);

// The first argument before a "--" that starts with "-", is not a negative
// number and is not in `known`.
std::optional<std::string> first_unknown_option(const std::vector<std::string>& args,
                                                const std::set<std::string>& known = {});

// Both of the above: the exit status when the command line is answered here.
std::optional<int> answer_standard_options(const std::vector<std::string>& args, const Tprogram_info& program,
                                           std::ostream& out, std::ostream& err,
                                           const std::set<std::string>& known = {});

// The arguments without the "--" that ends the options.
std::vector<std::string> operands(const std::vector<std::string>& args);

// One line for a bad command line: "name: what (name --help shows the usage)".
void report_usage_error(std::ostream& err, const std::string& name, const std::string& what);

}  // namespace base
