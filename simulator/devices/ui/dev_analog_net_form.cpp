#include "dev_analog_net_form.h"

#include "dev_analog_net.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {
constexpr int marker_top = 4, row_step = 20, left_x = 4, right_x = 20;
}

TForm_dev_analog_net::TForm_dev_analog_net(Tdevice_analog_NET& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_analog_net") {
  knop_help = new QPushButton("?", this);
  knop_help->setObjectName("knop_help");
  knop_help->setGeometry(56, 2, 20, 20);
  connect(knop_help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  UpDown_rows = new QSpinBox(this);
  UpDown_rows->setObjectName("UpDown_rows");
  UpDown_rows->setRange(-8, -1);
  UpDown_rows->setValue(-device.rows_shown);
  UpDown_rows->setGeometry(40, 24, 36, 20);
  connect(UpDown_rows, &QSpinBox::valueChanged, this, [this](int v) { guarded([&] { UpDown_rowsClick(v); }); });
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setFrame(false);
  Edit1->setGeometry(36, 48, 42, 16);
  Edit1->setText(QString::fromStdString(device.label_text));
  connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (net()) net()->label_text = t.toStdString();
  });
  set_caption(device.caption());
  lay_out();
  finish_create();
}

Tdevice_analog_NET* TForm_dev_analog_net::net() const { return static_cast<Tdevice_analog_NET*>(device_); }

void TForm_dev_analog_net::lay_out() {
  const int rows = net()->rows_shown;
  for (int pin = 0; pin < 16; ++pin) {
    TShapemore*& m = markers_[size_t(pin)];
    const bool shown = pin < 2 * rows;
    if (shown && !m) {
      m = add_marker(this, QString(pin < 2 ? "Shape_IO%1" : "shape_IO%1").arg(pin), pin, Tmarker_role::output);
      m->SetShape(stdiamond);
      m->move(pin % 2 ? right_x : left_x, marker_top + row_step * (pin / 2));
      connect(m, &TShapemore::mouse_down, this, [this](TShapemore* s, QMouseEvent*) { input_marker_mouse_down(s); });
    } else if (!shown && m) {
      remove_marker(m);
      m = nullptr;
    }
  }
  shown_rows_ = rows;
  const QSignalBlocker block(UpDown_rows);
  UpDown_rows->setValue(-rows);
  setFixedSize(80, std::max(rows * row_step, Edit1->geometry().bottom() + 1));
  fit_to_content();
}

void TForm_dev_analog_net::refresh() {
  TForm_device::refresh();
  auto* n = net();
  if (n->rows_shown != shown_rows_) lay_out();
  for (int pin = 0; pin < 16; ++pin)
    if (TShapemore* m = markers_[size_t(pin)]) paint_from_model(m, n->markers[size_t(pin)]);
  if (Edit1->text().toStdString() != n->label_text) Edit1->setText(QString::fromStdString(n->label_text));
}

void TForm_dev_analog_net::UpDown_rowsClick(int position) {
  auto* n = net();
  if (!n) return;
  // One row less only onto an unwired row; the arrows go back otherwise.
  step_rows_to(*n, -position);
  lay_out();
}

void TForm_dev_analog_net::knop_helpClick() { show_help_page("Benchora_devices_analog.htm"); }

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_analog_NET, TForm_dev_analog_net>);
}  // namespace
