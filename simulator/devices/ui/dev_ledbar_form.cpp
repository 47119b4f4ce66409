#include "dev_ledbar_form.h"

#include "dev_ledbar.h"
#include "device_common.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {
constexpr int led_size = 15, led_left = 44, led_top = 4;
}  // namespace

std::function<bool(int32_t& colour)> TForm_dev_LEDbar::choose_colour = choose_led_colour;

TForm_dev_LEDbar::TForm_dev_LEDbar(Tdevice_LEDbar& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_LEDbar") {
  UpDown1 = new QSpinBox(this);
  UpDown1->setObjectName("UpDown1");
  UpDown1->setRange(1, Tdevice_LEDbar::max_leds);
  UpDown1->setValue(device.bar_length());
  UpDown1->setGeometry(2, led_top, 38, 20);
  connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) { guarded([&] { UpDown1Click(v); }); });
  for (int k = 0; k < Tdevice_LEDbar::max_leds; ++k) {
    const int x = led_left + k * (led_size + 3);
    auto* led = new TShapemore(this);
    led->setObjectName(QString("LED%1").arg(k));
    led->SetShape(stCircle);
    led->setGeometry(x, led_top, led_size, led_size);
    led->set_brush_colour(device.shown[size_t(k)]);
    led->set_pen_colour(device.shown[size_t(k)]);
    connect(led, &TShapemore::mouse_down, this,
            [this](TShapemore* m, QMouseEvent*) { guarded([&] { LED0MouseDown(m); }); });
    leds_[size_t(k)] = led;
    TShapemore* m = add_marker(this, QString(k == 0 ? "Shape_IO%1" : "shape_IO%1").arg(k), k, Tmarker_role::input);
    m->SetShape(sttriangle_up);
    m->move(x + (led_size - 10) / 2, led_top + led_size + 3);
    markers_[size_t(k)] = m;
  }
  setFixedSize(led_left + Tdevice_LEDbar::max_leds * (led_size + 3) + 2, led_top + led_size + 17);
  show_bar_length();
  set_caption(device.caption());
  finish_create();
}

Tdevice_LEDbar* TForm_dev_LEDbar::bar() const { return static_cast<Tdevice_LEDbar*>(device_); }

void TForm_dev_LEDbar::show_bar_length() {
  const int n = bar() ? bar()->bar_length() : 1;
  for (int k = 0; k < Tdevice_LEDbar::max_leds; ++k) {
    leds_[size_t(k)]->setVisible(k == 0 || k < n);
    markers_[size_t(k)]->setVisible(k == 0 || k < n);
  }
  // Auto-size: the window ends after the last LED shown.
  setFixedSize(led_left + n * (led_size + 3) + 2, led_top + led_size + 17);
  fit_to_content();
}

void TForm_dev_LEDbar::UpDown1Click(int position) {
  if (!bar()) return;
  bar()->set_bar_length(position);
  show_bar_length();
}

void TForm_dev_LEDbar::LED0MouseDown(TShapemore* led) {
  if (bar()) recolour_led(*bar(), led, Tdevice_LEDbar::max_leds, choose_colour);
}

void TForm_dev_LEDbar::refresh() {
  Tdevice_LEDbar* d = bar();
  if (!d) return;
  if (UpDown1->value() != d->bar_length()) {
    const QSignalBlocker block(UpDown1);
    UpDown1->setValue(d->bar_length());
  }
  show_bar_length();
  for (int k = 0; k < Tdevice_LEDbar::max_leds; ++k) {
    paint_solid(leds_[size_t(k)], d->shown[size_t(k)]);
  }
  TForm_device::refresh();
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_LEDbar, TForm_dev_LEDbar>);
}  // namespace
