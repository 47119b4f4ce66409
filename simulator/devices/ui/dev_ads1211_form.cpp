#include "dev_ads1211_form.h"

#include "dev_ads1211.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int row = 16;

QLabel* add_label(QWidget* parent, const QString& text, int x, int y, int w, const char* name = nullptr) {
  return make_label(parent, text, x, y, w, row, name);
}
}  // namespace

TForm_dev_ADS1211::TForm_dev_ADS1211(Tdevice_ADS1211& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_ADS1211"),
      pages_(this, 250, 270,
             converter_handlers<Tdevice_ADS1211>([this] { return converter(); }, [this] { knop_helpClick(); })) {
  QWidget* display = pages_.display;
  QWidget* settings = pages_.settings;

  // Display: inputs on the left, outputs on the right.
  const int left_pins[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12};
  const int right_pins[] = {0, 9, 10, 13};
  int y = 4;
  for (int p : left_pins) {
    Shape_IO[size_t(p)] = add_marker(display, QString("Shape_IO%1").arg(p), p, Tmarker_role::input_hint);
    Shape_IO[size_t(p)]->move(4, y + 3);
    add_label(display, QString::fromStdString(device.pins[size_t(p)].name), 18, y, 60);
    y += row + 2;
  }
  // The second DIO marker's name holds no pin number: its click asks for
  // pin 8 through the first marker.
  Shape_IO8b = add_marker(display, "Shape_IO8b", 8, Tmarker_role::output);
  Shape_IO8b->move(80, 4 + 7 * (row + 2) + 3);
  connect(Shape_IO8b, &TShapemore::mouse_down, this,
          [this](TShapemore*, QMouseEvent*) { input_marker_mouse_down(Shape_IO[8]); });
  y = 4;
  for (int p : right_pins) {
    Shape_IO[size_t(p)] = add_marker(display, QString("Shape_IO%1").arg(p), p, Tmarker_role::output);
    Shape_IO[size_t(p)]->move(226, y + 3);
    add_label(display, QString::fromStdString(device.pins[size_t(p)].name), 160, y, 60)->setAlignment(Qt::AlignRight);
    y += row + 2;
  }
  auto* ground = new QLineEdit("Ground", display);
  ground->setReadOnly(true);
  ground->setGeometry(100, 84, 70, row + 2);
  auto* vref = new QLineEdit("Vref=2.5V", display);
  vref->setReadOnly(true);
  vref->setGeometry(100, 104, 70, row + 2);
  Edit_Xtal = new QLineEdit(QString::fromStdString(device.xtal_text), display);
  Edit_Xtal->setObjectName("Edit_Xtal");
  Edit_Xtal->setGeometry(100, 128, 90, row + 2);
  connect(Edit_Xtal, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (converter()) converter()->xtal_text = t.toStdString();
  });
  connect(Edit_Xtal, &QLineEdit::returnPressed, this, [this] { guarded([&] { Edit_XtalKeyDown(); }); });
  add_label(display, "Enter to activate", 100, 148, 100);
  add_label(display, "freq", 100, 166, 40);
  rg_freq = new QButtonGroup(this);
  const char* captions[3] = {"*1", "*10", "*100"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(captions[i], display);
    b->setObjectName(QString("rg_freq%1").arg(i));
    b->setGeometry(100 + i * 46, 182, 46, row);
    rg_freq->addButton(b, i);
  }
  connect(rg_freq, &QButtonGroup::idClicked, this, [this](int id) { guarded([&] { rg_freqClick(id); }); });
  add_label(display, "V 0.2", 196, 220, 40);

  // Settings: the command register's fields.
  struct Tfield {
    const char* caption;
    QLabel** label;
    const char* name;
  };
  const Tfield fields[] = {
      {"Bias", &L26, "L26"},
      {"Reference", &L27, "L27"},
      {"Data Format", &L24, "L24"},
      {"Uni-Bi-Polar", &L25, "L25"},
      {"Byte Order", &L29, "L29"},
      {"Bit Order", &L30, "L30"},
      {"Output", &L28, "L28"},
      {"Mode", &L31, "L31"},
      {"Gain", &L21, "L21"},
      {"Turbo", &L22, "L22"},
      {"Freq (1/2/3/4) ", &L23, "L23"},
  };
  y = 4;
  for (const Tfield& f : fields) {
    add_label(settings, f.caption, 4, y, 90);
    *f.label = add_label(settings, "", 96, y, 146, f.name);
    y += row + 2;
  }
  Label25 = add_label(settings, "", 96, y, 100, "Label25");

  // Commands: the log.
  setFixedSize(250, 270);
  set_caption(device.caption);
  finish_create();
}

Tdevice_ADS1211* TForm_dev_ADS1211::converter() const { return static_cast<Tdevice_ADS1211*>(device_); }

void TForm_dev_ADS1211::Edit_XtalKeyDown() {
  if (converter()) converter()->Edit_XtalEnter(Edit_Xtal->text().toStdString());
}
void TForm_dev_ADS1211::rg_freqClick(int index) {
  if (converter()) converter()->rg_freqClick(index);
}
void TForm_dev_ADS1211::knop_helpClick() { show_help_page(Tdevice_ADS1211::help_page); }

void TForm_dev_ADS1211::refresh() {
  Tdevice_ADS1211* d = converter();
  if (!d) return;
  pages_.show(d->active_page, d->memo);
  set_text_quietly(Edit_Xtal, QString::fromStdString(d->xtal_text));
  if (QAbstractButton* b = rg_freq->button(d->freq_index)) set_checked_quietly(b, true);
  const Tdevice_ADS1211::Tsettings s = d->settings();
  L26->setText(QString::fromStdString(s.bias));
  L27->setText(QString::fromStdString(s.reference));
  L24->setText(QString::fromStdString(s.data_format));
  L25->setText(QString::fromStdString(s.polarity));
  L29->setText(QString::fromStdString(s.byte_order));
  L30->setText(QString::fromStdString(s.bit_order));
  L28->setText(QString::fromStdString(s.output));
  L31->setText(QString::fromStdString(s.mode));
  L21->setText(QString::fromStdString(s.gain));
  L22->setText(QString::fromStdString(s.turbo));
  L23->setText(QString::fromStdString(d->rate_text));
  Label25->setText(QString::fromStdString(s.channel));
  TForm_device::refresh();
  for (int i = 0; i < 14; ++i) paint_from_model(Shape_IO[size_t(i)], d->markers[i]);
  paint_from_model(Shape_IO8b, d->marker_dio_b);
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_ADS1211, TForm_dev_ADS1211>);
}  // namespace
