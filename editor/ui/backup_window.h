#pragma once
// "BackUp/Zip Files ": copies the main JAL file and everything it includes
// to a folder or into a zip archive.

#include "logic/form_storage.h"

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfrmBackUp : public QDialog {
  Q_OBJECT
public:
  TfrmBackUp(QWidget* owner, const QString& settings_file, const QString& main_file);
  ~TfrmBackUp() override;

  QPlainTextEdit* mFiles;
  QProgressBar* ProgressBar;
  QCheckBox* cbIncludePath;
  QCheckBox* cbUseBackupPrefs;
  QPushButton* BtnBackUp;
  QPushButton* BtnBackUpZip;
  QPushButton* BtnClose;

  QStringList Files() const;
  void SetFiles(const QStringList& files);

  void BtnBackUpClick();
  void BtnBackUpZipClick();

private:
  // The listed files, each one outside the folders of the project and its libraries (through a
  // link) only when the user agrees to back it up; those left out go to left_out with where
  // they lead.
  QStringList FilesInProject(QStringList& left_out);

  TFormStorage storage_;
  QString main_file_;
};
