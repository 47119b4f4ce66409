#include "window_fit.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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

namespace {

// The largest part of `area` beside, above or below `window` that it does
// not cover; `area` itself when the window is not over it.
QRect uncovered_part(const QRect& area, const QRect& window) {
  const QRect over = area.intersected(window);
  if (over.isEmpty()) return area;
  const QRect parts[] = {
      QRect(QPoint(over.right() + 1, area.top()), area.bottomRight()),
      QRect(area.topLeft(), QPoint(over.left() - 1, area.bottom())),
      QRect(QPoint(area.left(), over.bottom() + 1), area.bottomRight()),
      QRect(area.topLeft(), QPoint(area.right(), over.top() - 1)),
  };
  QRect best;
  for (const QRect& p : parts)
    if (p.isValid() && qint64(p.width()) * p.height() > qint64(best.width()) * best.height()) best = p;
  return best;
}

}  // namespace

QPoint cascade_position(QSize size, const QRect& area, const std::vector<QRect>& cover, std::optional<QPoint> last,
                        int step) {
  QRect free = area;
  for (const QRect& c : cover) {
    const QRect part = uncovered_part(free, c);
    // A window over all of it leaves the area as it was: better partly
    // covered than nowhere.
    if (part.isValid()) free = part;
  }
  if (!last || !free.contains(*last)) return free.topLeft();
  QPoint at = *last + QPoint(step, step);
  if (at.y() + size.height() - 1 > free.bottom()) at.setY(free.top());
  if (at.x() + size.width() - 1 > free.right()) at.setX(free.left());
  return at;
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

}  // namespace pqt
