#include "dll_errors_window.h"

#include "host.h"
#include "plugin_library.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cstdlib>

void show_dll_errors_window(const std::vector<std::string>& lines) {
  if (std::getenv("BENCHORA_NONINTERACTIVE")) {
    std::string text = "DLL errors found";
    for (const std::string& line : lines) text += "\n" + line;
    host().show_message(text);
    return;
  }
  QDialog window(QApplication::activeWindow());
  window.setObjectName("Form_DLL_errors");
  window.setWindowTitle("DLL errors found");
  auto* memo = new QPlainTextEdit(&window);
  memo->setObjectName("Memo1");
  memo->setReadOnly(true);
  for (const std::string& line : lines) memo->appendPlainText(QString::fromStdString(line));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(memo);
  window.resize(420, 200);
  window.exec();
}

namespace {
// In a program with windows the window takes the place of the plain message.
const bool installed = (show_dll_errors = show_dll_errors_window, true);
}  // namespace
