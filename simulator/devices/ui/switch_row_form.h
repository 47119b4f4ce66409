#pragma once
// What the push-button and DIP-switch windows share: per row a speed
// button, the user's name edit and the output marker, created and freed
// with the count; and pulling the count, the button states, the names and
// the names of the inputs' sources from the device.

#include "device_form.h"

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class Tswitch_row;

class TForm_switch_row : public TForm_device {
public:
  TForm_switch_row(Tswitch_row& device, QMdiArea& area, const QString& form_name);

protected:
  // Where row k's controls go: top + k * pitch.
  struct Trow_place {
    int top, pitch;
    int button_left, button_w, button_h;
    int edit_left, edit_w;
    int output_left, output_dy;
  };
  // Rows 0 to n - 1 that are missing are made on `parent`: the speed button
  // "<button_prefix>" + (k + 2) (handed to `wire` for its own signals), the
  // edit "edit_signalname" + (k + 2) and the red output marker with the hint
  // "<output_hint> " + (k + 1). Rows n to 7 are freed.
  void sync_rows(QWidget* parent, int n, const Trow_place& at, const QString& button_prefix, const QString& output_hint,
                 const std::function<void(QToolButton*, int)>& wire);
  // Count control, button states (from `down`), names and input labels.
  void show_rows(const std::function<bool(int)>& down);

  Tswitch_row* row_device() const;

  QLabel* Label_upper = nullptr;
  QLabel* Label_lower = nullptr;
  QSpinBox* UpDown_switches = nullptr;
  std::array<QToolButton*, 8> buttons_{};
  std::array<QLineEdit*, 8> names_{};
  std::array<TShapemore*, 8> outputs_{};
};
