// Benchora as a user starts it, for tests that end it from outside: the
// program's own start and close (run_benchora) on the files named. Once its
// windows are made the calculator is shown with a line typed into it, and
// "up" goes to stdout; with BENCHORA_DRIVEN_CLOSE=exit, File > Exit follows.
#include "main_window.h"
#include "msg_glob.h"
#include "program_life.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Benchora");
  std::setlocale(LC_NUMERIC, "C");
  register_inter_program_message();
  QStringList files;
  for (int i = 1; i < argc; ++i) files << QString::fromLocal8Bit(argv[i]);
  return run_benchora(files, [](TForm_Benchora& window) {
    window.findChild<QToolButton*>("knop_rekenm")->click();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "form_calculator" && w->isVisible())
        w->findChild<QPlainTextEdit*>("Memo1")->setPlainText("a+b =");
    std::puts("up");
    std::fflush(stdout);
    if (qgetenv("BENCHORA_DRIVEN_CLOSE") == "exit")
      QTimer::singleShot(100, &window, [&window] { window.findChild<QAction*>("Exit1")->trigger(); });
  });
}
