#pragma once
// TForm_DLL_dev_simple: the window of a simple plug-in device, drawn from
// the pins its library declares: one labelled marker per pin in two
// columns (inputs click to connect), a help and a reset button.

#include "device_form.h"

#include <vector>

class QLabel;
class QPushButton;
class T_DLL_device_simple;

class TForm_DLL_dev_simple : public TForm_device {
  Q_OBJECT
public:
  TForm_DLL_dev_simple(T_DLL_device_simple& device, QMdiArea& area);

  T_DLL_device_simple* plugin() const;
  bool layout_done = false;

public slots:
  void knop_helpClick();
  void knop_resetClick();
  void FormResize();

  // The window's size is the device's.
  QSize sizeHint() const override;

protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void build_window();

  QPushButton *knop_help = nullptr, *knop_reset = nullptr;
  QLabel* label_IO0 = nullptr;
  TShapemore* Shape_IO0 = nullptr;
  std::vector<QLabel*> labels_;
  std::vector<TShapemore*> markers_;
};
