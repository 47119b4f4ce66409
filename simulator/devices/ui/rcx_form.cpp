// Tform_RCX's frame: construction with its pages and timers, the brick's
// calls into the window, the refresh of every page and the event filter.
// The pages' own controls and handlers are in rcx_form_*.cpp.
#include "rcx_form.h"

#include "device_forms.h"
#include "liquid_indicator.h"
#include "nested_wait.h"
#include "rcx_form_controls.h"
#include "rcx_tone_player.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace rcx_form_controls;

int Tform_RCX::reset_wait_ms = 1000;

Tform_RCX::Tform_RCX(tRCX_device& device, QMdiArea& area)
    : TForm_device(device, area, "Form_RCX"), brick_(&device), device_name_(device.name), comm_(&device.comm) {
  FormCreate();
  install_rcx_tone_player();
  set_caption(device.caption());
  device.rcx_window = this;
  for (int32_t pin = 3; pin <= 5; ++pin) set_test_resistance(pin, device.get_test_resistance(pin));
  // A resizable window: the stored size wins over the fitted one. Taken
  // first, as the fitting's own resize is stored as it happens.
  const int32_t width = device.window_width, height = device.window_height;
  finish_create();
  if (width > 0 && height > 0) sub_->resize(width, height);
}

Tform_RCX::~Tform_RCX() {
  if (brick_) brick_->rcx_window = &no_rcx_window;
}

void Tform_RCX::changed() {
  dirty_ = true;
  TForm_device::changed();
}

TShapemore* Tform_RCX::marker(int32_t pin) const {
  return pin >= 0 && pin < int32_t(markers_.size()) ? markers_[size_t(pin)] : nullptr;
}

// ---------------------------------------------------------------- building

void Tform_RCX::FormCreate() {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  outer->addWidget(PageControl1, 1);
  const char* const pages[4] = {"RCX", "Motors", "Sensors", "Code"};
  QWidget* page_widgets[4];
  for (int i = 0; i < 4; ++i) {
    page_widgets[i] = new QWidget;
    page_widgets[i]->setObjectName(QString("TabSheet_") + pages[i]);
    PageControl1->addTab(page_widgets[i], pages[i]);
  }
  build_rcx_page(page_widgets[0]);
  build_motor_page(page_widgets[1]);
  build_sensor_page(page_widgets[2]);
  build_code_page(page_widgets[3]);
  auto* side = new QWidget(this);
  side->setObjectName("Panel_test");
  build_side_panel(side);
  outer->addWidget(side);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int p) { guarded([&] { PageControl1Change(p); }); });

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(500);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(10);
  connect(Timer2, &QTimer::timeout, this, [this] { guarded([&] { Timer2Timer(); }); });
  Timer2->start();
}

// ---------------------------------------------------------------- device side

void Tform_RCX::device_destroyed() {
  brick_ = nullptr;
  comm_ = nullptr;
  TForm_device::device_destroyed();
}

void Tform_RCX::reset_notice(bool shown) {
  if (!Static_reset) return;
  if (shown) PageControl1->setCurrentIndex(0);
  Static_reset->setVisible(shown);
}

void Tform_RCX::reset_wait() {
  if (reset_wait_ms <= 0 || in_reset_wait_) return;
  in_reset_wait_ = true;
  // A close, open or delete that arrives meanwhile (a link message) waits
  // as during a run instead of freeing the brick under the reset.
  Timer1->start(reset_wait_ms);
  wait_processing_events(
      reset_wait_ms, [this] { return !Timer1->isActive(); }, QEventLoop::ExcludeUserInputEvents);
  in_reset_wait_ = false;
}

void Tform_RCX::Timer1Timer() { Timer1->stop(); }

// ---------------------------------------------------------------- refresh

void Tform_RCX::refresh() {
  if (!brick_) return;
  dirty_ = false;
  TForm_device::refresh();
  tRCX_device& d = *brick_;
  display_display->setText(qs(d.lcd_text));
  display_programslot->setText(qs(d.slot_text));
  knop_on->setText(d.brick_on ? "Off" : "On");
  label_filename->setText(qs(d.file_label));
  Gauge_battery->setValue(std::clamp(d.battery_mv, 0, 9000));
  Gauge_powerdown->setValue(std::clamp(d.power_down_gauge, 0, 150));
  sb_mannetje->setEnabled(d.run_indicator_enabled);
  sb_IR_power->setVisible(d.ir_visible);
  sb_IR_power->setEnabled(d.ir_enabled);
  for (int i = 0; i < 9; ++i) js_view[size_t(i)]->setVisible(d.view_marker == i);
  Static_reset->setVisible(d.reset_notice_shown);
  for (size_t i = 0; i < 3; ++i) {
    QSignalBlocker b1(cb_inv[i]), b2(cb_inv[i + 3]);
    cb_inv[i]->setChecked(d.motor_invert[i]);
    cb_inv[i + 3]->setChecked(d.sensor_invert[i]);
  }
  refresh_markers();
  if (PageControl1->currentIndex() != d.shown_page) {
    QSignalBlocker b(PageControl1);
    PageControl1->setCurrentIndex(d.shown_page);
  }
  if (shown_reset_ != d.reset_count) {
    shown_reset_ = d.reset_count;
    {
      QSignalBlocker b0(Spin_memo0), b1(Spin_memo1);
      Spin_memo0->setMaximum(d.listing_selector_max);
      Spin_memo1->setMaximum(d.listing_selector_max);
      Spin_memo0->setValue(d.listing_selector[0]);
      Spin_memo1->setValue(d.listing_selector[1]);
    }
    fill_listing(0);
    fill_listing(1);
  }
  if (shown_sounds_ != int32_t(d.sound_lines.size()) || lb_sounds->count() != int(d.sound_lines.size())) {
    shown_sounds_ = int32_t(d.sound_lines.size());
    lb_sounds->clear();
    for (const std::string& l : d.sound_lines) lb_sounds->addItem(qs(l));
    if (d.selected_sound_line >= 0 && d.selected_sound_line < lb_sounds->count()) {
      lb_sounds->setCurrentRow(d.selected_sound_line);
      lb_sounds->scrollToItem(lb_sounds->item(d.selected_sound_line));
    }
  }
  if (shown_labels_ != d.labels_refreshed) {
    shown_labels_ = d.labels_refreshed;
    if (d.shown_page == 2) refresh_sensor_labels();
    else
      for (size_t i = 0; i < 3; ++i) {
        QSignalBlocker block(sb_R[i]);
        sb_R[i]->setChecked(d.test_button_down[i]);
        sb_Rb[i]->setChecked(d.pulse_button_down[i]);
      }
  }
  if (shown_restarts_ != d.graph_restarts) {
    shown_restarts_ = d.graph_restarts;
    refresh_motor_labels();
  }
  if (d.shown_page == 1) Image_motors->update();
  if (d.shown_page == 2) Image_sensors->update();
  if (d.shown_page == 3) Image_tasks->update();
}

// ---------------------------------------------------------------- timers

void Tform_RCX::Timer2Timer() {
  if (!brick_) return;
  brick_->parse_ring();
  if (dirty_) refresh_now();
}

// ---------------------------------------------------------------- handlers

void Tform_RCX::PageControl1Change(int page) {
  if (!brick_) return;
  brick_->shown_page = page;
  if (page == 1) refresh_motor_labels();
  brick_->window->changed();
  if (page == 3) focus_lower();
}

int Tform_RCX::pin_from_name(const QObject* s, int digit_at) const {
  if (!s) return -1;
  const QString n = s->objectName();
  return n.size() > digit_at && n[digit_at].isDigit() ? n[digit_at].digitValue() : -1;
}

bool Tform_RCX::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sub_ && event->type() == QEvent::Resize && brick_) {
    brick_->window_width = sub_->width();
    brick_->window_height = sub_->height();
  } else if (watched == label_filename && event->type() == QEvent::MouseButtonPress) {
    guarded([&] { label_filenameClick(); });
    return true;
  } else if ((watched == lb_code_upper || watched == lb_code_lower) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Typing is ignored; the arrows still move through the listing.
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
        key == Qt::Key_Home || key == Qt::Key_End)
      return false;
    guarded([&] { code_key(key); });
    return true;
  } else if (watched == lb_sounds && event->type() == QEvent::KeyPress) {
    guarded([&] { lb_soundsKeyDown(static_cast<QKeyEvent*>(event)->key()); });
  } else if ((watched == Spin_memo0 || watched == Spin_memo1) && event->type() == QEvent::FocusIn) {
    guarded([&] { Spin_memo0Enter(); });
  }
  return TForm_device::eventFilter(watched, event);
}

namespace {
const Tdevice_form_registration registration(form_of<tRCX_device, Tform_RCX>);
}  // namespace
