#include "command_line.h"

#include <cctype>
#include <ostream>

namespace base {

std::optional<int> answer_help_or_version(const std::vector<std::string>& args, const Tprogram_info& program,
                                          std::ostream& out) {
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      out << program.usage;
      return 0;
    }
    if (a == "--version") {
      out << program.name << ' ' << program.version << '\n';
      return 0;
    }
  }
  return std::nullopt;
}

std::optional<std::string> first_unknown_option(const std::vector<std::string>& args,
                                                const std::set<std::string>& known) {
  for (const std::string& a : args) {
    if (a == "--") break;
    const bool negative_number = a.size() > 1 && a[0] == '-' && std::isdigit(static_cast<unsigned char>(a[1]));
    if (a.size() > 1 && a[0] == '-' && !negative_number && !known.count(a)) return a;
  }
  return std::nullopt;
}

std::optional<int> answer_standard_options(const std::vector<std::string>& args, const Tprogram_info& program,
                                           std::ostream& out, std::ostream& err, const std::set<std::string>& known) {
  if (auto answered = answer_help_or_version(args, program, out)) return answered;
  const auto unknown = first_unknown_option(args, known);
  if (!unknown) return std::nullopt;
  report_usage_error(err, program.name, "unknown option \"" + *unknown + "\"");
  return exit_usage;
}

std::vector<std::string> operands(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  bool ended = false;
  for (const std::string& a : args) {
    if (a == "--" && !ended) {
      ended = true;
      continue;
    }
    rest.push_back(a);
  }
  return rest;
}

void report_usage_error(std::ostream& err, const std::string& name, const std::string& what) {
  err << name << ": " << what << " (" << name << " --help shows the usage)\n";
}

}  // namespace base
