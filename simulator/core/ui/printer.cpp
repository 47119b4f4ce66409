#include "printer.h"

#include "qt/program_module.h"

std::unique_ptr<Iprinter> make_printer(bool high_resolution, QString* problem) {
  using Tmake = Iprinter* (*)(bool);
  static QString why;
  static const Tmake make = pqt::module_function<Tmake>(PRINT_MODULE, "benchora_printer", &why);
  if (!make) {
    if (problem) *problem = "The print module could not be loaded: " + why;
    return nullptr;
  }
  return std::unique_ptr<Iprinter>(make(high_resolution));
}
