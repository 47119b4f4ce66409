#include "dev_byte4_conversion_form.h"

#include "dev_byte4_conversion.h"
#include "device_forms.h"
#include "shapemore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
constexpr int row_h = 22, top = 4;
}

TForm_dev_byte4_conversion::TForm_dev_byte4_conversion(Tdevice_byte4_conversion& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_byte4_conversion") {
  for (int i = 0; i < 4; ++i) {
    const int y = top + (3 - i) * row_h;  // pin 3 at the top
    TShapemore* a = add_marker(this, QString("Shape_IO%1").arg(i), i, Tmarker_role::byte_input);
    a->move(2, y + 4);
    TShapemore* b = add_marker(this, QString("Shape_II%1").arg(i), i, Tmarker_role::byte_input);
    b->SetShape(sttriangle_left);
    b->move(14, y + 4);
    auto* e = new QLineEdit(this);
    e->setObjectName(QString("Edit%1").arg(i));
    e->setReadOnly(true);
    e->setGeometry(28, y, 40, 18);
    edits_[size_t(i)] = e;
  }
  auto* msb = new QLabel("MSB", this);
  msb->setGeometry(72, top + 2, 26, 14);
  auto* lsb = new QLabel("LSB", this);
  lsb->setGeometry(72, top + 3 * row_h + 2, 26, 14);
  const int y = top + 4 * row_h + 2;
  TShapemore* result = add_marker(this, "Shape_IO4", Tdevice_byte4_conversion::pin_result, Tmarker_role::output);
  result->set_brush_colour(0xFF0000);
  result->set_pen_colour(0xFF0000);
  result->move(86, y + 4);
  auto* e4 = new QLineEdit(this);
  e4->setObjectName("Edit4");
  e4->setReadOnly(true);
  e4->setGeometry(2, y, 80, 18);
  edits_[4] = e4;
  combo = new QComboBox(this);
  combo->setObjectName("combo");
  for (const char* n : Tdevice_byte4_conversion::type_names) combo->addItem(n);
  combo->setCurrentIndex(device.type);
  combo->setGeometry(2, y + row_h, 70, 20);
  connect(combo, &QComboBox::activated, this, [this](int i) { guarded([&] { comboClick(i); }); });
  auto* help = new QPushButton("?", this);
  help->setObjectName("knop_help");
  help->setGeometry(76, y + row_h, 22, 20);
  connect(help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  setFixedSize(100, y + 2 * row_h + 2);
  set_caption(device.caption());
  finish_create();
}

Tdevice_byte4_conversion* TForm_dev_byte4_conversion::converter() const {
  return static_cast<Tdevice_byte4_conversion*>(device_);
}

void TForm_dev_byte4_conversion::comboClick(int index) {
  if (converter()) converter()->set_type(index);
}

void TForm_dev_byte4_conversion::knop_helpClick() { show_help_page("Benchora_devices_conversion.htm"); }

void TForm_dev_byte4_conversion::refresh() {
  Tdevice_byte4_conversion* d = converter();
  if (!d) return;
  for (int i = 0; i < 4; ++i) edits_[size_t(i)]->setText(QString::fromStdString(d->byte_texts[size_t(i)]));
  edits_[4]->setText(QString::fromStdString(d->result_text));
  if (combo->currentIndex() != d->type) {
    const QSignalBlocker b(combo);
    combo->setCurrentIndex(d->type);
  }
  TForm_device::refresh();
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_byte4_conversion, TForm_dev_byte4_conversion>);
}  // namespace
