// Benchora: the main window, then the six windows that live with it.

#include "main_window.h"
#include "signal_close.h"
#include "startup_windows.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Benchora");
  Tsignal_close stop_signals;
  int result = 0;
  {
    TForm_Benchora main_window(app.arguments().mid(1));
    Tstartup_windows others = create_startup_windows(main_window);
    QObject::connect(&stop_signals, &Tsignal_close::requested, &main_window, &QWidget::close);
    main_window.show();
    result = app.exec();
  }
  return result;
}
