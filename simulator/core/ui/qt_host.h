#pragma once
// The engine's host in the Qt program: message boxes and questions, event
// processing for the tick loop, and the two status texts. With
// BENCHORA_NONINTERACTIVE set it prints "MESSAGE: " and the text on stderr
// and takes the default answer.

#include "host.h"

#include <QElapsedTimer>

#include <functional>
#include <string>
#include <vector>

class QUrl;
class QWidget;

class Tqt_host : public Ihost {
public:
  explicit Tqt_host(QWidget* parent) : parent_(parent) {}

  static bool noninteractive();
  // Every URL asked for; not interactive, they are only recorded (and
  // printed as "OPEN: " and the URL), never opened.
  static std::vector<std::string>& opened_urls();

  // What open_url hands to the desktop: a "file://" URL is a path, so that
  // "#", "?" and "%" in a file name stay part of the name.
  static QUrl url_to_open(const std::string& url);

  void show_message(const std::string& text) override;
  Tanswer ask(const std::string& text, bool with_cancel, Tanswer def) override;
  // The tick loop asks every 10000 ticks; the events (repaints, timers,
  // the user's clicks) are processed when events_interval_ms have passed
  // since the last time, so that a fast run does not wait on the display.
  void process_events() override;
  static constexpr int events_interval_ms = 50;
  // Nanoseconds spent so far processing events for the tick loop.
  qint64 events_ns() const { return events_ns_; }
  void show_frequency(const std::string& text) override;
  void show_elapsed(const std::string& text) override;
  void open_url(const std::string& url) override;
  // On stderr and in the crash report's file.
  void report_fault(const std::string& text) override;

  std::function<void(const std::string&)> on_frequency;
  std::function<void(const std::string&)> on_elapsed;

private:
  QWidget* parent_;
  QElapsedTimer since_events_;
  qint64 events_ns_ = 0;
};
