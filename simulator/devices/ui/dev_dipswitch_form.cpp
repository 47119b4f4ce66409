#include "dev_dipswitch_form.h"

#include "dev_dipswitch.h"
#include "device_common.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace {
constexpr int switch_left = 44, switch_top = 24, switch_w = 22, switch_h = 14, pitch = switch_h + 2;
constexpr int edit_left = 70, edit_w = 56, output_left = 134, marker_size = 10;
}  // namespace

TForm_dev_DIPswitch::TForm_dev_DIPswitch(Tdevice_DIPswitch& device, QMdiArea& area)
    : TForm_switch_row(device, area, "Form_dev_DIPswitch") {
  Shape_IO0 = add_marker(this, "Shape_IO0", 0, Tmarker_role::input);
  Shape_IO0->move(2, switch_top + 2);
  Label_upper = new QLabel("-", this);
  Label_upper->setObjectName("Label_upper");
  Label_upper->setGeometry(2, 4, 40, 14);
  Shape_IO1 = add_marker(this, "Shape_IO1", 1, Tmarker_role::input);
  Label_lower = new QLabel("-", this);
  Label_lower->setObjectName("Label_lower");
  Edit_resistor = new QLineEdit("Resistor", this);
  Edit_resistor->setObjectName("Edit_resistor");
  Edit_resistor->setEnabled(false);
  Edit_resistor->setFrame(false);
  Edit_resistor->setGeometry(edit_left, 4, edit_w, 16);
  UpDown_switches = new QSpinBox(this);
  UpDown_switches->setObjectName("UpDown_switches");
  UpDown_switches->setRange(1, Tdevice_DIPswitch::max_switches);
  UpDown_switches->setValue(device.switch_count());
  connect(UpDown_switches, &QSpinBox::valueChanged, this, [this](int v) { guarded([&] { UpDown_switchesClick(v); }); });
  knop_help = new QPushButton("?", this);
  knop_help->setObjectName("knop_help");
  connect(knop_help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  layout_switches();
  set_caption(device.caption());
  finish_create();
}

Tdevice_DIPswitch* TForm_dev_DIPswitch::dip() const { return static_cast<Tdevice_DIPswitch*>(device_); }

void TForm_dev_DIPswitch::UpDown_switchesClick(int position) {
  if (!dip()) return;
  dip()->set_switch_count(position);
  layout_switches();
}

void TForm_dev_DIPswitch::knop_helpClick() { show_help_page("Benchora_devices_keys.htm"); }

void TForm_dev_DIPswitch::layout_switches() {
  Tdevice_DIPswitch* d = dip();
  if (!d) return;
  const int n = d->switch_count();
  const int lower_top = std::max(switch_top + 2 + (n - 1) * pitch, 54);
  Shape_IO1->move(2, lower_top);
  Label_lower->setGeometry(2, lower_top + 11, 40, 14);
  sync_rows(this, n, {switch_top, pitch, switch_left, switch_w, switch_h, edit_left, edit_w, output_left, 2}, "switch",
            "Switch", [this](QToolButton* b, int k) {
              // The switch's lever: light when up (open), dark when down (closed).
              b->setStyleSheet(
                  "QToolButton { background: white; border: 1px solid black; }"
                  "QToolButton:checked { background: #404040; }");
              connect(b, &QToolButton::toggled, this, [this, k](bool on) {
                guarded([&] {
                  if (dip()) dip()->set_down(k, on);
                });
              });
            });
  const int bottom = std::max(lower_top + 25, switch_top + n * pitch) + 4;
  UpDown_switches->setGeometry(edit_left, bottom, 40, 20);
  knop_help->setGeometry(edit_left + 46, bottom, 20, 20);
  setFixedSize(output_left + marker_size + 6, bottom + 24);
  fit_to_content();
  update();
}

void TForm_dev_DIPswitch::refresh() {
  Tdevice_DIPswitch* d = dip();
  if (!d) return;
  layout_switches();
  show_rows([d](int k) { return d->down(k); });
  TForm_device::refresh();
}

void TForm_dev_DIPswitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  Tdevice_DIPswitch* d = dip();
  if (!d || !buttons_[0]) return;
  const int n = d->switch_count();
  // From the lower input to a bus, then to every switch; from every switch
  // to its output; a dotted line from the switches' right edge up to the
  // resistor (the pull towards the upper input).
  const int marker_right = Shape_IO1->geometry().right() + 1;
  const int y_lower = Shape_IO1->geometry().center().y();
  const int bus_x = marker_right + (switch_left - marker_right) / 2;
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  p.drawLine(marker_right, y_lower, bus_x, y_lower);
  p.drawLine(bus_x, y_lower, bus_x, switch_top + switch_h / 2);
  for (int k = 0; k < n; ++k) {
    const int y = switch_top + k * pitch + switch_h / 2;
    p.drawLine(bus_x, y, switch_left, y);
    p.drawLine(edit_left + edit_w, y, output_left, y);
  }
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  const int x = switch_left + switch_w + 4;
  const int y_last = switch_top + (n - 1) * pitch + switch_h / 2;
  const int y_res = Edit_resistor->geometry().center().y();
  p.drawLine(x, y_last, x, y_res);
  p.drawLine(x, y_res, Edit_resistor->geometry().right(), y_res);
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_DIPswitch, TForm_dev_DIPswitch>);
}  // namespace
