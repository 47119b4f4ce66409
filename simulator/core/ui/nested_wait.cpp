#include "nested_wait.h"

#include "sim_values.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace {
struct Tbusy {
  bool was_running = simulation_running;
  Tbusy() { simulation_running = true; }
  ~Tbusy() { simulation_running = was_running; }
};
}  // namespace

void wait_processing_events(int ms, const std::function<bool()>& done, QEventLoop::ProcessEventsFlags flags) {
  const Tbusy busy;
  // Wakes the loop often enough to see `done` and the deadline while no
  // other event comes.
  QTimer wake;
  wake.start(10);
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
}
