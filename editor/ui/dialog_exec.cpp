/*
 * Runs a dialog for real, or in non-interactive mode lets the oldest queued handler answer it.
 */
#include "dialog_exec.h"

#include "qt/message_box.h"

#include <deque>

namespace {
std::deque<std::function<int(QDialog&)>>& handlers() {
  static std::deque<std::function<int(QDialog&)>> h;
  return h;
}
}  // namespace

int exec_dialog(QDialog& dialog) {
  if (!pqt::noninteractive()) return dialog.exec();
  if (handlers().empty()) return QDialog::Rejected;
  // Taken off the queue before it runs, so a handler that opens another dialog gets the next
  // handler.
  const auto handler = std::move(handlers().front());
  handlers().pop_front();
  const int result = handler(dialog);
  // As closing the dialog would (close query, history).
  dialog.done(result);
  return result;
}

void queue_dialog_handler(std::function<int(QDialog&)> handler) { handlers().push_back(std::move(handler)); }
void clear_dialog_handlers() { handlers().clear(); }
