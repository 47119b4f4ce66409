#pragma once
// TForm_dev_PhotoSpectroMeter: run, stop and reset, the clock choice, the
// source intensity, the channel grid, the concentration sequence and the
// step buttons, with the six pin markers. Typed values reach the device
// with Enter (or with RST); the rest at once.

#include "device_form.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;
class Tdevice_photospectrometer;

class TForm_dev_PhotoSpectroMeter : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_PhotoSpectroMeter(Tdevice_photospectrometer& device, QMdiArea& area);

  Tdevice_photospectrometer* photo() const;

public slots:
  void apply_settings();
  void Edit_clockKeyDown(int key);
  void Spin_stepUpClick();
  void Spin_stepDownClick();
  void knop_rstClick();
  void knop_helpClick();

protected:
  void refresh() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void take_texts();
  void show_texts();

  QToolButton *knop_run = nullptr, *knop_stop = nullptr, *knop_rst = nullptr, *knop_edge = nullptr;
  QRadioButton *rb_clock_internal = nullptr, *rb_clock_external = nullptr;
  QLineEdit *Edit_clock = nullptr, *Edit_I0 = nullptr, *Edit_concentration = nullptr;
  QTableWidget* grid = nullptr;
  QPlainTextEdit* Memo_sequence = nullptr;
  QCheckBox* cb_lin = nullptr;
  QWidget* Spin_step = nullptr;
  QPushButton* knop_help = nullptr;
  std::array<TShapemore*, 6> markers_{};
  bool filling_ = false;
};
