#pragma once
// The six windows created after the main window, in this order: project
// manager, preferences, scope, circuit overview, register number and
// calculator. The register-number dialog is still a plain window; all live
// until the program ends. The program makes them once the main window has
// been drawn (TForm_Benchora::make_startup_windows_when_drawn).

#include <QPointer>
#include <QWidget>

#include <vector>

class TForm_Benchora;

// Owns the windows; one that was docked into the main window goes with it.
struct Tstartup_windows {
  Tstartup_windows() = default;
  Tstartup_windows(Tstartup_windows&&) = default;
  Tstartup_windows& operator=(Tstartup_windows&& other) noexcept {
    std::swap(windows, other.windows);
    std::swap(project_manager, other.project_manager);
    return *this;
  }
  ~Tstartup_windows() {
    for (QPointer<QWidget>& w : windows) delete w.data();
  }
  std::vector<QPointer<QWidget>> windows;
  QWidget* project_manager = nullptr;
};

// Creates the six windows and hands the project manager to the main window.
Tstartup_windows create_startup_windows(TForm_Benchora& main_window);
