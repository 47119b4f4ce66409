#pragma once
// What the files of the PIC window share: the text conversion, the test
// mode, the b markers' colours and the lists' tab stops. Only for this folder.

#include <QString>
#include <QtGlobal>

#include <string>

class QListWidget;

namespace pic14_form {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

inline bool noninteractive() { return qEnvironmentVariableIsSet("BENCHORA_NONINTERACTIVE"); }

constexpr int colour_not_connected = 0x8000, colour_connected = 65280;

// Tab stops of `units` dialog units for the list's columns.
void set_tab_width(QListWidget* list, int units);

}  // namespace pic14_form
