#pragma once
// The "Editor Settings" dialog: gutter, right edge, tabs, font, highlighter
// colours and word lists, backup rule, auto-correct list, completion list
// and start-up choices. Created for one showing; the command below runs it.

#include "logic/editor_prefs.h"
#include "logic/jal_tokenizer.h"

#include <QDialog>
#include <QPushButton>

#include <functional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QsciScintilla;
class QButtonGroup;

// A colour choice holding a Windows colour value.
class TColorButton : public QPushButton {
  Q_OBJECT
public:
  explicit TColorButton(QWidget* parent);
  int ColorValue() const { return value_; }
  void SetColorValue(int value);
signals:
  void ColorChanged();

private:
  int value_ = 0;
};

// A radio group with an item index, as the stored key reads it.
class TRadioGroup : public QWidget {
  Q_OBJECT
public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);
  int ItemIndex() const;
  void SetItemIndex(int index);
  int Count() const;

private:
  QButtonGroup* group_;
};

class TfrmEditorPrefs : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEditorPrefs(QWidget* parent);

  // Stored properties into the controls, then the restore step.
  void RestoreStoredProperties();
  // The save step and the stored properties (what OK does after the shell
  // registration). Throws std::runtime_error when a file cannot be written.
  void SaveSettings();

  TSynJALSyn* SynJALSyn;  // the dialog's own highlighter
  QsciScintilla* SynEditPrev;
  TEditorViewOptions Preview;  // what SynEditPrev shows

  QTabWidget* PageControl;
  // General
  QCheckBox* cbAssociateJAL;
  QCheckBox* cbQuillbayfromRun;
  QCheckBox* cbLeftGutterVisible;
  QGroupBox* gbLeftGutter;
  TColorButton* cmboGtrColor;
  QCheckBox* cbGutterAutoSize;
  QCheckBox* cbGutterLeadingZeros;
  QCheckBox* cbGutterZeroStart;
  QSpinBox* seGutterDigits;
  QSpinBox* seGutterLeftOffset;
  QSpinBox* seGutterRightOffset;
  QSpinBox* seGutterWidth;
  QCheckBox* cbRightMargin;
  QSpinBox* seRtMargin;
  TColorButton* cmboRtMargin;
  QSpinBox* seTabWidth;
  QCheckBox* cbSmarttab;
  QCheckBox* cbAutoIndent;
  TRadioGroup* rgMRU;
  TRadioGroup* rgExpCollapse;
  QLineEdit* seFontSize;
  QFontComboBox* cmboFont;
  // Highlighter
  QComboBox* cmboItems;
  QLabel* lblItemProp;
  QPlainTextEdit* mValues;
  QCheckBox* cbBold;
  QCheckBox* cbItalic;
  QCheckBox* cbUnderline;
  QCheckBox* cbStrikeout;
  TColorButton* cmboForeGround;
  TColorButton* cmboBackGround;
  QPushButton* btnDefault;
  // BackUp
  TRadioGroup* rgBackup;
  TRadioGroup* rgDefaultBackupFolder;
  QLineEdit* deBackup;
  QLineEdit* edtFormat;
  // Auto Correct
  QListWidget* lbxItems;
  QPushButton* btnAdd;
  QPushButton* btnEdit;
  QPushButton* btnDelete;
  QPushButton* btnClear;
  QCheckBox* cbAutoCorrect;
  QCheckBox* cbBeepOnAutoCorrect;
  QCheckBox* cbIgnoreCase;
  QCheckBox* cbMaintainCase;
  QCheckBox* cbpromptOnAutoCorrect;
  QStringList AutoCorrectItems;  // the list while the dialog is open
  // Code Completion
  QPlainTextEdit* mCodeCompletion;
  QCheckBox* cbCodeCompletion;
  QCheckBox* cbGetProcs;

  // Highlighter page steps.
  void ChooseItem(int index);
  void UpdatemValues(int item);
  void StyleOrColourChanged();
  // Auto Correct page commands.
  void AddItem();
  void EditItem();
  void DeleteItem();
  void ClearItems();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildGeneralPage();
  void BuildHighlighterPage();
  void BuildBackupPage();
  void BuildAutoCorrectPage();
  void BuildCompletionPage();
  void GeneralChanged();
  void ShowAutoCorrectList();
  // The selected auto-correct row, or -1 after telling the user to pick one.
  int SelectedItemOrComplain();
  TSynHighlighterAttributes* ItemAttribute(int item);
  void OkClicked();
  int current_item_ = -1;
  bool restoring_ = false;
};

// The main window's "Editor Preferences" command: shows the dialog and, on
// OK, saves the highlighter files, reloads the shared highlighter and
// reaches every open document.
void RunEditorPreferences(QWidget* owner);
