#pragma once
// "Environment Options": where the compiler and its libraries are, its extra
// parameters and switches, the log after a compile, and the chip programmer
// with its parameter template. The values live in the section "Compiler" of
// the settings file: read when the window is shown, written when it goes.

#include "logic/form_storage.h"

#include <QDialog>
#include <QStringList>

#include <map>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

class TfrmEnvOptions : public QDialog {
  Q_OBJECT
public:
  TfrmEnvOptions(QWidget* owner, const QString& settings_file);
  ~TfrmEnvOptions() override;

  QTabWidget* PageControl;
  QLineEdit* deLibPath;
  QLineEdit* feJALExe;
  QLineEdit* eJALExeParam;
  QCheckBox* cbAutoSrcFolder;
  QCheckBox* cbShowLog;
  QLineEdit* feProgrammer;
  QLineEdit* eParams;
  QCheckBox* cbPromptProgram;
  QMenu* ppmnu;
  QMenu* mnuProgrammer;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  std::map<QString, QCheckBox*> switches;  // by control name

  QStringList RecentProgrammers() const { return recent_programmers_; }

  void done(int result) override;

private:
  void Restore();
  void Store();
  void BrowseCompiler();
  void BrowseLibrary();
  void BrowseProgrammer();
  void RebuildProgrammerList();
  QToolButton* browse_button(QWidget* parent, const char* name);

  TFormStorage storage_;
  QStringList recent_programmers_;
};
