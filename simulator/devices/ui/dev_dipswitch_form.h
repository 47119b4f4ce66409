#pragma once
// TForm_dev_DIPswitch: the switches with their name edits and output
// markers, the two input markers with the names of their sources, and the
// wiring drawn between them. Positions, names and count live in the device.

#include "switch_row_form.h"

#include <array>

class QLabel;
class QLineEdit;
class QSpinBox;
class QPushButton;
class QToolButton;
class Tdevice_DIPswitch;

class TForm_dev_DIPswitch : public TForm_switch_row {
  Q_OBJECT
public:
  TForm_dev_DIPswitch(Tdevice_DIPswitch& device, QMdiArea& area);

  Tdevice_DIPswitch* dip() const;
  // Switch k (0-based) and its name edit; null beyond the count.
  QToolButton* switch_button(int32_t k) const { return buttons_[size_t(k)]; }
  QLineEdit* name_edit(int32_t k) const { return names_[size_t(k)]; }

public slots:
  void UpDown_switchesClick(int position);
  void knop_helpClick();

protected:
  void refresh() override;
  void paintEvent(QPaintEvent* event) override;

private:
  // Creates and frees the rows of the switch count and places them.
  void layout_switches();

  QLineEdit* Edit_resistor = nullptr;
  QPushButton* knop_help = nullptr;
  TShapemore* Shape_IO0 = nullptr;
  TShapemore* Shape_IO1 = nullptr;
};
