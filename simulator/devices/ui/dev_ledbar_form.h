#pragma once
// TForm_dev_LEDbar: the LEDs in a row with their input markers below and
// the bar length control; a click on an LED chooses its colour. The colours
// and what each LED shows live in the device.

#include "device_form.h"

#include <array>
#include <functional>

class QSpinBox;
class Tdevice_LEDbar;

class TForm_dev_LEDbar : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_LEDbar(Tdevice_LEDbar& device, QMdiArea& area);

  Tdevice_LEDbar* bar() const;
  TShapemore* led(int32_t k) const { return leds_[size_t(k)]; }

  // The colour dialog: the current colour in, true and the choice out.
  // Replaceable for tests.
  static std::function<bool(int32_t& colour)> choose_colour;

public slots:
  void UpDown1Click(int position);
  void LED0MouseDown(TShapemore* led);

protected:
  void refresh() override;

private:
  void show_bar_length();

  QSpinBox* UpDown1 = nullptr;
  std::array<TShapemore*, 8> leds_{};
  std::array<TShapemore*, 8> markers_{};
};
