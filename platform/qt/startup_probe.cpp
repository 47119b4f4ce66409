#include "qt/startup_probe.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pqt {

namespace {

long long clock_ns(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

class Tpaint_watch : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The report waits until the whole paint pass has been done.
    if (event->type() == QEvent::Paint && !reported_) {
      reported_ = true;
      QTimer::singleShot(0, [] {
        std::printf("startup-probe cpu_ns=%lld monotonic_ns=%lld\n", clock_ns(CLOCK_PROCESS_CPUTIME_ID),
                    clock_ns(CLOCK_MONOTONIC));
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

private:
  bool reported_ = false;
};

}  // namespace

void report_startup_at_next_paint(QWidget& window, const char* variable) {
  if (qEnvironmentVariableIsEmpty(variable)) return;
  window.installEventFilter(new Tpaint_watch(&window));
  window.update();
}

}  // namespace pqt
