#pragma once
// Windows that fit the screen: stored placements that would reach past it
// are shrunk and moved onto it, and the scope goes beside the main window.

#include <QRect>

#include <optional>
#include <vector>

class QWidget;

namespace pqt {

// `wanted` made no larger than `available` and moved inside it.
QRect fit_rect(const QRect& wanted, const QRect& available);
// `window` moved right of `anchor`, or else left of it, when it overlaps
// `anchor` and fits in `available` there; otherwise unchanged.
QRect beside(const QRect& window, const QRect& anchor, const QRect& available);

// Where a new window of `size` goes in `area` (all in one coordinate
// system): one `step` down and right of `last`, the window made before it,
// in the free part of `area`, the largest part that none of the windows in
// `cover` (the tool windows above it) covers; where it would reach past that
// part's bottom it starts at its top again, past its right at its left. The
// free part's top left when there is no last window or it lies outside.
QPoint cascade_position(QSize size, const QRect& area, const std::vector<QRect>& cover, std::optional<QPoint> last,
                        int step);

// The available area of the screen that holds the most of `area` (the
// primary screen when none does).
QRect available_area(const QRect& area);
// Sets a top-level window's geometry from a stored placement, fitted to the
// screen it is on.
void place_window(QWidget& window, const QRect& stored);

}  // namespace pqt
