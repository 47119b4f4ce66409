#include "rcx_accessory_form.h"

#include "device_forms.h"
#include "guarded.h"
#include "main_window.h"
#include "pin_levels.h"
#include "shapemore.h"

#include <QEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QTimer>

Trcx_accessory_form::Trcx_accessory_form(Tdevice& device, QMdiArea& area, const QString& form_name)
    : QWidget(nullptr), device_(&device), main_(qobject_cast<TForm_Benchora*>(area.window())) {
  setObjectName(form_name);
  QFont f("Arial");
  f.setPixelSize(11);
  setFont(f);
  sub_ = area.addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  sub_->setObjectName(form_name + "_window");
  sub_->setAttribute(Qt::WA_DeleteOnClose, false);
  sub_->installEventFilter(this);
  connect(&area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (w && w == sub_) FormActivate();
  });
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] { guarded([&] { refresh(); }); });
}

Trcx_accessory_form::~Trcx_accessory_form() {
  if (device_) device_->window = &no_window;
}

void Trcx_accessory_form::guarded(const std::function<void()>& work) { run_guarded(work); }

void Trcx_accessory_form::finish_create(const std::string& caption, int width) {
  sub_->setWindowTitle(QString::fromStdString(caption));
  sub_->move(device_->window_left, device_->window_top);
  setMinimumWidth(width);
  sub_->adjustSize();
  sub_->show();
  device_->window = this;
  timer_->start();
  refresh_now();
}

TShapemore* Trcx_accessory_form::add_marker(int32_t pin, int shape, Tmarker_colours colours, bool clickable) {
  auto* m = new TShapemore(this);
  m->setObjectName(QString("Shape_IO%1").arg(pin));
  m->SetShape(TShapemoreType(shape));
  m->setFixedSize(14, 14);
  m->set_brush_colour(colours.unconnected);
  m->set_pen_colour(colours.unconnected);
  m->setToolTip("NOT connected");
  markers_[size_t(pin)] = m;
  colours_[size_t(pin)] = colours;
  if (clickable)
    connect(m, &TShapemore::mouse_down, this,
            [this](TShapemore* s, QMouseEvent*) { guarded([&] { Shape_IO0MouseDown(s); }); });
  return m;
}

TShapemore* Trcx_accessory_form::marker(int32_t pin) const {
  return pin >= 0 && pin < 2 ? markers_[size_t(pin)] : nullptr;
}

void Trcx_accessory_form::refresh_now() {
  dirty_ = true;
  refresh();
}

void Trcx_accessory_form::refresh() {
  if (!device_ || !dirty_) return;
  dirty_ = false;
  for (int32_t pin = 0; pin < 2; ++pin) {
    TShapemore* m = markers_[size_t(pin)];
    if (!m || !colours_[size_t(pin)].follows_connection) continue;
    const tio_pin* src = device_->pins[size_t(pin)].connection;
    const int32_t c = src ? colours_[size_t(pin)].connected : colours_[size_t(pin)].unconnected;
    m->set_brush_colour(c);
    m->set_pen_colour(c);
    m->setToolTip(src ? QString::fromStdString(src->owner->name + "(" + std::to_string(src->owner->index) + ") - " +
                                               src->name)
                      : QString("NOT connected"));
  }
}

void Trcx_accessory_form::set_caption(const std::string& caption) {
  if (sub_) sub_->setWindowTitle(QString::fromStdString(caption));
  dirty_ = true;
}

void Trcx_accessory_form::device_destroyed() {
  device_ = nullptr;
  if (sub_) sub_->deleteLater();
}

void Trcx_accessory_form::FormActivate() {
  if (!closing_down && main_) main_->device_window_activated(this);
}

void Trcx_accessory_form::Shape_IO0MouseDown(TShapemore* m) {
  if (!device_ || !m) return;
  bool ok = false;
  const int32_t pin = m->objectName().mid(8).toInt(&ok);
  if (!ok || pin < 0 || pin >= device_->pin_count) return;
  int32_t d = -1, p = -1;
  shape_source(*device_, m->objectName().toStdString(), d, p);
  ::select_source(device_->pins[size_t(pin)], d, p);
  if (d == -2 || !main_) return;
  main_->connect_input(device_->pins[size_t(pin)], d, p);
  refresh_now();
}

bool Trcx_accessory_form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sub_ && event->type() == QEvent::Move && device_) {
    device_->window_left = sub_->x();
    device_->window_top = sub_->y();
  }
  return QWidget::eventFilter(watched, event);
}
