#pragma once
// The page setup dialog: margins and options, header and footer of a
// document's print component.

#include "logic/page_setup_rules.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QFrame;
class QAction;

class TfrmPageSetup : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPageSetup(QWidget* parent);

  void SetValues(const TPrintSettings& s);
  // Writes the dialog into s. False when a margin edit did not hold a number
  // ("Invalid number!" was shown; the margins before it were taken, the rest
  // of the settings too).
  bool GetValues(TPrintSettings& s);

  enum TMarginEdit {
    meLeft,
    meRight,
    meTop,
    meBottom,
    meGutter,
    meHeader,
    meFooter,
    meLeftIndent,
    meRightIndent,
    meInternal,
    meCount
  };
  QTabWidget* PageControl;
  std::array<QLineEdit*, meCount> Edits{};
  QComboBox* CBUnits;
  QCheckBox* CBMirrorMargins;
  QCheckBox* CBLineNumbers;
  QCheckBox* CBLineNumbersInMargin;
  QCheckBox* CBHighlight;
  QCheckBox* CBColors;
  QCheckBox* CBWrap;
  // Header boxes 0..2 (left, centre, right), footer boxes 3..5.
  std::array<QTextEdit*, 6> Boxes{};
  QCheckBox* CBHeaderMirror;
  QCheckBox* CBFooterMirror;
  QCheckBox* CBHeaderLine;
  QCheckBox* CBHeaderBox;
  QCheckBox* CBHeaderShadow;
  QCheckBox* CBFooterLine;
  QCheckBox* CBFooterBox;
  QCheckBox* CBFooterShadow;
  int HeaderLineColor = 0, HeaderShadowColor = 0xC0C0C0, FooterLineColor = 0, FooterShadowColor = 0xC0C0C0;
  QAction* PageNumCmd;
  QAction* PagesCmd;
  QAction* TimeCmd;
  QAction* DateCmd;
  QAction* TitleCmd;
  QAction* FontCmd;
  QAction* BoldCmd;
  QAction* ItalicCmd;
  QAction* UnderlineCmd;

  QTextEdit* CurrentBox() const { return current_; }
  // A macro into the current box's selection.
  void InsertMacro(const QString& macro);
  void ToggleStyle(int style_bit);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void UnitChanged(int index);
  // Reads the edits in unit u into m; -1 when all were numbers, else the edit.
  int ReadEdits(TSynEditPrintMargins& m, TUnits u);
  void FillEdits(const TSynEditPrintMargins& m);
  void UpdateCommands();
  void ApplyToCaretLine(const std::function<void(QFont&)>& change);
  std::vector<std::function<void()>> swatch_painters_;
  TSynEditPrintMargins margins_;
  TUnits shown_unit_ = TUnits::mm;
  QTextEdit* current_ = nullptr;
  bool box_focused_ = false;
};
