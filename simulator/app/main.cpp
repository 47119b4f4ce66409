// Benchora: the main window, then the six windows that live with it.

#include "main_window.h"
#if __has_include("pic14_form.h")
#include "pic14_form.h"
#define BENCHORA_PIC_WINDOW 1
#endif
#if __has_include("register_device_forms.h")
#include "register_device_forms.h"
#define BENCHORA_DEVICE_WINDOWS 1
#endif
#include "msg_glob.h"
#include "qt/crash_report.h"
#include "signal_close.h"
#include "startup_windows.h"

#include <QApplication>
#include <QFileInfo>

#include <clocale>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Qt hands the user's locale to the C library; files and the engine write
  // and read numbers with a decimal point whatever the desktop's language.
  std::setlocale(LC_NUMERIC, "C");
  app.setApplicationName("Benchora");
  // The link message exists before any window.
  register_inter_program_message();
  Tsignal_close stop_signals;
#ifdef BENCHORA_PIC_WINDOW
  register_pic_forms();
#endif
#ifdef BENCHORA_DEVICE_WINDOWS
  register_device_forms();
#endif
  int result = 0;
  {
    TForm_Benchora main_window(app.arguments().mid(1));
    pqt::install_crash_report(QFileInfo(main_window.settings_path()).absolutePath() + "/bugreport.txt", "Benchora");
    Tstartup_windows others = create_startup_windows(main_window);
    QObject::connect(&stop_signals, &Tsignal_close::requested, &main_window, &QWidget::close);
    main_window.show();
    result = app.exec();
  }
  return result;
}
