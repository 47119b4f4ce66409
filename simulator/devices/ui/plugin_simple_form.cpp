#include "plugin_simple_form.h"

#include "device_forms.h"
#include "form_controls.h"
#include "plugin_simple.h"
#include "shapemore.h"

#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int template_left = 16, template_top = 26, label_width = 44, label_height = 13, marker_left = 2;
}

TForm_DLL_dev_simple::TForm_DLL_dev_simple(T_DLL_device_simple& device, QMdiArea& area)
    : TForm_device(device, area, "Form_DLL_dev_simple") {
  knop_help = new QPushButton("?", this);
  knop_help->setObjectName("knop_help");
  knop_help->resize(20, 20);
  connect(knop_help, &QPushButton::clicked, this, [this] { knop_helpClick(); });
  knop_reset = new QPushButton("RST", this);
  knop_reset->setObjectName("knop_reset");
  knop_reset->resize(32, 20);
  connect(knop_reset, &QPushButton::clicked, this, [this] { guarded([&] { knop_resetClick(); }); });
  label_IO0 = new QLabel(this);
  label_IO0->setObjectName("label_IO0");
  label_IO0->setGeometry(template_left, template_top, label_width, label_height);
  Shape_IO0 = add_marker(this, "Shape_IO0", 0, Tmarker_role::output);
  Shape_IO0->SetShape(stdiamond);
  Shape_IO0->move(marker_left, template_top);
  const bool any = device.pin_count > 0;
  label_IO0->setVisible(any);
  Shape_IO0->setVisible(any);
  resize(device.window_width, device.window_height);
  set_caption(device.caption());
  build_window();
  finish_create();
}

T_DLL_device_simple* TForm_DLL_dev_simple::plugin() const { return static_cast<T_DLL_device_simple*>(device_); }

void TForm_DLL_dev_simple::build_window() {
  auto* d = plugin();
  for (int32_t i = 0; i < d->pin_count; ++i) {
    QLabel* l = i == 0 ? label_IO0 : new QLabel(this);
    l->setObjectName(QString("label_IO%1").arg(i));
    l->setText(QString::fromStdString(d->pins[size_t(i)].name));
    l->resize(label_width, label_height);
    l->show();
    TShapemore* m = i == 0 ? Shape_IO0 : add_marker(this, QString("shape_IO%1").arg(i), i, Tmarker_role::output);
    m->resize(Shape_IO0->size());
    const uint8_t kind = d->pins[size_t(i)].kind;
    const bool right = d->slot_of(i).right;
    const bool input = kind == pin_digital_in || kind == pin_analog_in;
    const bool output = kind == pin_digital_out || kind == pin_analog_out;
    if (input) m->SetShape(right ? sttriangle_left : sttriangle_right);
    else if (output) m->SetShape(right ? sttriangle_right : sttriangle_left);
    else m->SetShape(stdiamond);
    if (d->marker_clickable(i))
      connect(m, &TShapemore::mouse_down, this, [this](TShapemore* s, QMouseEvent*) { input_marker_mouse_down(s); });
    labels_.push_back(l);
    markers_.push_back(m);
  }
  layout_done = true;
  FormResize();
}

void TForm_DLL_dev_simple::FormResize() {
  if (!layout_done || !plugin()) return;
  auto* d = plugin();
  for (size_t i = 0; i < markers_.size(); ++i) {
    const auto slot = d->slot_of(int32_t(i));
    const int top = template_top + slot.row * (label_height + 2);
    if (!slot.right) {
      labels_[i]->move(template_left, top);
      labels_[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      markers_[i]->move(marker_left, top);
    } else {
      const int mx = width() - marker_left - Shape_IO0->width();
      markers_[i]->move(mx, top);
      labels_[i]->move(mx - label_width, top);
      labels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  const int x = (width() - knop_help->width()) / 2;
  knop_help->move(x, 2);
  knop_reset->move(x, std::max(height() - knop_reset->height() - 2, 24));
}

void TForm_DLL_dev_simple::resizeEvent(QResizeEvent* event) {
  TForm_device::resizeEvent(event);
  if (plugin()) {
    plugin()->window_width = width();
    plugin()->window_height = height();
  }
  FormResize();
}

void TForm_DLL_dev_simple::refresh() {
  TForm_device::refresh();
  auto* d = plugin();
  for (size_t i = 0; i < markers_.size(); ++i) paint_from_model(markers_[i], d->markers[i]);
  if (size() != QSize(d->window_width, d->window_height)) {
    resize(d->window_width, d->window_height);
    fit_to_content();
  }
}

void TForm_DLL_dev_simple::knop_helpClick() {
  if (plugin()) show_help_page(plugin()->help_page);
}

void TForm_DLL_dev_simple::knop_resetClick() {
  if (plugin()) plugin()->do_reset();
}

QSize TForm_DLL_dev_simple::sizeHint() const {
  return plugin() ? QSize(plugin()->window_width, plugin()->window_height) : QWidget::sizeHint();
}

namespace {
const Tdevice_form_registration registration(form_of<T_DLL_device_simple, TForm_DLL_dev_simple>);
}  // namespace
