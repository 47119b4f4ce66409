// Full plug-in devices bring their own window. The library gets the
// application and the main window's MDI area as opaque handles; a library
// built with the same Qt may add its own sub-window there, any other draws
// nothing. Selecting the device's tab calls the library's focus export.

#include "device_forms.h"
#include "plugin_full.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

namespace {
void* main_window_area() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w))
      if (auto* area = main->findChild<QMdiArea*>()) return area;
  return nullptr;
}

const bool handles_given = [] {
  plugin_application_handle = [] { return static_cast<void*>(qApp); };
  plugin_main_window_handle = main_window_area;
  return true;
}();

const Tdevice_form_registration registration([](Tdevice& device) {
  auto* d = dynamic_cast<TTest_DLL_device*>(&device);
  if (d) d->focus();
  return d != nullptr;
});
}  // namespace
