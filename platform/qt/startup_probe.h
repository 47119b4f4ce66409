#pragma once
// Start-up helpers.
//
// after_first_paint: runs `then` once, from the event loop, right after the
// first time `window` has been painted (the whole paint pass done), so that
// work the first picture does not need can wait until the window shows.
//
// report_startup_at_next_paint, for measuring start-up: when the environment
// variable names a value, the next time `window` has been painted the program
// prints its CPU time and the monotonic clock on stdout,
//     startup-probe cpu_ns=N monotonic_ns=M
// and ends at once, writing nothing. scripts/bench-startup compares the
// programs with a minimal window this way. Without the variable it does
// nothing.

#include <functional>

class QWidget;

namespace pqt {

void after_first_paint(QWidget& window, std::function<void()> then);

void report_startup_at_next_paint(QWidget& window, const char* variable);

}  // namespace pqt
