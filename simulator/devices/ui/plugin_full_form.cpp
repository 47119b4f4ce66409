#include "plugin_full_form.h"

#include "device_forms.h"
#include "dll_errors_window.h"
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
}  // namespace

void register_plugin_full_form() {
  install_dll_errors_window();
  plugin_application_handle = [] { return static_cast<void*>(qApp); };
  plugin_main_window_handle = main_window_area;
  register_device_focus(1001, 1999, [](Tdevice& device) {
    if (auto* d = dynamic_cast<TTest_DLL_device*>(&device)) d->focus();
  });
}
