#pragma once
// TForm_dev_divider: the preset edit, the edge, fast and reset buttons, the
// running count and the two markers of a divider. All of it lives in the
// device.

#include "device_form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Tdevice_divider;

class TForm_dev_divider : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_divider(Tdevice_divider& device, QMdiArea& area);
  Tdevice_divider* divider() const;

public slots:
  void Edit_presetKeyDown();
  void knop_resetClick();
  void knop_edge_upClick();
  void knop_fastClick();
  void knop_helpClick();

protected:
  void refresh() override;

private:
  QLineEdit* Edit_preset = nullptr;
  QToolButton* knop_edge_up = nullptr;
  QToolButton* knop_fast = nullptr;
  QPushButton* knop_reset = nullptr;
  QPushButton* knop_help = nullptr;
  QLabel* Label1 = nullptr;
  TShapemore* Shape_IO0 = nullptr;
  TShapemore* Shape_IO1 = nullptr;
};
