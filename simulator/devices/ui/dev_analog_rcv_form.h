#pragma once
// TForm_dev_analog_RCV: one grid row (R, C, V) and one pin marker per shown
// source, and the row arrows. Typed cells reach the device with Enter; the
// fixed cells are red while changes are pending.

#include "device_form.h"

#include <array>

class QPushButton;
class QSpinBox;
class QTableWidget;
class Tdevice_analog_RCV;

class TForm_dev_analog_RCV : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_analog_RCV(Tdevice_analog_RCV& device, QMdiArea& area);

  Tdevice_analog_RCV* rcv() const;
  QTableWidget* grid() const { return grid_RCV; }

public slots:
  void UpDown_rowsClick(int position);
  // A key in the grid; Enter applies the cells.
  void grid_RCVKeyDown(int key);
  void knop_helpClick();

  // The window's size is the device's.
  QSize sizeHint() const override;

protected:
  void refresh() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void lay_out();
  void show_cells();
  void paint_fixed_cells();

  QSpinBox* UpDown_rows = nullptr;
  QPushButton* knop_help = nullptr;
  QTableWidget* grid_RCV = nullptr;
  std::array<TShapemore*, 8> markers_{};
  int shown_rows_ = 0;
  bool filling_ = false;
};
