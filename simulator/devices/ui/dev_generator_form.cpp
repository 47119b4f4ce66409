#include "dev_generator_form.h"

#include "dev_generator.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TForm_dev_Generator::TForm_dev_Generator(Tdevice_generator& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_Generator") {
  Edit_frequency = new QLineEdit(QString::fromStdString(device.frequency_text), this);
  Edit_frequency->setObjectName("Edit_frequency");
  Edit_frequency->setFrame(false);
  Edit_frequency->setGeometry(4, 4, 70, 18);
  connect(Edit_frequency, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (generator()) generator()->frequency_text = t.toStdString();
  });
  connect(Edit_frequency, &QLineEdit::returnPressed, this, [this] { guarded([&] { Edit_frequencyKeyDown(); }); });
  knop_sinus = make_speed_button(this, "knop_sinus", "S", 4, 26, 22, 20);
  knop_blok = make_speed_button(this, "knop_blok", "B", 28, 26, 22, 20);
  knop_triangle = make_speed_button(this, "knop_triangle", "T", 52, 26, 22, 20);
  make_group(this, {knop_sinus, knop_blok, knop_triangle});
  knop_duty1 = make_speed_button(this, "knop_duty1", "1:1", 4, 48, 30, 20);
  knop_duty2 = make_speed_button(this, "knop_duty2", "1:10", 36, 48, 30, 20);
  knop_duty3 = make_speed_button(this, "knop_duty3", ":100", 68, 48, 30, 20);
  make_group(this, {knop_duty1, knop_duty2, knop_duty3});
  knop_inverted = make_speed_button(this, "knop_inverted", "inv", 78, 26, 26, 20);
  knop_help = new QPushButton("?", this);
  knop_help->setObjectName("knop_help");
  knop_help->setGeometry(100, 48, 20, 20);
  for (QToolButton* b : {knop_sinus, knop_blok, knop_triangle})
    connect(b, &QToolButton::clicked, this, [this] { guarded([&] { knop_sinusClick(); }); });
  for (QToolButton* b : {knop_duty1, knop_duty2, knop_duty3})
    connect(b, &QToolButton::clicked, this, [this] { guarded([&] { knop_duty1Click(); }); });
  connect(knop_inverted, &QToolButton::clicked, this, [this] { guarded([&] { knop_invertedClick(); }); });
  connect(knop_help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  Shape_IO0 = add_marker(this, "Shape_IO0", 0, Tmarker_role::output);
  Shape_IO0->move(110, 8);
  fit_to_children(this);
  set_caption(device.caption);
  finish_create();
}

Tdevice_generator* TForm_dev_Generator::generator() const { return static_cast<Tdevice_generator*>(device_); }

void TForm_dev_Generator::Edit_frequencyKeyDown() {
  if (generator()) generator()->Edit_frequencyEnter(Edit_frequency->text().toStdString());
}

void TForm_dev_Generator::knop_sinusClick() {
  if (!generator()) return;
  generator()->knop_sinusClick(knop_sinus->isChecked() ? 0 : knop_blok->isChecked() ? 1 : 2);
}

void TForm_dev_Generator::knop_duty1Click() {
  if (!generator()) return;
  generator()->knop_duty1Click(knop_duty1->isChecked() ? 0 : knop_duty2->isChecked() ? 1 : 2);
}

void TForm_dev_Generator::knop_invertedClick() {
  if (generator()) generator()->knop_invertedClick(knop_inverted->isChecked());
}

void TForm_dev_Generator::knop_helpClick() { show_help_page(Tdevice_generator::help_page); }

void TForm_dev_Generator::refresh() {
  Tdevice_generator* g = generator();
  if (!g) return;
  set_text_quietly(Edit_frequency, QString::fromStdString(g->frequency_text));
  set_checked_quietly(knop_sinus, g->shape == Tdevice_generator::shape_sine);
  set_checked_quietly(knop_blok, g->shape == Tdevice_generator::shape_block);
  set_checked_quietly(knop_triangle, g->shape == Tdevice_generator::shape_triangle);
  set_checked_quietly(knop_duty1, g->duty_button == 0);
  set_checked_quietly(knop_duty2, g->duty_button == 1);
  set_checked_quietly(knop_duty3, g->duty_button == 2);
  set_checked_quietly(knop_inverted, g->inverted);
  TForm_device::refresh();
  paint_from_model(Shape_IO0, g->marker);
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_generator, TForm_dev_Generator>);
}  // namespace
