#pragma once
// TForm_dev_file2data: the player's window. It opens a data file through
// its dialog and shows the file's column names at the output markers; the
// playback controls are shown and kept, but play nothing.

#include "device_form.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class Tdevice_file2data;

class TForm_dev_file2data : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_file2data(Tdevice_file2data& device, QMdiArea& area);
  ~TForm_dev_file2data() override;
  Tdevice_file2data* player() const;

public slots:
  void knop_newClick();
  void knop_startClick();
  void knop_stopClick();
  void knop_helpClick();

protected:
  void refresh() override;

private:
  std::array<QLineEdit*, 8> Edit_name{};
  std::array<TShapemore*, 10> Shape_IO{};
  QLineEdit* Edit_filename = nullptr;
  QToolButton* knop_new = nullptr;
  QPushButton* knop_help = nullptr;
  QCheckBox* cb_timecol = nullptr;
  QCheckBox* cb_cyclic = nullptr;
  QLineEdit* Edit_maxrec = nullptr;
  QLineEdit* Edit_reccount = nullptr;
  QLineEdit* Edit_clock = nullptr;
  QRadioButton* rb_timelock = nullptr;
  QRadioButton* rb_clock_internal = nullptr;
  QRadioButton* rb_clock_external = nullptr;
  QToolButton* knop_start = nullptr;
  QToolButton* knop_stop = nullptr;
  QToolButton* knop_edge = nullptr;
};
