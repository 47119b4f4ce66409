#include "dev_divider_form.h"

#include "dev_divider.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TForm_dev_divider::TForm_dev_divider(Tdevice_divider& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_divider") {
  Shape_IO0 = add_marker(this, "Shape_IO0", 0, Tmarker_role::input_hint);
  Shape_IO0->move(2, 8);
  Edit_preset = new QLineEdit(QString::fromStdString(device.preset_text), this);
  Edit_preset->setObjectName("Edit_preset");
  Edit_preset->setFrame(false);
  Edit_preset->setGeometry(16, 4, 50, 18);
  connect(Edit_preset, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (divider()) divider()->preset_text = t.toStdString();
  });
  connect(Edit_preset, &QLineEdit::returnPressed, this, [this] { guarded([&] { Edit_presetKeyDown(); }); });
  Shape_IO1 = add_marker(this, "Shape_IO1", 1, Tmarker_role::output);
  Shape_IO1->move(84, 8);
  knop_edge_up = make_speed_button(this, "knop_edge_up", QString::fromUtf8("\u2191"), 16, 26, 20, 20);
  knop_fast = make_speed_button(this, "knop_fast", "F", 38, 26, 20, 20);
  knop_reset = new QPushButton("RST", this);
  knop_reset->setObjectName("knop_reset");
  knop_reset->setGeometry(60, 26, 30, 20);
  knop_help = new QPushButton("?", this);
  knop_help->setObjectName("knop_help");
  knop_help->setGeometry(70, 48, 20, 20);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(16, 50, 50, 16);
  connect(knop_edge_up, &QToolButton::clicked, this, [this] { guarded([&] { knop_edge_upClick(); }); });
  connect(knop_fast, &QToolButton::clicked, this, [this] { guarded([&] { knop_fastClick(); }); });
  connect(knop_reset, &QPushButton::clicked, this, [this] { guarded([&] { knop_resetClick(); }); });
  connect(knop_help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  fit_to_children(this);
  setFixedWidth(100);
  set_caption(device.caption);
  finish_create();
}

Tdevice_divider* TForm_dev_divider::divider() const { return static_cast<Tdevice_divider*>(device_); }

void TForm_dev_divider::Edit_presetKeyDown() {
  if (divider()) divider()->Edit_presetEnter(Edit_preset->text().toStdString());
}
void TForm_dev_divider::knop_resetClick() {
  if (divider()) divider()->knop_resetClick(Edit_preset->text().toStdString());
}
void TForm_dev_divider::knop_edge_upClick() {
  if (divider()) divider()->knop_edge_upClick(knop_edge_up->isChecked());
}
void TForm_dev_divider::knop_fastClick() {
  if (divider()) divider()->knop_fastClick(knop_fast->isChecked());
}
void TForm_dev_divider::knop_helpClick() { show_help_page(Tdevice_divider::help_page); }

void TForm_dev_divider::refresh() {
  Tdevice_divider* d = divider();
  if (!d) return;
  set_text_quietly(Edit_preset, QString::fromStdString(d->preset_text));
  set_checked_quietly(knop_edge_up, d->falling);
  set_checked_quietly(knop_fast, d->fast);
  Label1->setText(d->label_empty ? QString() : QString::number(d->label_count));
  TForm_device::refresh();
  paint_from_model(Shape_IO0, d->markers[0]);
  paint_from_model(Shape_IO1, d->markers[1]);
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_divider, TForm_dev_divider>);
}  // namespace
