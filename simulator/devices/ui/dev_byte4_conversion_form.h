#pragma once
// TForm_dev_byte4_conversion: four byte inputs bound by name (MSB on top),
// their byte edits, the result marker and edit, and the type box.

#include "device_form.h"

#include <array>

class QComboBox;
class QLineEdit;
class Tdevice_byte4_conversion;

class TForm_dev_byte4_conversion : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_byte4_conversion(Tdevice_byte4_conversion& device, QMdiArea& area);

  Tdevice_byte4_conversion* converter() const;

public slots:
  void comboClick(int index);
  void knop_helpClick();

protected:
  void refresh() override;

private:
  std::array<QLineEdit*, 5> edits_{};
  QComboBox* combo = nullptr;
};
