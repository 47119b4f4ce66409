// The yardstick of scripts/bench-startup: a minimal Qt window, one label in
// it, reporting through the same start-up probe as the two programs.

#include "qt/startup_probe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window(QStringLiteral("Hello"));
  window.setWindowTitle(QStringLiteral("Minimal window"));
  window.resize(640, 480);
  window.show();
  pqt::report_startup_at_next_paint(window, "MINIMAL_WINDOW_STARTUP_PROBE");
  return app.exec();
}
