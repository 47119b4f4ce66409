#pragma once
// Windows that fit the screen: stored placements that would reach past it
// are shrunk and moved onto it, the scope goes beside the main window, and
// while a modal window is open no stay-on-top tool window covers it.

#include <QRect>

class QWidget;

namespace pqt {

// `wanted` made no larger than `available` and moved inside it.
QRect fit_rect(const QRect& wanted, const QRect& available);
// `window` moved right of `anchor`, or else left of it, when it overlaps
// `anchor` and fits in `available` there; otherwise unchanged.
QRect beside(const QRect& window, const QRect& anchor, const QRect& available);

// The available area of the screen that holds the most of `area` (the
// primary screen when none does).
QRect available_area(const QRect& area);
// Sets a top-level window's geometry from a stored placement, fitted to the
// screen it is on.
void place_window(QWidget& window, const QRect& stored);

// From the first call on, for the rest of the program: every window that
// stays on top gives that up while a modal window is open, and takes it back
// when the last one closes.
void keep_modal_windows_uncovered();

}  // namespace pqt
