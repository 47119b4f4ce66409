#include "qt_host.h"

#include "qt/crash_report.h"
#include "qt/desktop_open.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

bool Tqt_host::noninteractive() { return std::getenv("BENCHORA_NONINTERACTIVE") != nullptr; }

void Tqt_host::show_message(const std::string& text) {
  if (noninteractive()) {
    std::fprintf(stderr, "MESSAGE: %s\n", text.c_str());
    return;
  }
  QMessageBox::warning(parent_, QCoreApplication::applicationName(), QString::fromStdString(text));
}

Tanswer Tqt_host::ask(const std::string& text, bool with_cancel, Tanswer def) {
  if (noninteractive()) {
    std::fprintf(stderr, "MESSAGE: %s\n", text.c_str());
    return def;
  }
  auto buttons = QMessageBox::Yes | QMessageBox::No;
  if (with_cancel) buttons |= QMessageBox::Cancel;
  const auto default_button = def == Tanswer::no       ? QMessageBox::No
                              : def == Tanswer::cancel ? QMessageBox::Cancel
                                                       : QMessageBox::Yes;
  switch (QMessageBox::question(parent_, QCoreApplication::applicationName(), QString::fromStdString(text), buttons,
                                default_button)) {
    case QMessageBox::Yes: return Tanswer::yes;
    case QMessageBox::No: return Tanswer::no;
    default: return Tanswer::cancel;
  }
}

void Tqt_host::process_events() {
  if (since_events_.isValid() && since_events_.elapsed() < events_interval_ms) return;
  QElapsedTimer spent;
  spent.start();
  QCoreApplication::processEvents();
  events_ns_ += spent.nsecsElapsed();
  since_events_.start();
}

void Tqt_host::show_frequency(const std::string& text) {
  if (on_frequency) on_frequency(text);
}

void Tqt_host::show_elapsed(const std::string& text) {
  if (on_elapsed) on_elapsed(text);
}

std::vector<std::string>& Tqt_host::opened_urls() {
  static std::vector<std::string> urls;
  return urls;
}

void Tqt_host::open_url(const std::string& url) {
  opened_urls().push_back(url);
  if (noninteractive()) {
    std::fprintf(stderr, "OPEN: %s\n", url.c_str());
    return;
  }
  // A page that cannot be shown (no browser) says so, naming it; the message
  // goes to the host of that moment, as the opener may end much later.
  const QUrl target = url_to_open(url);
  const QString shown = target.isLocalFile() ? target.toLocalFile() : target.toString();
  pqt::open_on_desktop(target, [shown](const QString& reason) {
    host().show_message(("\"" + shown + "\" could not be opened: " + reason + ".").toStdString());
  });
}

void Tqt_host::report_fault(const std::string& text) { pqt::report_caught_fault(QString::fromStdString(text)); }

QUrl Tqt_host::url_to_open(const std::string& url) {
  const QString text = QString::fromStdString(url);
  if (text.startsWith("file://")) return QUrl::fromLocalFile(text.mid(7));
  return QUrl(text);
}
