#pragma once
// A window of the program's by its objectName, top-level or inside another.
#include <QApplication>
#include <QWidget>

namespace test_support {

template <class T = QWidget>
T* find_window(const char* name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (T* w = top->objectName() == name ? qobject_cast<T*>(top) : top->findChild<T*>(name)) return w;
  return nullptr;
}

}  // namespace test_support
