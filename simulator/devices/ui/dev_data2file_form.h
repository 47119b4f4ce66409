#pragma once
// TForm_dev_data2file: the recorder's window. Column names and input markers
// on the left, file, recording and clock controls on the right. All of it
// lives in the device; the window runs the save dialog for it.

#include "device_form.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class Tdevice_data2file;

class TForm_dev_data2file : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_data2file(Tdevice_data2file& device, QMdiArea& area);
  ~TForm_dev_data2file() override;
  Tdevice_data2file* recorder() const;

public slots:
  void knop_newClick();
  void knop_closeClick();
  void knop_recordClick();
  void knop_stopClick();
  void knop_helpClick();

protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void FormResize();

  QWidget* Panel_left = nullptr;
  QWidget* Panel_right = nullptr;
  std::array<QLineEdit*, 8> Edit_name{};
  std::array<TShapemore*, 10> Shape_IO{};
  QLineEdit* Edit_filename = nullptr;
  QToolButton* knop_new = nullptr;
  QToolButton* knop_close = nullptr;
  QPushButton* knop_help = nullptr;
  QCheckBox* cb_timecol = nullptr;
  QToolButton* knop_stop = nullptr;
  QToolButton* knop_record = nullptr;
  QLineEdit* Edit_maxrec = nullptr;
  QLineEdit* Edit_reccount = nullptr;
  QRadioButton* rb_clock_internal = nullptr;
  QRadioButton* rb_clock_external = nullptr;
  QLineEdit* Edit_clock = nullptr;
  QToolButton* knop_edge = nullptr;
  bool sizing_ = false;
};
