#pragma once
// TForm_dev_LCD: the display page with the lines between the markers and
// the controls, and the codes page with the log and the line start edits.
// Everything shown lives in the device.

#include "device_form.h"

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
class TIAeverLiquidIndicator;
class Tdevice_LCD;

class TForm_dev_LCD : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_LCD(Tdevice_LCD& device, QMdiArea& area);

  Tdevice_LCD* lcd() const;
  TIAeverLiquidIndicator* line(int l) const { return lines_[size_t(l - 1)]; }

  void layout_lines();

public slots:
  void knop_colorClick();
  void knop_dotClick();
  void UpDown_charsClick();
  void knop_helpClick();

protected:
  void refresh() override;

private:
  QTabWidget* pagecontrol = nullptr;
  QWidget* Panel_left = nullptr;
  QWidget* Panel_lcd = nullptr;
  QWidget* Panel_right = nullptr;
  QWidget* Panel_down = nullptr;
  QLabel* label_lines = nullptr;
  QLabel* Label_chars = nullptr;
  QSpinBox* UpDown_lines = nullptr;
  QSpinBox* UpDown_size = nullptr;
  QSpinBox* UpDown_chars = nullptr;
  QListWidget* lb = nullptr;
  std::array<QLineEdit*, 4> starts_{};
  std::array<TIAeverLiquidIndicator*, 4> lines_{};
  std::array<int32_t, 3> laid_out_{};
  size_t logged_ = 0;
};
