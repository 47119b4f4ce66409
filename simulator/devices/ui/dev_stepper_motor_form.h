#pragma once
// TForm_dev_Stepper_Motor: the motor page (animation, output angle bar,
// values and pin markers), the speed and coil-signal charts, the settings
// and the pulse log. Everything shown lives in the device; typed settings
// reach it when the "Settings" page is left.

#include "device_form.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class Tdevice_stepper_motor;

class TForm_dev_Stepper_Motor : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_Stepper_Motor(Tdevice_stepper_motor& device, QMdiArea& area);

  Tdevice_stepper_motor* motor() const;
  // The cursor line of the signals chart (-1: none).
  int cursor_x = -1;

public slots:
  void PageControl1Change(int page);
  void knop_helpClick();
  void knop_clearClick();
  void knop_addClick();
  void rg_active_levelClick(int item);
  void Image_signalsMouseMove(int x);

protected:
  void refresh() override;

private:
  void take_settings();
  void show_settings();

  QTabWidget* PageControl1 = nullptr;
  QWidget* Anima1 = nullptr;
  QProgressBar* gauge = nullptr;
  QLabel *Label_polar = nullptr, *Label_reduction = nullptr, *Label_speed1 = nullptr, *label_geared1 = nullptr;
  QWidget* Image_speed = nullptr;
  QLabel *label_angle = nullptr, *label_geared = nullptr, *label_speed = nullptr;
  QWidget* Image_signals = nullptr;
  std::array<QLabel*, 4> label_s{};
  QLabel* Label1 = nullptr;
  QLineEdit *edit_stepsize = nullptr, *Edit_reduction = nullptr, *Edit_missing = nullptr, *Edit_startpos = nullptr;
  std::array<QLineEdit*, 6> switch_edits{};
  QSpinBox* Spin_phases = nullptr;
  QRadioButton *rb_unipolar = nullptr, *rb_bipolar = nullptr;
  QGroupBox* rg_active_level = nullptr;
  std::array<QRadioButton*, 2> active_items{};
  QListWidget* lb = nullptr;
  QPushButton *knop_clear = nullptr, *knop_add = nullptr;
  std::array<TShapemore*, 10> markers_{};
  int settings_page_ = 3;
  int previous_page_ = 0;
  std::string shown_settings_;
};
