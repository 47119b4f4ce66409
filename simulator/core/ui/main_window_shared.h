#pragma once
// Helpers shared by the files of the main window (main_window*.cpp).

#include "device.h"

#include <QString>
#include <QWidget>

#include <string>

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

// The widget behind a device's window, or null when it has none.
inline QWidget* window_widget(Tdevice* d) { return d ? dynamic_cast<QWidget*>(d->window) : nullptr; }
