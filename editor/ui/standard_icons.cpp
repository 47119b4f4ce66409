#include "standard_icons.h"

#include "qt/style_pictures.h"

#include <QApplication>

#include <map>

QIcon make_standard_icon(QStyle::StandardPixmap picture) {
  QIcon icon = pqt::picture_read_when_drawn(picture);
  return icon.isNull() ? QApplication::style()->standardIcon(picture) : icon;
}

const QIcon& standard_icon(QStyle::StandardPixmap picture) {
  static std::map<QStyle::StandardPixmap, QIcon> made;
  auto it = made.find(picture);
  if (it == made.end()) it = made.emplace(picture, make_standard_icon(picture)).first;
  return it->second;
}
