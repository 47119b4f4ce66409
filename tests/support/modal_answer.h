#pragma once
// Answers a modal window the way a user would: waits until a window with the given objectName
// (or, failing that, of the given class, e.g. "QMessageBox") is shown modally, then acts on it
// inside its own nested event loop. Tests of paths where a user answers a dialog use this with
// the non-interactive mode switched off, so the nested loops run as they do for a user.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// Unsets the non-interactive variables for one scope, so message boxes and dialogs really open.
class Tinteractive_scope {
public:
  Tinteractive_scope() {
    for (const char* name : {"BENCHORA_NONINTERACTIVE", "QUILLBAY_NONINTERACTIVE"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      ::unsetenv(name);
    }
  }
  ~Tinteractive_scope() {
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  Tinteractive_scope(const Tinteractive_scope&) = delete;
  Tinteractive_scope& operator=(const Tinteractive_scope&) = delete;

private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

inline bool matches(QWidget* w, const QString& name) {
  return w && w->isVisible() && (w->objectName() == name || w->inherits(name.toLatin1().constData()));
}

inline QWidget* find_modal(const QString& name) {
  if (QWidget* active = QApplication::activeModalWidget(); matches(active, name)) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isModal() && matches(w, name)) return w;
  return nullptr;
}

// What happened to one expected window.
struct Tmodal_result {
  bool answered = false;
  QString text;  // the message box's text or the window's title
};

// Arms a watcher: the first modal window matching `name` within `timeout_ms` gets `action`.
// The returned result fills in when it was answered. The watcher lives only as long as the
// result: once the test lets go of it, a later test's window is never answered by it.
inline std::shared_ptr<Tmodal_result> answer_modal(const QString& name, std::function<void(QWidget*)> action,
                                                   int timeout_ms = 10000) {
  auto result = std::make_shared<Tmodal_result>();
  auto* timer = new QTimer(qApp);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  timer->setInterval(20);
  std::weak_ptr<Tmodal_result> weak = result;
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    const std::shared_ptr<Tmodal_result> alive = weak.lock();
    if (!alive) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    if (QWidget* w = find_modal(name)) {
      timer->stop();
      timer->deleteLater();
      if (auto* box = qobject_cast<QMessageBox*>(w)) alive->text = box->text();
      else alive->text = w->windowTitle();
      alive->answered = true;
      action(w);
      return;
    }
    if (clock->elapsed() > timeout_ms) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
  return result;
}

// The same for a window of one class, found by that class and handed to `action` as it.
template <class W>
std::shared_ptr<Tmodal_result> answer_modal_as(std::function<void(W*)> action, int timeout_ms = 10000) {
  return answer_modal(
      QString::fromLatin1(W::staticMetaObject.className()), [action](QWidget* w) { action(static_cast<W*>(w)); },
      timeout_ms);
}

// Presses a button of a message box or of a dialog's button box, as a click would.
inline void press(QWidget* window, QDialogButtonBox::StandardButton which) {
  if (auto* box = qobject_cast<QMessageBox*>(window)) {
    if (QAbstractButton* b = box->button(QMessageBox::StandardButton(int(which)))) {
      b->click();
      return;
    }
  }
  for (auto* buttons : window->findChildren<QDialogButtonBox*>())
    if (QAbstractButton* b = buttons->button(which)) {
      b->click();
      return;
    }
  if (auto* dialog = qobject_cast<QDialog*>(window))
    which == QDialogButtonBox::Cancel || which == QDialogButtonBox::No ? dialog->reject() : dialog->accept();
}

// Presses the button that shows `text` (with or without its "&" accelerator).
inline bool press_text(QWidget* window, const QString& text) {
  for (auto* b : window->findChildren<QAbstractButton*>()) {
    QString shown = b->text();
    shown.remove('&');
    if (shown == text && b->isVisible() && b->isEnabled()) {
      b->click();
      return true;
    }
  }
  return false;
}

inline std::shared_ptr<Tmodal_result> answer_modal_with(const QString& name, QDialogButtonBox::StandardButton which,
                                                        int timeout_ms = 10000) {
  return answer_modal(
      name, [which](QWidget* w) { press(w, which); }, timeout_ms);
}

// Answers a file dialog (by objectName or class, as answer_modal) with `file`, typed into its
// name field as a user does: selectFile alone is not enough, it leaves the field as it was once
// the field has the focus, and the file the dialog was opened with can stay selected in the
// list, which then wins over the name typed.
inline std::shared_ptr<Tmodal_result> answer_file_dialog(const QString& name, const QString& file,
                                                         int timeout_ms = 10000) {
  return answer_modal(
      name,
      [file](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        auto* field = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!field) {
          ADD_FAILURE() << "the file dialog has no name field";
          if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
          return;
        }
        dialog->selectFile(file);
        field->setText(file);
        EXPECT_EQ(dialog->selectedFiles(), QStringList{file});
        static_cast<QDialog*>(dialog)->accept();  // the dialog's own check of the name runs
      },
      timeout_ms);
}

// Runs the event loop until `done` holds or the time is up.
inline bool wait_until(const std::function<bool()>& done, int timeout_ms = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace test_support
