// Another program's dialog, for the stacking tests: shown at the place its
// arguments give (x y width height), brought to the front as a user's click
// would, its window's id on the standard output. It ends when its input
// ends, or after a minute.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle("Save As - another program");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel));
  if (argc >= 5)
    dialog.setGeometry(QString(argv[1]).toInt(), QString(argv[2]).toInt(), QString(argv[3]).toInt(),
                       QString(argv[4]).toInt());
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  std::printf("%llu\n", static_cast<unsigned long long>(dialog.winId()));
  std::fflush(stdout);
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char c;
    if (std::fread(&c, 1, 1, stdin) != 1) app.quit();
  });
  QTimer::singleShot(60000, &app, &QApplication::quit);
  return app.exec();
}
