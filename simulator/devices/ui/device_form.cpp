#include "device_form.h"

#include "base/colour.h"
#include "circuit.h"
#include "device.h"
#include "device_common.h"
#include "device_forms.h"
#include "guarded.h"
#include "main_window.h"
#include "pin_levels.h"
#include "shapemore.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

QColor device_colour(int32_t colour) {
  const base::Trgb c = base::rgb_of(colour);
  return QColor(c.r, c.g, c.b);
}

TForm_device::TForm_device(Tdevice& device, QMdiArea& area, const QString& form_name)
    : QWidget(nullptr), device_(&device), main_(qobject_cast<TForm_Benchora*>(area.window())), area_(&area) {
  setObjectName(form_name);
  QFont f("Arial");
  f.setPixelSize(11);
  setFont(f);
  // Tool window without border icons: no close, minimise or maximise.
  sub_ = area.addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  sub_->setObjectName(form_name + "_window");
  sub_->setAttribute(Qt::WA_DeleteOnClose, false);
  sub_->installEventFilter(this);
  connect(&area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (w && w == sub_) FormActivate();
  });
  device.window = this;
}

TForm_device::~TForm_device() {
  if (device_) device_->window = &no_window;
}

void TForm_device::guarded(const std::function<void()>& work) { run_guarded(work); }

void TForm_device::finish_create() {
  fit_to_content();
  apply_placement();
  sub_->show();
  refresh_now();
}

void TForm_device::fit_to_content() {
  if (!sub_) return;
  adjustSize();
  sub_->adjustSize();
}

QWidget* TForm_device::control(const QString& name) const {
  if (objectName().compare(name, Qt::CaseInsensitive) == 0) return const_cast<TForm_device*>(this);
  for (QWidget* w : findChildren<QWidget*>())
    if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
  return nullptr;
}

TShapemore* TForm_device::marker(const QString& name) const { return qobject_cast<TShapemore*>(control(name)); }

int32_t TForm_device::marker_pin(const QString& marker_name) {
  bool ok = false;
  const int32_t pin = marker_name.mid(8).toInt(&ok);
  return ok ? pin : -1;
}

TShapemore* TForm_device::add_marker(QWidget* parent, const QString& name, int32_t pin, Tmarker_role role) {
  auto* shape = new TShapemore(parent);
  shape->setObjectName(name);
  shape->SetShape(sttriangle_right);
  shape->resize(10, 10);
  shape->set_pen_colour(0);
  if (role == Tmarker_role::input || role == Tmarker_role::input_hint)
    connect(shape, &TShapemore::mouse_down, this, [this](TShapemore* m, QMouseEvent*) { input_marker_mouse_down(m); });
  else if (role == Tmarker_role::byte_input)
    connect(shape, &TShapemore::mouse_down, this, [this](TShapemore* m, QMouseEvent*) { byte_marker_mouse_down(m); });
  markers_.push_back({shape, pin, role});
  paint_marker(markers_.back());
  shape->show();
  return shape;
}

void TForm_device::remove_marker(TShapemore* shape) {
  markers_.erase(std::remove_if(markers_.begin(), markers_.end(),
                                [shape](const Tmarker& m) { return m.shape == shape; }),
                 markers_.end());
  delete shape;
}

void TForm_device::paint_marker(const Tmarker& m) {
  if (!device_ || m.pin < 0 || m.pin >= device_->pin_count) return;
  const tio_pin& pin = device_->pins[size_t(m.pin)];
  switch (m.role) {
    case Tmarker_role::input:
      m.shape->set_brush_colour(connection_colour(pin));
      m.shape->setToolTip(QString::fromStdString(connection_hint(pin)));
      break;
    case Tmarker_role::input_hint: m.shape->setToolTip(QString::fromStdString(connection_hint(pin))); break;
    case Tmarker_role::byte_input: {
      const int32_t c = pin_bound(pin) ? marker_connected : marker_not_connected;
      m.shape->set_brush_colour(c);
      m.shape->setToolTip(QString::fromStdString(binding_hint(pin)));
      break;
    }
    case Tmarker_role::output: break;
  }
}

void TForm_device::changed() {
  if (refresh_queued_) return;
  refresh_queued_ = true;
  QTimer::singleShot(0, this, [this] { refresh_now(); });
}

void TForm_device::refresh_now() {
  refresh_queued_ = false;
  if (!device_) return;
  guarded([&] {
    apply_placement();
    refresh();
  });
}

void TForm_device::refresh() {
  for (const Tmarker& m : markers_) paint_marker(m);
}

void TForm_device::apply_placement() {
  if (!device_ || !sub_) return;
  const QPoint want(device_->window_left, device_->window_top);
  if (sub_->pos() == want) return;
  placing_ = true;
  sub_->move(want);
  placing_ = false;
}

void TForm_device::set_caption(const std::string& caption) {
  if (sub_) sub_->setWindowTitle(QString::fromStdString(caption));
  setWindowTitle(QString::fromStdString(caption));
  changed();
}

void TForm_device::device_destroyed() {
  device_ = nullptr;
  // The sub-window owns this form; it goes once the current event is done.
  if (sub_) {
    sub_->hide();
    sub_->deleteLater();
  } else {
    deleteLater();
  }
}

bool TForm_device::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sub_) {
    if (event->type() == QEvent::Close && device_) {
      // Only the device's end takes its window away.
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::Move && device_ && !placing_) {
      device_->window_left = sub_->x();
      device_->window_top = sub_->y();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm_device::FormActivate() {
  if (closing_down || !main_) return;
  main_->device_window_activated(this);
}

void TForm_device::input_marker_mouse_down(TShapemore* shape) {
  guarded([&] {
    if (!device_) return;
    const int32_t pin = marker_pin(shape->objectName());
    if (pin < 0 || pin >= device_->pin_count) return;
    int32_t d = -1, p = -1;
    shape_source(*device_, shape->objectName().toStdString(), d, p);
    tio_pin& io = device_->pins[size_t(pin)];
    ::select_source(io, d, p);
    if (d == -2) return;
    // Without the main window (tests, tools) the circuit applies the choice
    // and nothing is saved.
    if (main_) main_->connect_input(io, d, p);
    else circuit().connect_input(io, d, p);
  });
}

void TForm_device::byte_marker_mouse_down(TShapemore* shape) {
  guarded([&] {
    if (!device_) return;
    const int32_t pin = marker_pin(shape->objectName());
    if (pin < 0 || pin >= device_->pin_count) return;
    const tio_pin& io = device_->pins[size_t(pin)];
    int32_t m = pin_bound(io) ? bound_processor(io) : -1;
    std::string name = io.name;
    ::select_mcu_variable(m, name);
    if (m == -2) return;
    if (main_) main_->link_input_by_name(*device_, pin, m, name);
    else circuit().link_input_by_name(*device_, pin, m, name);
  });
}

void TForm_device::show_help_page(const std::string& page) {
  if (device_) guarded([&] { device_->show_help(page); });
}
