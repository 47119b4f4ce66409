#pragma once
// TForm_dev_inverter: the window of the example device, its input marker
// and its output marker, red while the output is high.

#include "device_form.h"

class Tdevice_inverter;

class TForm_dev_inverter : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_inverter(Tdevice_inverter& device, QMdiArea& area);

protected:
  void refresh() override;

private:
  TShapemore* Shape_IO1 = nullptr;
};
