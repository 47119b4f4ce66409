#pragma once
// For measuring start-up: when the environment variable names a value, the
// next time `window` has been painted the program prints its CPU time and the
// monotonic clock on stdout,
//     startup-probe cpu_ns=N monotonic_ns=M
// and ends at once, writing nothing. scripts/bench-startup compares the
// programs with a minimal window this way. Without the variable it does
// nothing.

class QWidget;

namespace pqt {

void report_startup_at_next_paint(QWidget& window, const char* variable);

}  // namespace pqt
