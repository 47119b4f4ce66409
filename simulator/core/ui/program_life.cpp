#include "program_life.h"

#include "main_window.h"
#include "qt/crash_report.h"
#include "signal_close.h"
#include "startup_windows.h"

#include <QApplication>
#include <QFileInfo>

int run_benchora(const QStringList& files, const std::function<void(TForm_Benchora&)>& made) {
  Tsignal_close stop_signals;
  TForm_Benchora main_window(files);
  pqt::install_crash_report(QFileInfo(main_window.settings_path()).absolutePath() + "/bugreport.txt", "Benchora");
  Tstartup_windows others;
  main_window.make_startup_windows_when_drawn([&] {
    others = create_startup_windows(main_window);
    if (made) made(main_window);
  });
  QObject::connect(&stop_signals, &Tsignal_close::requested, &main_window, &QWidget::close);
  // Not quit(): that asks every window to close first, and one that only
  // hides on its close (the calculator, the project manager) turns it down,
  // which would leave the program running without its main window.
  main_window.on_closed = [] { QCoreApplication::exit(0); };
  main_window.show();
  return QApplication::exec();
}
