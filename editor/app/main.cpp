// Quillbay: the JAL editor.

#include "edit_app_intfs.h"
#include "editor_factory.h"
#include "main_window.h"

#include "logic/main_window_rules.h"
#include "qt/guarded_application.h"
#include "qt/single_instance.h"

#include <QFileInfo>

#include <clocale>

int main(int argc, char* argv[]) {
  pqt::Tguarded_application app(argc, argv, application_title());
  // Qt hands the user's locale to the C library; files and the engine write
  // and read numbers with a decimal point whatever the desktop's language.
  std::setlocale(LC_NUMERIC, "C");
  app.setApplicationName(QStringLiteral("Quillbay"));

  QStringList files = app.arguments().mid(1);
  // The running instance has its own current folder: hand over full names.
  QStringList handed;
  for (const QString& f : files) handed << QFileInfo(f).absoluteFilePath();

  pqt::Tsingle_instance instance(QStringLiteral("quillbay"), qEnvironmentVariable("QUILLBAY_HOME"));
  if (!instance.start(handed)) return 0;

  EditorCollection = std::make_unique<TEditorFactory>();
  int result = 0;
  {
    TfrmSecMain main_window;
    QObject::connect(&instance, &pqt::Tsingle_instance::arguments_received, &main_window,
                     &TfrmSecMain::OpenHandedFiles);
    main_window.FirstShow(files);
    result = app.exec();
  }
  EditorCollection.reset();
  return result;
}
