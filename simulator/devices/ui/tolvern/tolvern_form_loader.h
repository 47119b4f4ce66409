#pragma once
// Benchora's maker of the Tolvern devices' windows: they live in a module
// beside the program with QScintilla, their program editor, which is loaded
// when the first such window is made. The module calls back into the
// program (the main window, the device), which therefore exports its
// symbols. Linking this registers the maker; the tests link the windows
// themselves instead (tolvern_form_linked.cpp).

#include <QString>

class QMdiArea;
class QWidget;
class Tdevice;

// The window of `device` from the module file `file` beside the program;
// null for a device of another kind, or when the module cannot be loaded,
// which a message through the host says the first time.
QWidget* tolvern_form_from_module(const QString& file, Tdevice& device, QMdiArea& area);
