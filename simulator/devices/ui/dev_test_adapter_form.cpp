#include "dev_test_adapter_form.h"

#include "device_forms.h"
#include "form_controls.h"
#include "pin_marker_state.h"
#include "shapemore.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TForm_dev_test_adapter::TForm_dev_test_adapter(Tdevice_test_adapter& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_test_adapter") {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(2);
  // Both markers navy; only "RCX Sensor" connects, here and in the model.
  sensor_marker_ = add_marker(this, "Shape_IO0", 0, Tmarker_role::input_hint);
  other_marker_ = add_marker(this, "Shape_IO1", 1, Tmarker_role::output);
  for (TShapemore* m : {sensor_marker_, other_marker_}) {
    m->SetShape(stdiamond);
    m->setFixedSize(14, 14);
    m->set_brush_colour(colour_navy);
    m->set_pen_colour(colour_navy);
    m->setToolTip("NOT connected");
  }
  grid->addWidget(sensor_marker_, 0, 0);
  grid->addWidget(new QLabel("RCX Sensor", this), 0, 1);
  grid->addWidget(other_marker_, 1, 0);
  grid->addWidget(new QLabel("Sensor", this), 1, 1);
  Edit_preset = new QLineEdit(QString::number(device.preset), this);
  Edit_preset->setObjectName("Edit_preset");
  Edit_preset->installEventFilter(this);
  grid->addWidget(Edit_preset, 2, 0, 1, 2);
  knop_edge_up = new QToolButton(this);
  knop_edge_up->setObjectName("knop_edge_up");
  knop_edge_up->setArrowType(Qt::UpArrow);
  knop_edge_up->setCheckable(true);
  connect(knop_edge_up, &QToolButton::clicked, this, [this] { guarded([&] { knop_edge_upClick(); }); });
  knop_fast = new QToolButton(this);
  knop_fast->setObjectName("knop_fast");
  knop_fast->setText("F");
  knop_fast->setCheckable(true);
  connect(knop_fast, &QToolButton::clicked, this, [this] { guarded([&] { knop_fastClick(); }); });
  grid->addWidget(knop_edge_up, 3, 0);
  grid->addWidget(knop_fast, 3, 1);
  auto* rst = new QPushButton("RST", this);
  rst->setObjectName("knop_reset");
  connect(rst, &QPushButton::clicked, this, [this] { guarded([&] { knop_resetClick(); }); });
  auto* help = new QPushButton("?", this);
  help->setObjectName("knop_help");
  connect(help, &QPushButton::clicked, this, [this] { guarded([&] { knop_helpClick(); }); });
  grid->addWidget(rst, 4, 0);
  grid->addWidget(help, 4, 1);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  grid->addWidget(Label1, 5, 0, 1, 2);
  set_caption(device.caption());
  setMinimumWidth(100);
  finish_create();
}

void TForm_dev_test_adapter::refresh() {
  if (!device_) return;
  Tdevice_test_adapter& d = *adapter();
  if (!Edit_preset->hasFocus()) Edit_preset->setText(QString::number(d.preset));
  knop_fast->setChecked(d.fast);
  knop_edge_up->setChecked(d.edge);
  Label1->setText(QString::fromStdString(d.label_text));
  TForm_device::refresh();
  paint_connection(sensor_marker_, d.pins[0], colour_navy, colour_blue);
}

void TForm_dev_test_adapter::Edit_presetKeyDown(int key) {
  if (!device_ || (key != Qt::Key_Return && key != Qt::Key_Enter)) return;
  adapter()->preset_text = Edit_preset->text().toStdString();
  adapter()->enter_preset();
  refresh_now();
}

void TForm_dev_test_adapter::knop_edge_upClick() {
  if (!device_) return;
  adapter()->edge = knop_edge_up->isChecked();
  refresh_now();
}

void TForm_dev_test_adapter::knop_fastClick() {
  if (!device_) return;
  adapter()->set_fast(knop_fast->isChecked());
  refresh_now();
}

void TForm_dev_test_adapter::knop_resetClick() {
  if (device_) adapter()->press_reset();
}

void TForm_dev_test_adapter::knop_helpClick() {
  if (device_) device_->show_help("Benchora_devices_counters.htm");
}

bool TForm_dev_test_adapter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit_preset && is_enter_press(event)) {
    guarded([&] { Edit_presetKeyDown(Qt::Key_Return); });
    return true;
  }
  return TForm_device::eventFilter(watched, event);
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_test_adapter, TForm_dev_test_adapter>);
}  // namespace
