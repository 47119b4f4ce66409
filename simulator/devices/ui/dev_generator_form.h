#pragma once
// TForm_dev_Generator: the frequency edit, the shape, duty and inversion
// buttons and the output marker of a signal generator. All of it lives in
// the device.

#include "device_form.h"

class QLineEdit;
class QToolButton;
class QPushButton;
class Tdevice_generator;

class TForm_dev_Generator : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_Generator(Tdevice_generator& device, QMdiArea& area);
  Tdevice_generator* generator() const;

public slots:
  void Edit_frequencyKeyDown();
  void knop_sinusClick();
  void knop_duty1Click();
  void knop_invertedClick();
  void knop_helpClick();

protected:
  void refresh() override;

private:
  QLineEdit* Edit_frequency = nullptr;
  QToolButton* knop_sinus = nullptr;
  QToolButton* knop_blok = nullptr;
  QToolButton* knop_triangle = nullptr;
  QToolButton* knop_duty1 = nullptr;
  QToolButton* knop_duty2 = nullptr;
  QToolButton* knop_duty3 = nullptr;
  QToolButton* knop_inverted = nullptr;
  QPushButton* knop_help = nullptr;
  TShapemore* Shape_IO0 = nullptr;
};
