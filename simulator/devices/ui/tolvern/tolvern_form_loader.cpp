/*
 * Makes the window of a Tolvern device through a function looked up by name in a separate module,
 * and registers that route as a maker during static initialisation.
 */
#include "tolvern_form_loader.h"

#include "dev_rs232_tolvern.h"
#include "device_forms.h"
#include "host.h"
#include "qt/program_module.h"

QWidget* tolvern_form_from_module(const QString& file, Tdevice& device, QMdiArea& area) {
  // Other devices never load the module.
  if (!dynamic_cast<Tdevice_RS232_tolvern*>(&device)) return nullptr;
  using Tmake = QWidget* (*)(Tdevice & device, QMdiArea & area);
  QString why;
  // The name must equal that of the extern "C" function, and Tmake its signature, which the symbol
  // does not carry.
  const auto make = pqt::module_function_once<Tmake>(file, "benchora_tolvern_form", &why);
  if (!make) {
    if (!why.isEmpty())
      host().show_message("The Tolvern Serial Device's window module could not be loaded: " + why.toStdString());
    return nullptr;
  }
  return make(device, area);
}

namespace {
const Tdevice_form_registration registration([](Tdevice& device, QMdiArea& area) {
  return tolvern_form_from_module(TERMINAL_MODULE, device, area);
});
}  // namespace
