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
    : TForm_device(device, area, "Form_dev_DIPswitch") {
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
  for (int k = 0; k < Tdevice_DIPswitch::max_switches; ++k) {
    const bool wanted = k < n;
    if (wanted && !switches_[size_t(k)]) {
      auto* b = new QToolButton(this);
      b->setObjectName(QString("switch%1").arg(k + 2));
      b->setCheckable(true);
      // The switch's lever: light when up (open), dark when down (closed).
      b->setStyleSheet("QToolButton { background: white; border: 1px solid black; }"
                       "QToolButton:checked { background: #404040; }");
      b->setGeometry(switch_left, switch_top + k * pitch, switch_w, switch_h);
      connect(b, &QToolButton::toggled, this, [this, k](bool on) {
        guarded([&] {
          if (dip()) dip()->set_down(k, on);
        });
      });
      b->show();
      switches_[size_t(k)] = b;
      auto* e = new QLineEdit(this);
      e->setObjectName(QString("edit_signalname%1").arg(k + 2));
      e->setFrame(false);
      e->setGeometry(edit_left, switch_top + k * pitch + 1, edit_w, switch_h);
      connect(e, &QLineEdit::textEdited, this, [this, k](const QString& t) {
        if (dip()) dip()->names[size_t(k)] = t.toStdString();
      });
      e->show();
      names_[size_t(k)] = e;
      TShapemore* o = add_marker(this, QString(k == 0 ? "Shape_IO%1" : "shape_IO%1").arg(k + 2), k + 2, Tmarker_role::output);
      o->set_brush_colour(marker_output);
      o->setToolTip(QString("Switch %1").arg(k + 1));
      o->move(output_left, switch_top + k * pitch + 2);
      outputs_[size_t(k)] = o;
    } else if (!wanted && switches_[size_t(k)]) {
      delete switches_[size_t(k)];
      delete names_[size_t(k)];
      remove_marker(outputs_[size_t(k)]);
      switches_[size_t(k)] = nullptr;
      names_[size_t(k)] = nullptr;
      outputs_[size_t(k)] = nullptr;
    }
  }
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
  if (UpDown_switches->value() != d->switch_count()) {
    const QSignalBlocker block(UpDown_switches);
    UpDown_switches->setValue(d->switch_count());
  }
  layout_switches();
  for (int k = 0; k < d->switch_count(); ++k) {
    if (switches_[size_t(k)]->isChecked() != d->down(k)) {
      const QSignalBlocker block(switches_[size_t(k)]);
      switches_[size_t(k)]->setChecked(d->down(k));
    }
    const QString name = QString::fromStdString(d->names[size_t(k)]);
    if (names_[size_t(k)]->text() != name) names_[size_t(k)]->setText(name);
  }
  Label_upper->setText(source_pin_text(d->pins[Tdevice_DIPswitch::pin_upper]));
  Label_lower->setText(source_pin_text(d->pins[Tdevice_DIPswitch::pin_lower]));
  TForm_device::refresh();
}

void TForm_dev_DIPswitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  Tdevice_DIPswitch* d = dip();
  if (!d || !switches_[0]) return;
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

void register_dipswitch_form() {
  register_device_form(9, 9, [](Tdevice& device, QMdiArea& area) -> QWidget* {
    auto* d = dynamic_cast<Tdevice_DIPswitch*>(&device);
    return d ? new TForm_dev_DIPswitch(*d, area) : nullptr;
  });
}
