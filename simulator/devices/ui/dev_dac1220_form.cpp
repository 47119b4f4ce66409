#include "dev_dac1220_form.h"

#include "dev_dac1220.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
constexpr int row = 16;

QLabel* add_label(QWidget* parent, const QString& text, int x, int y, int w, const char* name = nullptr) {
  return make_label(parent, text, x, y, w, row, name);
}
}  // namespace

TForm_dev_DAC1220::TForm_dev_DAC1220(Tdevice_DAC1220& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_DAC1220"),
      pages_(this, 250, 250,
             converter_handlers<Tdevice_DAC1220>([this] { return converter(); }, [this] { knop_helpClick(); })) {
  QWidget* display = pages_.display;
  QWidget* settings = pages_.settings;

  const char* const input_captions[5] = {"Vref", "Ground", "CS", "Clock", "Data"};
  for (int p = 0; p < 5; ++p) {
    Shape_IO[size_t(p)] = add_marker(display, QString("Shape_IO%1").arg(p), p, Tmarker_role::input_hint);
    Shape_IO[size_t(p)]->move(4, 4 + p * (row + 2) + 3);
    add_label(display, input_captions[p], 18, 4 + p * (row + 2), 60);
  }
  const char* const output_captions[3] = {"Vout(full)", "Vout(high)", "Vout(low)"};
  for (int k = 0; k < 3; ++k) {
    const int p = Tdevice_DAC1220::pin_vout_full + k;
    Shape_IO[size_t(p)] = add_marker(display, QString("Shape_IO%1").arg(p), p, Tmarker_role::output);
    Shape_IO[size_t(p)]->move(226, 4 + k * (row + 2) + 3);
    add_label(display, output_captions[k], 150, 4 + k * (row + 2), 70)->setAlignment(Qt::AlignRight);
  }
  gauge = new QProgressBar(display);
  gauge->setObjectName("gauge");
  gauge->setOrientation(Qt::Vertical);
  gauge->setRange(0, 500);
  gauge->setTextVisible(false);
  gauge->setGeometry(110, 4, 20, 120);
  Label_value = add_label(display, "", 90, 128, 80, "Label_value");
  int y = 150;
  for (const char* text : {"Ground", "Vref=2.5V", "Not Yet"}) {
    auto* box = new QLineEdit(text, display);
    box->setReadOnly(true);
    box->setGeometry(4, y, 80, row + 2);
    y += row + 4;
  }

  struct Tfield {
    const char* caption;
    const char* name;
  };
  const Tfield fields[11] = {
      {"Adaptive Filter", "L15"}, {"Calibration Pin", "L14"},
      {"Sample / Hold", "L13"},   {"Calibration Reset", "L9"},
      {"Resolution", "L7"},       {"Clear", "L6"},
      {"DataFormat", "L5"},       {"Disable Fast Settling", "L4"},
      {"Byte Order", "L3"},       {"Bit Order", "L2"},
      {"Operating mode", "L0"},
  };
  for (int i = 0; i < 11; ++i) {
    add_label(settings, fields[i].caption, 4, 4 + i * (row + 2), 110);
    fields_[size_t(i)] = add_label(settings, "", 118, 4 + i * (row + 2), 124, fields[i].name);
  }

  setFixedSize(250, 250);
  set_caption(device.caption);
  finish_create();
}

Tdevice_DAC1220* TForm_dev_DAC1220::converter() const { return static_cast<Tdevice_DAC1220*>(device_); }

void TForm_dev_DAC1220::knop_helpClick() { show_help_page(Tdevice_DAC1220::help_page); }

void TForm_dev_DAC1220::refresh() {
  Tdevice_DAC1220* d = converter();
  if (!d) return;
  pages_.show(d->active_page, d->memo);
  if (d->display_valid) {
    gauge->setValue(std::clamp(d->gauge, 0, 500));
    Label_value->setText(QString::number(d->voltage, 'f', 5));
  }
  const Tdevice_DAC1220::Tsettings s = d->settings();
  const std::string* texts[11] = {&s.adaptive_filter, &s.calibration_pin, &s.sample_hold, &s.calibration_reset,
                                  &s.resolution,      &s.clear,           &s.data_format, &s.fast_settling,
                                  &s.byte_order,      &s.bit_order,       &s.mode};
  for (int i = 0; i < 11; ++i) fields_[size_t(i)]->setText(QString::fromStdString(*texts[i]));
  TForm_device::refresh();
  for (int i = 0; i < 8; ++i) paint_from_model(Shape_IO[size_t(i)], d->markers[i]);
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_DAC1220, TForm_dev_DAC1220>);
}  // namespace
