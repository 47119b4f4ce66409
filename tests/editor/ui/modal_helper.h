#pragma once
// Acting on a modal window once it is shown: a timer looks for it while the
// code under test waits in the window's own event loop.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs act on the first shown modal window of type W, within timeout_ms.
template <class W>
void when_modal(std::function<void(W*)> act, int timeout_ms = 20000) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act, timeout_ms] {
    W* w = qobject_cast<W*>(QApplication::activeModalWidget());
    if (!w && clock->elapsed() < timeout_ms) return;
    timer->stop();
    timer->deleteLater();
    delete clock;
    if (w) act(w);
  });
  timer->start(20);
}
