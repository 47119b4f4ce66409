#pragma once
// TForm_dev_analog_net: a narrow column of pin markers in rows of two, the
// row arrows and a free label. Rows and label live in the device.

#include "device_form.h"

#include <array>

class QLineEdit;
class QPushButton;
class QSpinBox;
class Tdevice_analog_NET;

class TForm_dev_analog_net : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_analog_net(Tdevice_analog_NET& device, QMdiArea& area);

  Tdevice_analog_NET* net() const;

public slots:
  // The arrows moved to `position` (minus the rows wanted).
  void UpDown_rowsClick(int position);
  void knop_helpClick();

protected:
  void refresh() override;

private:
  // Creates the markers of the shown rows, frees the others, sizes the window.
  void lay_out();

  QPushButton* knop_help = nullptr;
  QSpinBox* UpDown_rows = nullptr;
  QLineEdit* Edit1 = nullptr;
  std::array<TShapemore*, 16> markers_{};
  int shown_rows_ = 0;
};
