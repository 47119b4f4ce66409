#pragma once
// TForm_dev_KeyMatrix: the keys in their grid with two markers and a label
// per line on the "KeyBoard" page; duration, bouncing, columns, rows and
// the pull direction on the "Settings" page, applied when that page is
// left. Layout, timing and key states live in the device.

#include "device_form.h"
#include "form_controls.h"

#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class Tdevice_Keymatrix;

class TForm_dev_KeyMatrix : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_KeyMatrix(Tdevice_Keymatrix& device, QMdiArea& area);

  Tdevice_Keymatrix* matrix() const;
  QToolButton* key(int32_t k) const { return k >= 0 && size_t(k) < keys_.size() ? keys_[size_t(k)] : nullptr; }
  int32_t key_count() const { return int32_t(keys_.size()); }

public slots:
  void key0Click(int32_t k);
  void PageControlChanging(int new_page);
  void knop_helpClick();

protected:
  void refresh() override;

private:
  // Takes the settings page into the device, then rebuilds the grid.
  void layout_keys();
  // Creates, frees and places keys, markers and labels for the device's layout.
  void build_grid();

  QTabWidget* PageControl = nullptr;
  QWidget* Tab_KeyBoard = nullptr;
  QWidget* Tab_settings = nullptr;
  Ttiming_edits timing_;
  QSpinBox* Spin_col = nullptr;
  QSpinBox* Spin_row = nullptr;
  QToolButton* knop_pullup = nullptr;
  QToolButton* knop_pulldown = nullptr;
  QButtonGroup* pull_group_ = nullptr;
  QPushButton* knop_help = nullptr;
  std::vector<QToolButton*> keys_;
  std::vector<TShapemore*> markers_a_, markers_b_;
  std::vector<QLabel*> labels_;
  int built_columns_ = 0, built_rows_ = 0;
  int last_page_ = 0;
};
