#include "dev_byte_ledbar_form.h"

#include "dev_byte_ledbar.h"
#include "device_forms.h"
#include "form_controls.h"
#include "shapemore.h"

#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int led_size = 10, led_pitch = 12, led_left = 26, top = 4;
}  // namespace

std::function<bool(int32_t& colour)> TForm_dev_byte_LEDbar::choose_colour = choose_led_colour;

TForm_dev_byte_LEDbar::TForm_dev_byte_LEDbar(Tdevice_byte_LEDbar& device, QMdiArea& area)
    : TForm_device(device, area, "Form_dev_byte_LEDbar") {
  inputs_[0] = add_marker(this, "Shape_IO0", Tdevice_byte_LEDbar::pin_byte, Tmarker_role::byte_input);
  inputs_[0]->move(2, top);
  inputs_[1] = add_marker(this, "Shape_II0", Tdevice_byte_LEDbar::pin_byte, Tmarker_role::byte_input);
  inputs_[1]->SetShape(sttriangle_left);
  inputs_[1]->move(14, top);
  for (int k = 0; k < 8; ++k) {
    auto* led = new TShapemore(this);
    led->setObjectName(QString("LED%1").arg(k));
    led->SetShape(stCircle);
    // Bit 7 at the left, as a byte is written.
    led->setGeometry(led_left + (7 - k) * led_pitch, top, led_size, led_size);
    paint_solid(led, device.brushes[size_t(k)]);
    connect(led, &TShapemore::mouse_down, this,
            [this](TShapemore* m, QMouseEvent*) { guarded([&] { LED7MouseDown(m); }); });
    leds_[size_t(k)] = led;
  }
  TShapemore* out = add_marker(this, "Shape_IO1", Tdevice_byte_LEDbar::pin_analog, Tmarker_role::output);
  out->set_brush_colour(0xFF0000);
  out->set_pen_colour(0xFF0000);
  out->setToolTip("Result");
  out->move(led_left + 8 * led_pitch + 2, top);
  Edit_bytename = new QLineEdit(this);
  Edit_bytename->setObjectName("Edit_bytename");
  Edit_bytename->setEnabled(false);
  Edit_bytename->setFrame(false);
  Edit_bytename->setGeometry(2, top + 16, 96, 16);
  auto* help = new QPushButton("?", this);
  help->setObjectName("knop_help");
  help->setGeometry(2, top + 34, 22, 18);
  connect(help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  setMinimumSize(100, top + 54);
  resize(led_left + 8 * led_pitch + 16, top + 54);
  set_caption(device.caption());
  finish_create();
}

Tdevice_byte_LEDbar* TForm_dev_byte_LEDbar::bar() const { return static_cast<Tdevice_byte_LEDbar*>(device_); }

void TForm_dev_byte_LEDbar::LED7MouseDown(TShapemore* led) {
  if (bar()) recolour_led(*bar(), led, 8, choose_colour);
}

void TForm_dev_byte_LEDbar::knop_helpClick() { show_help_page("Benchora_devices_displays.htm"); }

void TForm_dev_byte_LEDbar::refresh() {
  Tdevice_byte_LEDbar* d = bar();
  if (!d) return;
  for (int k = 0; k < 8; ++k) {
    paint_solid(leds_[size_t(k)], d->brushes[size_t(k)]);
  }
  TForm_device::refresh();
  // This device's hint names the processor too.
  const QString text = QString::fromStdString(d->binding_text());
  for (TShapemore* m : inputs_) m->setToolTip(text);
  Edit_bytename->setText(text);
}

namespace {
const Tdevice_form_registration registration(form_of<Tdevice_byte_LEDbar, TForm_dev_byte_LEDbar>);
}  // namespace
