#pragma once
// TForm_dev_ADS1211: the converter's three pages: the pins with the crystal
// and rate controls, the command-register fields, and the command log. All
// of it lives in the device.

#include "converter_pages.h"
#include "device_form.h"

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class Tdevice_ADS1211;

class TForm_dev_ADS1211 : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_ADS1211(Tdevice_ADS1211& device, QMdiArea& area);
  Tdevice_ADS1211* converter() const;

public slots:
  void Edit_XtalKeyDown();
  void rg_freqClick(int index);
  void knop_helpClick();

protected:
  void refresh() override;

private:
  Tconverter_pages pages_;
  std::array<TShapemore*, 14> Shape_IO{};
  TShapemore* Shape_IO8b = nullptr;
  QLineEdit* Edit_Xtal = nullptr;
  QButtonGroup* rg_freq = nullptr;
  QLabel* L21 = nullptr;  // gain
  QLabel* L22 = nullptr;  // turbo
  QLabel* L23 = nullptr;  // rates
  QLabel* L24 = nullptr;
  QLabel* L25 = nullptr;
  QLabel* L26 = nullptr;
  QLabel* L27 = nullptr;
  QLabel* L28 = nullptr;
  QLabel* L29 = nullptr;
  QLabel* L30 = nullptr;
  QLabel* L31 = nullptr;
  QLabel* Label25 = nullptr;  // channel
};
