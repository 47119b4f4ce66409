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
  Tpaint_watch(QWidget& window, std::function<void()> then) : QObject(&window), then_(std::move(then)) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // Posted: the rest of the paint pass comes first. The window's later
      // events pass without this watch.
      QTimer::singleShot(0, parent(), std::move(then_));
      parent()->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

private:
  std::function<void()> then_;
};

}  // namespace

void after_first_paint(QWidget& window, std::function<void()> then) {
  window.installEventFilter(new Tpaint_watch(window, std::move(then)));
}

void report_startup_at_next_paint(QWidget& window, const char* variable) {
  if (qEnvironmentVariableIsEmpty(variable)) return;
  after_first_paint(window, [] {
    std::printf("startup-probe cpu_ns=%lld monotonic_ns=%lld\n", clock_ns(CLOCK_PROCESS_CPUTIME_ID),
                clock_ns(CLOCK_MONOTONIC));
    std::fflush(stdout);
    std::_Exit(0);
  });
  window.update();
}

}  // namespace pqt
