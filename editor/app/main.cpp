// Quillbay: the JAL editor.

#include "edit_app_intfs.h"
#include "editor_factory.h"
#include "main_window.h"

#include "base/command_line.h"
#include "logic/main_window_rules.h"
#include "logic/program_folder.h"
#include "logic/program_version.h"
#include "qt/deferred_icons.h"
#include "qt/guarded_application.h"
#include "qt/single_instance.h"
#include "qt/startup_probe.h"

#include <QFileInfo>

#include <clocale>
#include <iostream>

namespace {

const base::Tprogram_info program{"quillbay", quillbay_version,
                                  "usage: quillbay [FILE.jal ...]\n"
                                  "Opens the JAL editor with the files in tabs; a second start hands its files\n"
                                  "to the editor that is already running.\n"
                                  "  --help     print this text\n"
                                  "  --version  print the program's name and version\n"};

}  // namespace

int main(int argc, char* argv[]) {
  // Answered before Qt looks for a display, so that it works anywhere.
  if (auto answered = base::answer_help_or_version({argv + 1, argv + argc}, program, std::cout)) return *answered;
  pqt::Tguarded_application app(argc, argv, application_title());
  pqt::defer_standard_icons();
  // Qt hands the user's locale to the C library; files and the engine write
  // and read numbers with a decimal point whatever the desktop's language.
  std::setlocale(LC_NUMERIC, "C");
  app.setApplicationName(QStringLiteral("Quillbay"));

  // Qt has taken its own options (-platform ...) out of the list by now.
  std::vector<std::string> arguments;
  for (const QString& a : app.arguments().mid(1)) arguments.push_back(a.toStdString());
  if (auto answered = base::answer_standard_options(arguments, program, std::cout, std::cerr)) return *answered;
  QStringList files;
  for (const std::string& a : base::operands(arguments)) files << QString::fromStdString(a);
  // The running instance has its own current folder: hand over full names.
  QStringList handed;
  for (const QString& f : files) handed << QFileInfo(f).absoluteFilePath();

  pqt::Tsingle_instance instance(QStringLiteral("quillbay"), program_folder());
  if (!instance.start(handed)) {
    std::cout << handed_over_message(program_folder(), handed).toStdString() << std::endl;
    return 0;
  }

  EditorCollection = std::make_unique<TEditorFactory>();
  int result = 0;
  {
    TfrmSecMain main_window;
    QObject::connect(&instance, &pqt::Tsingle_instance::arguments_received, &main_window,
                     &TfrmSecMain::OpenHandedFiles);
    main_window.FirstShow(files);
    pqt::report_startup_at_next_paint(main_window, "QUILLBAY_STARTUP_PROBE");
    result = app.exec();
  }
  EditorCollection.reset();
  return result;
}
