#include "form_placement.h"

#include "logic/form_storage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void restore_placement(QWidget& w, const base::Tini_document& ini, const QString& section, bool with_size) {
  const auto value = [&](const char* key) { return read_form_integer(ini, section, QString::fromLatin1(key), -1); };
  if (with_size) {
    QSize size(value("Width"), value("Height"));
    if (size.width() > 0 && size.height() > 0) {
      if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
      w.resize(size);
    }
  }
  const QPoint place(value("Left"), value("Top"));
  if (place.x() < 0 || place.y() < 0) return;
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().contains(place)) {
      w.move(place);
      return;
    }
}

void store_placement(const QWidget& w, base::Tini_document& ini, const QString& section, bool with_size) {
  write_form_integer(ini, section, QStringLiteral("Left"), w.x());
  write_form_integer(ini, section, QStringLiteral("Top"), w.y());
  if (!with_size) return;
  write_form_integer(ini, section, QStringLiteral("Width"), w.width());
  write_form_integer(ini, section, QStringLiteral("Height"), w.height());
}
