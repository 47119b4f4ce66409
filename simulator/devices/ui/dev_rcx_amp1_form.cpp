#include "dev_rcx_amp1_form.h"

#include "pin_marker_state.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm_dev_RCX_amp1::TForm_dev_RCX_amp1(Tdevice_RCX_amp1& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_RCX_amp1") {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(2);
  // Only the "RCX Sensor" marker opens the source picker; both have their
  // own colours.
  sensor_marker_ = add_marker(this, "Shape_IO0", 0, Tmarker_role::input_hint);
  sensor_marker_->SetShape(stdiamond);
  sensor_marker_->setFixedSize(14, 14);
  grid->addWidget(sensor_marker_, 0, 0);
  grid->addWidget(new QLabel("RCX Sensor", this), 0, 1);
  input_marker_ = add_marker(this, "Shape_IO1", 1, Tmarker_role::output);
  input_marker_->SetShape(sttriangle_right);
  input_marker_->setFixedSize(14, 14);
  grid->addWidget(input_marker_, 1, 0);
  grid->addWidget(new QLabel("Input", this), 1, 1);
  auto edit = [&](const char* name, const char* caption, int row) {
    grid->addWidget(new QLabel(caption, this), row, 0, 1, 2);
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->installEventFilter(this);
    grid->addWidget(e, row + 1, 0, 1, 2);
    return e;
  };
  Edit_gain = edit("Edit_gain", "Gain", 2);
  Edit_current = edit("Edit_current", "Current(mA)", 4);
  edit_capacitor = edit("edit_capacitor", "Capacity(uF)", 6);
  grid->addWidget(new QLabel("Enter to activate settings", this), 8, 0, 1, 2);
  auto* rst = new QPushButton("RST", this);
  rst->setObjectName("knop_reset");
  connect(rst, &QPushButton::clicked, this, [this] { guarded([&] { knop_resetClick(); }); });
  auto* help = new QPushButton("?", this);
  help->setObjectName("knop_help");
  connect(help, &QPushButton::clicked, this, [this] { guarded([&] { knop_helpClick(); }); });
  grid->addWidget(rst, 9, 0);
  grid->addWidget(help, 9, 1);
  Edit_gain->setText(QString::fromStdString(device.gain_text));
  Edit_current->setText(QString::fromStdString(device.current_text));
  edit_capacitor->setText(QString::fromStdString(device.capacity_text));
  set_caption(device.caption());
  setMinimumWidth(100);
  finish_create();
}

void TForm_dev_RCX_amp1::refresh() {
  if (!device_) return;
  // The edits show what the device holds unless the user is typing.
  for (auto [e, text] :
       {std::pair{Edit_gain, &Tdevice_RCX_amp1::gain_text}, std::pair{Edit_current, &Tdevice_RCX_amp1::current_text},
        std::pair{edit_capacitor, &Tdevice_RCX_amp1::capacity_text}})
    if (!e->hasFocus() && e->text().toStdString() != amp()->*text) e->setText(QString::fromStdString(amp()->*text));
  TForm_device::refresh();
  paint_connection(sensor_marker_, device_->pins[0], colour_navy, colour_blue);
  paint_connection(input_marker_, device_->pins[1], colour_olive, colour_yellow);
}

void TForm_dev_RCX_amp1::Edit_gainKeyDown(int key) {
  if (!device_ || (key != Qt::Key_Return && key != Qt::Key_Enter)) return;
  amp()->gain_text = Edit_gain->text().toStdString();
  amp()->current_text = Edit_current->text().toStdString();
  amp()->capacity_text = edit_capacitor->text().toStdString();
  amp()->apply_settings();
  Edit_gain->setText(QString::fromStdString(amp()->gain_text));
  Edit_current->setText(QString::fromStdString(amp()->current_text));
  edit_capacitor->setText(QString::fromStdString(amp()->capacity_text));
}

void TForm_dev_RCX_amp1::knop_resetClick() {
  if (device_) amp()->press_reset();
}

void TForm_dev_RCX_amp1::knop_helpClick() {
  if (device_) device_->show_help("Benchora_devices_counters.htm");
}

bool TForm_dev_RCX_amp1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Edit_gain || watched == Edit_current || watched == edit_capacitor) && is_enter_press(event)) {
    guarded([&] { Edit_gainKeyDown(Qt::Key_Return); });
    return true;
  }
  return TForm_device::eventFilter(watched, event);
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_RCX_amp1, TForm_dev_RCX_amp1>);
}  // namespace
