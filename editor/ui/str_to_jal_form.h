#pragma once
// The "String To JAL Statements" dialog: turns a text into JAL statements
// that send it one character at a time.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfrmStrToJAL : public QDialog {
  Q_OBJECT
public:
  explicit TfrmStrToJAL(QWidget* parent);
  ~TfrmStrToJAL() override;

  QPlainTextEdit* mString;
  QPlainTextEdit* mOutput;
  QLineEdit* eProc;
  QListWidget* lbSaved;
  QPushButton* sbADD;
  QPushButton* btnDelete;
  QPushButton* btnClearList;
  QCheckBox* cbNewLine;
  QRadioButton* rbAssign;
  QRadioButton* rbCall;
  QPushButton* BtnConvert;
  QPushButton* btnCopy;
  QPushButton* btnClearOutput;

  void BtnConvertClick();
  void sbADDClick();
  QStringList SavedNames() const;

private:
  void AddName(const QString& name);
  QString SettingsFile() const;
};
