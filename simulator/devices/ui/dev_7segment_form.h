#pragma once
// TForm_dev_7SEGMENT: the digits with their points on top, the markers and
// the buttons below. Scheme, thickness, size, digit count and what each
// digit shows live in the device.

#include "device_form.h"

#include <array>

class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;
class TdsSevenSegmentDisplay;
class Tdevice_7segment;

class TForm_dev_7SEGMENT : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_7SEGMENT(Tdevice_7segment& device, QMdiArea& area);

  Tdevice_7segment* display() const;
  TdsSevenSegmentDisplay* digit(int d) const { return digits_[size_t(d - 1)]; }
  TShapemore* point(int d) const { return points_[size_t(d - 1)]; }

  void layout_digits();
  void apply_colors();

public slots:
  void knop_colorClick();
  void knop_dotClick();
  void knop_commonClick();
  void UpDown_charsClick();
  void knop_helpClick();

protected:
  void refresh() override;

private:
  QWidget* Panel1 = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* Label_NLED = nullptr;
  QLabel* Label_chars = nullptr;
  QPushButton* knop_common = nullptr;
  QSpinBox* UpDown_chars = nullptr;
  QSpinBox* UpDown_size = nullptr;
  std::array<TdsSevenSegmentDisplay*, 10> digits_{};
  std::array<TShapemore*, 10> points_{};
  std::array<TShapemore*, 18> pin_markers_{};
  // What the last layout was made for: count, size, scheme, thickness.
  std::array<int32_t, 4> laid_out_{};
};
