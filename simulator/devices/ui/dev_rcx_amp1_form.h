#pragma once
// TForm_dev_RCX_amp1: gain, charge current and capacity edits (Enter applies
// them), RST and help, and the two pin markers.

#include "dev_rcx_amp1.h"
#include "device_form.h"

class QLineEdit;

class TForm_dev_RCX_amp1 : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_RCX_amp1(Tdevice_RCX_amp1& device, QMdiArea& area);

  void Edit_gainKeyDown(int key);
  void knop_resetClick();
  void knop_helpClick();

protected:
  void refresh() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TShapemore *sensor_marker_ = nullptr, *input_marker_ = nullptr;
  Tdevice_RCX_amp1* amp() const { return static_cast<Tdevice_RCX_amp1*>(device_); }
  QLineEdit *Edit_gain = nullptr, *Edit_current = nullptr, *edit_capacitor = nullptr;
};
