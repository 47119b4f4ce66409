// Linked in: the RS232 terminals' bridges use the QSerialPort line directly.

#include "serial_line.h"

namespace {
const bool installed = (set_serial_line_maker(&benchora_serial_line), true);
}  // namespace
