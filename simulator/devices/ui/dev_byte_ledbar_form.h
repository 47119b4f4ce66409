#pragma once
// TForm_dev_byte_LEDbar: eight LEDs for the bits of a bound processor byte,
// the two input markers, the output marker and the binding text; a click on
// an LED chooses its colour.

#include "device_form.h"

#include <array>
#include <functional>

class QLineEdit;
class Tdevice_byte_LEDbar;

class TForm_dev_byte_LEDbar : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_byte_LEDbar(Tdevice_byte_LEDbar& device, QMdiArea& area);

  Tdevice_byte_LEDbar* bar() const;
  TShapemore* led(int k) const { return leds_[size_t(k)]; }

  // The colour dialog: the current colour in, true and the choice out.
  // Replaceable for tests.
  static std::function<bool(int32_t& colour)> choose_colour;

public slots:
  void LED7MouseDown(TShapemore* led);
  void knop_helpClick();

protected:
  void refresh() override;

private:
  std::array<TShapemore*, 8> leds_{};
  std::array<TShapemore*, 2> inputs_{};
  QLineEdit* Edit_bytename = nullptr;
};
