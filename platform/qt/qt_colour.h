#pragma once
// Colour integers as the files keep them (red in the low byte) to and from QColor.

#include "base/colour.h"

#include <QColor>

#include <cstdint>

namespace pqt {

inline QColor to_qcolor(int32_t colour) {
  const base::Trgb c = base::rgb_of(colour);
  return QColor(c.r, c.g, c.b);
}

inline int32_t from_qcolor(const QColor& c) { return base::colour_of(c.red(), c.green(), c.blue()); }

}  // namespace pqt
