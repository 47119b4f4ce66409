// Benchora: the main window, then, once it shows, the six windows that live
// with it.

#include "msg_glob.h"
#include "program_life.h"
#include "qt/deferred_icons.h"
#include "base/command_line.h"
#include "sim_values.h"

#include <QApplication>

#include <clocale>
#include <iostream>

namespace {

const base::Tprogram_info program{"benchora", benchora_version,
                                  "usage: benchora [CIRCUIT.jss | PROGRAM.hex]\n"
                                  "Opens the simulator's main window on the circuit, or on the last one.\n"
                                  "A hex file opens the circuit of the same name beside it (\".jss\").\n"
                                  "  --help     print this text\n"
                                  "  --version  print the program's name and version\n"};

std::vector<std::string> to_strings(const QStringList& list) {
  std::vector<std::string> out;
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before Qt looks for a display, so that it works anywhere.
  if (auto answered = base::answer_help_or_version({argv + 1, argv + argc}, program, std::cout)) return *answered;
  QApplication app(argc, argv);
  pqt::defer_standard_icons();
  // Qt has taken its own options (-platform ...) out of the list by now.
  const std::vector<std::string> arguments = to_strings(app.arguments().mid(1));
  if (auto answered = base::answer_standard_options(arguments, program, std::cout, std::cerr)) return *answered;
  QStringList files;
  for (const std::string& a : base::operands(arguments)) files << QString::fromStdString(a);
  // Qt hands the user's locale to the C library; files and the engine write
  // and read numbers with a decimal point whatever the desktop's language.
  std::setlocale(LC_NUMERIC, "C");
  app.setApplicationName("Benchora");
  // The link message exists before any window.
  register_inter_program_message();
  return run_benchora(files);
}
