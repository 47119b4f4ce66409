#pragma once
// Shows a modal dialog. In non-interactive mode nothing blocks: a handler
// that a test queued fills the dialog and gives its result, and without one
// the dialog counts as cancelled.

#include <QDialog>

#include <functional>

int exec_dialog(QDialog& dialog);

// Test support: handlers taken in order by the next non-interactive dialogs.
void queue_dialog_handler(std::function<int(QDialog&)> handler);
void clear_dialog_handlers();
