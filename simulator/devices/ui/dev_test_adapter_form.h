#pragma once
// TForm_dev_test_adapter: the preset edit, the edge and fast buttons, RST and
// help, and the two pin markers (only "RCX Sensor" can be connected here).

#include "dev_test_adapter.h"
#include "device_form.h"

class QLabel;
class QLineEdit;
class QToolButton;

class TForm_dev_test_adapter : public TForm_device {
  Q_OBJECT
public:
  TForm_dev_test_adapter(Tdevice_test_adapter& device, QMdiArea& area);

  void Edit_presetKeyDown(int key);
  void knop_edge_upClick();
  void knop_fastClick();
  void knop_resetClick();
  void knop_helpClick();

protected:
  void refresh() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TShapemore *sensor_marker_ = nullptr, *other_marker_ = nullptr;
  Tdevice_test_adapter* adapter() const { return static_cast<Tdevice_test_adapter*>(device_); }
  QLineEdit* Edit_preset = nullptr;
  QToolButton *knop_edge_up = nullptr, *knop_fast = nullptr;
  QLabel* Label1 = nullptr;
};
