#pragma once
// The about box: program name, version, build date and credits.

#include <QDialog>

class QLabel;

class TfrmAbout : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAbout(QWidget* owner = nullptr);
  QLabel* lblProgram;
  QLabel* lblVersion;
  QLabel* lblLastCompiled;
  QLabel* lblCredits;

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The program's file version and the time it was built.
QString program_file_version();
QString program_last_compiled();
