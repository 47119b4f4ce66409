#pragma once
// TForm_dev_DAC1220: the converter's three pages: the pins with the output
// gauge and value, the command-register fields, and the command log. All of
// it lives in the device.

#include "converter_pages.h"
#include "device_form.h"

#include <array>

class QLabel;
class QProgressBar;
class Tdevice_DAC1220;

class TForm_dev_DAC1220 : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_DAC1220(Tdevice_DAC1220& device, QMdiArea& area);
  Tdevice_DAC1220* converter() const;

public slots:
  void knop_helpClick();

protected:
  void refresh() override;

private:
  Tconverter_pages pages_;
  std::array<TShapemore*, 8> Shape_IO{};
  QProgressBar* gauge = nullptr;
  QLabel* Label_value = nullptr;
  std::array<QLabel*, 11> fields_{};  // L15 L14 L13 L9 L7 L6 L5 L4 L3 L2 L0
};
