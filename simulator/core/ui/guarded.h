#pragma once
// Exceptions never cross Qt's event dispatch: a slot's work runs through
// this, and what escapes is reported through the host.

#include "host.h"

#include <exception>
#include <functional>

inline void run_guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    host().show_message(e.what());
  } catch (...) {
    host().show_message("Unexpected error");
  }
}
