#include "standard_icons.h"

#include "qt/deferred_icons.h"
#include "qt/style_pictures.h"

#include <map>

QIcon make_standard_icon(QStyle::StandardPixmap picture) {
  QIcon icon = pqt::picture_read_when_drawn(picture);
  return icon.isNull() ? pqt::standard_icon_when_needed(picture) : icon;
}

const QIcon& standard_icon(QStyle::StandardPixmap picture) {
  static std::map<QStyle::StandardPixmap, QIcon> made;
  auto it = made.find(picture);
  if (it == made.end()) it = made.emplace(picture, make_standard_icon(picture)).first;
  return it->second;
}
