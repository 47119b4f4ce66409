// Tform_PIC14's frame and life: the pages and the panel in their order, the
// window's geometry and caption, the reset banner, the end with its device,
// and the tab stops of its lists.
#include "pic14_form.h"

#include "device_forms.h"
#include "guarded.h"
#include "main_window.h"
#include "nested_wait.h"
#include "pic14_form_internal.h"
#include "sim_values.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using pic14_form::qs;

int Tform_PIC14::reset_wait_ms = 500;

namespace {

// The lists line their columns up at tab stops; the stop is given in
// dialog units, a quarter of the font's average character width.
class Ttab_delegate : public QStyledItemDelegate {
public:
  Ttab_delegate(int units, QObject* parent) : QStyledItemDelegate(parent), units_(units) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setWrapMode(QTextOption::NoWrap);
    layout.setTabStopDistance(tab_stop(opt.fontMetrics));
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(opt.rect.adjusted(2, 0, -2, 0)), text, layout);
    painter->restore();
  }
  qreal tab_stop(const QFontMetrics& metrics) const { return std::max(1.0, metrics.averageCharWidth() * units_ / 4.0); }

private:
  int units_;
};

}  // namespace

void pic14_form::set_tab_width(QListWidget* list, int units) { list->setItemDelegate(new Ttab_delegate(units, list)); }

Tform_PIC14::Tform_PIC14(tPIC_14_coreform& device, QMdiArea& area)
    : QWidget(nullptr), device_(&device), main_(qobject_cast<TForm_Benchora*>(area.window())), area_(&area) {
  setObjectName("form_PIC14");
  QFont f("Arial");
  f.setPixelSize(11);
  setFont(f);
  FormCreate();

  sub_ = area.addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  sub_->setObjectName("form_PIC14_window");
  sub_->setAttribute(Qt::WA_DeleteOnClose, false);
  sub_->setWindowTitle(qs(device.caption()));
  sub_->installEventFilter(this);
  apply_geometry();
  sub_->show();
  connect(&area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (w && w == sub_ && !closing_down && main_) main_->device_window_activated(this);
  });

  device.window = this;
  device.pic_window = this;
  for (int32_t i = 0; i < device.pin_count; ++i) marker_colour(i, device.marker_colours[size_t(i)]);
  gui_timer_ = new QTimer(this);
  gui_timer_->setObjectName("gui_timer");
  gui_timer_->setInterval(100);
  connect(gui_timer_, &QTimer::timeout, this, [this] { guarded([&] { on_gui_timer(); }); });
  gui_timer_->start();
  refresh_now();
}

Tform_PIC14::~Tform_PIC14() {
  if (device_) {
    device_->window = &no_window;
    device_->pic_window = &no_pic_window;
  }
}

void Tform_PIC14::guarded(const std::function<void()>& work) { run_guarded(work); }

void Tform_PIC14::FormCreate() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setUsesScrollButtons(true);
  layout->addWidget(PageControl1, 1);
  create_pic_page();
  create_code_page();
  create_regs_page();
  create_ee_page();
  create_stack_page();
  create_trace_page();
  connect(PageControl1, &QTabWidget::currentChanged, this, &Tform_PIC14::PageControl1Change);
  create_run_panel();
  layout->addWidget(Panel1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setSingleShot(true);
}

void Tform_PIC14::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

bool Tform_PIC14::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sub_ && device_ && !applying_geometry_) {
    if (event->type() == QEvent::Move) {
      device_->window_left = sub_->x();
      device_->window_top = sub_->y();
    } else if (event->type() == QEvent::Resize) {
      device_->window_width = sub_->width();
      device_->window_height = sub_->height();
    }
  } else if (watched == page_pic_ && event->type() == QEvent::Resize) {
    place_markers();
  } else if (watched == edit_xtal) {
    if (event->type() == QEvent::FocusIn) guarded([&] { edit_xtalEnter(); });
    else if (event->type() == QEvent::FocusOut) guarded([&] { edit_xtalExit(); });
  } else if (watched == Label_file && event->type() == QEvent::MouseButtonRelease) {
    guarded([&] { Label_fileClick(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Tform_PIC14::apply_geometry() {
  if (!device_ || !sub_) return;
  // Never lower than the "PIC" page with its crystal and program file
  // lines: a window stored lower grows to show them.
  const QRect want(device_->window_left, device_->window_top, device_->window_width,
                   std::max(device_->window_height, sub_->minimumSizeHint().height()));
  if (sub_->geometry() == want) return;
  applying_geometry_ = true;
  sub_->setGeometry(want);
  applying_geometry_ = false;
}

void Tform_PIC14::set_caption(const std::string& caption) {
  renumbered_ = true;
  if (sub_) sub_->setWindowTitle(qs(caption));
  dirty_ = true;
}

void Tform_PIC14::device_destroyed() {
  device_ = nullptr;
  if (gui_timer_) gui_timer_->stop();
  // The sub-window owns this form; it goes once the current event is done.
  if (sub_) {
    sub_->hide();
    sub_->deleteLater();
  } else {
    deleteLater();
  }
}

void Tform_PIC14::reset_started(bool watchdog) {
  Static_reset->setStyleSheet(watchdog ? "background-color: red; color: white;"
                                       : "background-color: aqua; color: black;");
  Static_reset->show();
  Static_reset->raise();
  Static_reset->repaint();
  if (reset_wait_ms <= 0 || in_reset_wait_) return;
  // Half a second with the banner up. Input waits meanwhile, so no click
  // reaches the chip in the middle of its reset, and a close, open or
  // delete that arrives (a link message) waits as during a run.
  in_reset_wait_ = true;
  Timer1->start(reset_wait_ms);
  wait_processing_events(
      reset_wait_ms, [this] { return !Timer1->isActive(); }, QEventLoop::ExcludeUserInputEvents);
  in_reset_wait_ = false;
}

void Tform_PIC14::reset_finished() {
  Static_reset->hide();
  Static_reset->setStyleSheet("background-color: aqua; color: black;");
  rebuild_ = dirty_ = markers_dirty_ = true;
}

void Tform_PIC14::PageControl1Change(int) {
  focus_box();
  if (device_ && device_->trace_enabled && PageControl1->currentIndex() == 5) refresh_trace();
}

namespace {
const Tdevice_form_registration registration(form_of<tPIC_14_coreform, Tform_PIC14>);
}  // namespace
