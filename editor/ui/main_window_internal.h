#pragma once
// What the main window's source files share, for them alone: the settings
// section under the window's name and the messages of its commands.

#include "logic/main_window_rules.h"
#include "qt/message_box.h"

#include <QString>

#include <exception>

class QWidget;

namespace main_window_internal {

inline const QString& main_section() { return keys::frmSecMain; }

inline void tell(QWidget* parent, const QString& text) { pqt::show_information(parent, application_title(), text); }

// Commands and settings writes report their failure instead of letting it
// reach the event loop.
template <class F>
void reported(QWidget* parent, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    pqt::show_error(parent, application_title(), QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace main_window_internal
