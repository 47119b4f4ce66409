#pragma once
// The "ASCII Chart" window: half of the 256 codes at a time as a grid of
// cells; a click copies the character (or its code) into an edit box.
// Created with the main window, lives for the whole run.

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimer;
class QToolBar;
class TAsciiGrid;

class TfrmAsciiChart : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAsciiChart(QWidget* parent);

  int Offset() const { return offset_; }
  bool Hexadecimal() const { return hex_; }
  QString ChartFontName() const { return font_name_; }
  int ChartFontSize() const { return font_size_; }
  bool ShowHints() const { return show_hints_; }
  void SetOffset(int offset);
  void SetHexadecimal(bool hex);
  void SetChartFont(const QString& name);
  // Takes a typed size from 6 to 20; other texts are ignored.
  void SetFontSizeText(const QString& text);
  // A released mouse button (not the right one) over the grid, in grid coordinates.
  void CellClicked(int code);
  // Hovering over a cell; the hint text (empty when none is shown).
  QString HoverCell(int code);

  void LoadSettings();
  void SaveSettings();

  QToolBar* ToolBar;
  QAction* actLow;
  QAction* actHigh;
  QAction* actDecimal;
  QAction* actHex;
  QAction* actShowHints;
  QComboBox* cbxFontName;
  QSpinBox* edFontSize;
  QLineEdit* eChars;
  QLabel* lblInfo;
  QCheckBox* cbCopyNum;
  TAsciiGrid* Grid;
  QLabel* HintWindow;
  QTimer* HintTimer;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  friend class TAsciiGrid;
  void HideHint();
  int offset_ = 0;
  bool hex_ = false;
  QString font_name_ = QStringLiteral("Terminal");
  int font_size_ = 10;
  bool show_hints_ = true;
  int last_code_ = -1;
  int hint_code_ = -1;
};
