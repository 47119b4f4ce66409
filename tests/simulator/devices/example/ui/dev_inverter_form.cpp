#include "dev_inverter_form.h"

#include "dev_inverter.h"
#include "device_forms.h"
#include "form_controls.h"
#include "pin_marker_state.h"
#include "shapemore.h"

TForm_dev_inverter::TForm_dev_inverter(Tdevice_inverter& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_inverter") {
  add_marker(this, "Shape_IO0", Tdevice_inverter::pin_in, Tmarker_role::input)->move(4, 8);
  Shape_IO1 = add_marker(this, "Shape_IO1", Tdevice_inverter::pin_out, Tmarker_role::output);
  Shape_IO1->move(40, 8);
  setFixedSize(60, 28);
  set_caption(device.caption());
  finish_create();
}

void TForm_dev_inverter::refresh() {
  TForm_device::refresh();
  if (auto* inverter = static_cast<Tdevice_inverter*>(device_))
    paint_solid(Shape_IO1, inverter->output_high() ? colour_red : colour_dark_green);
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_inverter, TForm_dev_inverter>);
}  // namespace
