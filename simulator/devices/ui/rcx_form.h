#pragma once
// Tform_RCX: the window of one RCX brick: the brick with its buttons and
// LCD, the motor and sensor graphs, the program listings with the task
// overview, the sound log and the test resistors of the sensor inputs.
// Everything shown lives in the brick; the window pulls it on its 10 ms
// timer, which also parses the brick's infrared ring. Owned by its MDI
// sub-window; the brick is borrowed and may go first (device_destroyed).
// The code goes by page: rcx_form.cpp (frame, refresh), rcx_form_brick.cpp
// (RCX), rcx_form_graphs.cpp (Motors, Sensors), rcx_form_code.cpp (Code),
// rcx_form_test_sensors.cpp (the test resistors' side panel).

#include "device_form.h"
#include "rcx_device.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QProgressBar;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;
class TIAeverLiquidIndicator;
class TShapemore;

class Tform_RCX : public TForm_device, public Ircx_window {
  Q_OBJECT
public:
  Tform_RCX(tRCX_device& device, QMdiArea& area);
  ~Tform_RCX() override;

  // The reset's wait; tests set it to 0.
  static int reset_wait_ms;

  tRCX_device* brick() const { return brick_; }
  using TForm_device::marker;
  TShapemore* marker(int32_t pin) const;

  // The window's own operations on the test resistors.
  int32_t test_resistance(int32_t pin) const;
  void set_test_resistance(int32_t pin, int32_t ohm);

  // Idevice_window
  void changed() override;
  void device_destroyed() override;
  // Ircx_window
  void reset_notice(bool shown) override;
  void reset_wait() override;
  void select_current_lines() override;
  void show_code_location(int32_t task, int32_t cell) override;

  // The file chosen for the current slot (the dialog's OK).
  void file_chosen(const QString& file);

public slots:
  void PageControl1Change(int page);
  void knop_onClick();
  void SpeedButton4Click();
  void SpeedButton2Click();
  void knop_runClick();
  void SpeedButton5Click();
  void label_filenameClick();
  void cb_motor_timebaseClick();
  void cb_inv0Click();
  void cb_inv3Click();
  void ShapeIO_3MouseDown(TShapemore* marker);
  void sb_Rb3Click();
  void sb_Rb4Click();
  void sb_Rb5Click();
  void Edit_R3Change();
  void tb_R3Change();
  void knop_play_soundClick();
  void Spin_memo0Change();
  void Spin_memo1Change();
  void Spin_memo0Enter();
  void sb_startClick();
  void sb_single_stepClick();
  void sb_loopClick();
  void sb_stopClick();
  void sb_single_step_selfClick();
  void sb_loop_selfClick();
  void Timer1Timer();
  void Timer2Timer();

  // Mouse on the task overview at x (left button: upper box).
  void Image_tasksMouseDown(int x, bool left_button);
  // A key in either listing box.
  void code_key(int key);
  void lb_soundsKeyDown(int key);

protected:
  void refresh() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FormCreate();
  void build_rcx_page(QWidget* page);
  void build_motor_page(QWidget* page);
  void build_sensor_page(QWidget* page);
  void build_code_page(QWidget* page);
  void build_side_panel(QWidget* panel);
  void refresh_markers();
  void refresh_sensor_labels();
  void refresh_motor_labels();
  void fill_listing(int which);
  void select_line(int which, int32_t cell);
  void focus_lower();
  void press_main(void (TForm_Benchora::*command)());
  int pin_from_name(const QObject* sender, int digit_at) const;

  tRCX_device* brick_;  // the same object as device_; null once it is gone
  std::string device_name_;
  TRCX_communication_tool* comm_ = nullptr;  // the brick's; parsing runs on Timer2

  QTabWidget* PageControl1 = nullptr;
  QToolButton *SpeedButton4 = nullptr, *knop_on = nullptr, *knop_run = nullptr, *SpeedButton2 = nullptr,
              *SpeedButton5 = nullptr;
  QLabel* label_filename = nullptr;
  QProgressBar *Gauge_battery = nullptr, *Gauge_powerdown = nullptr;
  std::array<TShapemore*, 11> markers_{};
  std::array<QCheckBox*, 6> cb_inv{};
  QListWidget* lb_sounds = nullptr;
  QToolButton* knop_play_sound = nullptr;
  QToolButton *sb_IR_power = nullptr, *sb_mannetje = nullptr;
  std::array<QLabel*, 3> js_batt{};
  std::array<QLabel*, 9> js_view{};  // 0..2 sensors, 3..5 motors left, 6..8 right
  TIAeverLiquidIndicator *display_display = nullptr, *display_programslot = nullptr;
  QLabel* Static_reset = nullptr;
  QWidget *Image_motors = nullptr, *Image_sensors = nullptr, *Image_tasks = nullptr;
  std::array<QLabel*, 3> label_motorstate{};
  QCheckBox* cb_motor_timebase = nullptr;
  std::array<std::array<QLabel*, 3>, 3> sensor_labels{};  // raw, mode, value per sensor
  QListWidget *lb_code_upper = nullptr, *lb_code_lower = nullptr;
  QSpinBox *Spin_memo0 = nullptr, *Spin_memo1 = nullptr;
  QToolButton *sb_start = nullptr, *sb_single_step = nullptr, *sb_loop = nullptr, *sb_stop = nullptr,
              *sb_single_step_self = nullptr, *sb_loop_self = nullptr;
  std::array<QToolButton*, 3> sb_R{}, sb_Rb{};
  std::array<QLineEdit*, 3> Edit_R{};
  std::array<QSlider*, 3> tb_R{};
  QTimer *Timer1 = nullptr, *Timer2 = nullptr;

  bool dirty_ = true;
  bool in_reset_wait_ = false;
  bool edit_changing_ = false, bar_changing_ = false;
  int32_t shown_reset_ = -1;
  int32_t shown_sounds_ = -1;
  int32_t shown_labels_ = -1;
  int32_t shown_restarts_ = -1;
};
