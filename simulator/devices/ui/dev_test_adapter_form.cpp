#include "dev_test_adapter_form.h"

#include "device_forms.h"
#include "shapemore.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TForm_dev_test_adapter::TForm_dev_test_adapter(Tdevice_test_adapter& device, QMdiArea& area)
    : Trcx_accessory_form(device, area, "Form_dev_test_adapter") {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(2);
  grid->addWidget(add_marker(0, stdiamond, {8388608, 16711680, true}, true), 0, 0);
  grid->addWidget(new QLabel("RCX Sensor", this), 0, 1);
  grid->addWidget(add_marker(1, stdiamond, {8388608, 8388608, false}, false), 1, 0);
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
  finish_create(device.caption(), 100);
}

void TForm_dev_test_adapter::refresh() {
  if (!device_) return;
  Tdevice_test_adapter& d = *adapter();
  if (!Edit_preset->hasFocus()) Edit_preset->setText(QString::number(d.preset));
  knop_fast->setChecked(d.fast);
  knop_edge_up->setChecked(d.edge);
  Label1->setText(QString::fromStdString(d.label_text));
  Trcx_accessory_form::refresh();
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
  if (watched == Edit_preset && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      guarded([&] { Edit_presetKeyDown(key); });
      return true;
    }
  }
  return Trcx_accessory_form::eventFilter(watched, event);
}

void register_test_adapter_form() {
  register_device_form(20, 20, [](Tdevice& device, QMdiArea& area) -> QWidget* {
    auto* a = dynamic_cast<Tdevice_test_adapter*>(&device);
    return a ? new TForm_dev_test_adapter(*a, area) : nullptr;
  });
}
