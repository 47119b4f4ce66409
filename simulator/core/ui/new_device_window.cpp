#include "new_device_window.h"

#include "circuit.h"
#include "device.h"
#include "main_window.h"
#include "project_manager.h"
#include "qt/window_fit.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <initializer_list>

namespace {

// The window's frame: its sub-window in the device area, or the window
// itself where it is one of its own (the Tolvern terminal).
QWidget* frame_of(Tdevice& device) {
  auto* form = dynamic_cast<QWidget*>(device.window);
  if (!form || !device.window->exists()) return nullptr;
  if (form->isWindow()) return form;
  return qobject_cast<QMdiSubWindow*>(form->parentWidget());
}

}  // namespace

void place_new_device_window(TForm_Benchora& main_window, Tdevice& device) {
  QWidget* frame = frame_of(device);
  QMdiArea* mdi = main_window.mdi_area();
  if (!frame || !mdi) return;
  // In the frame's own coordinates: the area's for a sub-window, the
  // screen's for a window of its own, which goes over the area too.
  QWidget* view = mdi->viewport();
  const bool own_window = frame->isWindow();
  const QRect area(own_window ? view->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0), view->size());
  std::vector<QRect> cover;
  for (QWidget* w : std::initializer_list<QWidget*>{main_window.project_manager(), main_window.scope_window()}) {
    if (!w || !w->isWindow() || !w->isVisible()) continue;
    const QRect g = w->frameGeometry();
    cover.push_back(own_window ? g : QRect(view->mapFromGlobal(g.topLeft()), g.size()));
  }
  std::optional<QPoint> last;
  for (int32_t i = device.index - 1; i >= 1 && !last; --i)
    if (QWidget* before = frame_of(*circuit().devices[size_t(i)]); before && before->isWindow() == own_window)
      last = before->pos();
  const int step = std::max(20, frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame));
  frame->move(pqt::cascade_position(frame->frameGeometry().size(), area, cover, last, step));
  device.window_left = frame->x();
  device.window_top = frame->y();
}
