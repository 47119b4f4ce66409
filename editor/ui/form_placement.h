#pragma once
// The stored place (and size) of a tool window in its section of the
// settings file: keys "Left", "Top", "Width" and "Height".

#include "base/ini.h"

#include <QString>

class QWidget;

// A size larger than the screen is cut to it, and a place that lies on no
// screen (a screen since removed, a hand-edited file) is not taken: a modal
// window there could not be seen or closed with the mouse.
void restore_placement(QWidget& w, const base::Tini_document& ini, const QString& section, bool with_size);
void store_placement(const QWidget& w, base::Tini_document& ini, const QString& section, bool with_size);
