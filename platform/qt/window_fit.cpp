#include "window_fit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace pqt {

QRect fit_rect(const QRect& wanted, const QRect& available) {
  if (available.isEmpty()) return wanted;
  QRect r = wanted;
  r.setWidth(std::min(r.width(), available.width()));
  r.setHeight(std::min(r.height(), available.height()));
  if (r.right() > available.right()) r.moveRight(available.right());
  if (r.bottom() > available.bottom()) r.moveBottom(available.bottom());
  if (r.left() < available.left()) r.moveLeft(available.left());
  if (r.top() < available.top()) r.moveTop(available.top());
  return r;
}

QRect beside(const QRect& window, const QRect& anchor, const QRect& available) {
  if (!window.intersects(anchor)) return window;
  constexpr int gap = 4;
  QRect right = window;
  right.moveLeft(anchor.right() + 1 + gap);
  if (available.contains(right)) return right;
  QRect left = window;
  left.moveRight(anchor.left() - 1 - gap);
  if (available.contains(left)) return left;
  return window;
}

QRect available_area(const QRect& area) {
  QScreen* best = QGuiApplication::primaryScreen();
  int most = 0;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect common = s->geometry().intersected(area);
    const int size = common.width() * common.height();
    if (size > most) {
      most = size;
      best = s;
    }
  }
  return best ? best->availableGeometry() : QRect();
}

void place_window(QWidget& window, const QRect& stored) {
  // The placement is the inside of the window; its frame must fit too. A
  // window that the window manager has not framed yet gets the room of a
  // common title bar and border.
  const QRect frame = window.frameGeometry(), inside = window.geometry();
  QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                   frame.bottom() - inside.bottom());
  if (margins.isNull()) margins = QMargins(4, 30, 4, 4);
  window.setGeometry(fit_rect(stored, available_area(stored).marginsRemoved(margins)));
}

namespace {

// Watches modal windows appear and go; see keep_modal_windows_uncovered.
class Tmodal_watch : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    const auto type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow() || !widget->isModal() || changing_) return false;
    if (type == QEvent::Show) lower_others(widget);
    else restore(widget);
    return false;
  }

private:
  void set_on_top(QWidget* w, bool on) {
    changing_ = true;
    const bool shown = w->isVisible();
    const QRect g = w->geometry();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) {
      w->setGeometry(g);
      w->show();
    }
    changing_ = false;
  }
  void lower_others(QWidget* modal) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == modal || !(w->windowFlags() & Qt::WindowStaysOnTopHint)) continue;
      lowered_.push_back(w);
      set_on_top(w, false);
    }
  }
  void restore(QWidget* closing) {
    // While another modal window is open the others stay down, except a
    // lowered modal window itself, which is the top one again.
    bool other_modal = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != closing && w->isVisible() && w->isModal()) other_modal = true;
    std::vector<QPointer<QWidget>> still;
    for (const QPointer<QWidget>& w : lowered_) {
      if (!w) continue;
      if (!other_modal || (w->isVisible() && w->isModal())) set_on_top(w, true);
      else still.push_back(w);
    }
    lowered_ = std::move(still);
  }

  std::vector<QPointer<QWidget>> lowered_;
  bool changing_ = false;
};

}  // namespace

void keep_modal_windows_uncovered() {
  static Tmodal_watch* watch = nullptr;
  if (watch || !qApp) return;
  watch = new Tmodal_watch(qApp);
  qApp->installEventFilter(watch);
}

}  // namespace pqt
