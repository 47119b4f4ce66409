#pragma once
// One of the system's serial ports, as the RS232 terminal's bridge
// (serial_port_qt.h) drives it. The QSerialPort one (serial/serial_line_qt.cpp)
// lies in a module beside the program that the first bridge to need a port
// loads, so that a start does not load Qt Serial Port; the tests link it in
// (serial/serial_line_linked.cpp).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class Iserial_line {
public:
  virtual ~Iserial_line() = default;
  // True when `path` can be opened now (it is closed again at once).
  virtual bool can_open(const QString& path) = 0;
  // The device file of the next open; an open port is closed first.
  virtual void set_path(const QString& path) = 0;
  // Opens the port, 8N1 without flow control; false when no path is set or
  // the port cannot be opened. True when it is open already.
  virtual bool open(int32_t baud) = 0;
  // Of an open port; the next open takes its own.
  virtual void set_baud_rate(int32_t baud) = 0;
  virtual void close() = 0;
  virtual bool is_open() const = 0;
  // Dropped while the port is closed.
  virtual void send(uint8_t byte) = 0;
};

// Received bytes, on the GUI thread.
using Tserial_received = std::function<void(const QByteArray& data)>;
// Makes a line that hands what it receives to `received`, or null with the
// reason in `problem`.
using Tserial_line_maker = Iserial_line* (*)(const Tserial_received& received, std::string* problem);
// The maker of the bridges made from now on; without one they load the
// module beside the program.
void set_serial_line_maker(Tserial_line_maker maker);
// The line of the module file `file` beside the program. A module that cannot
// be loaded gives its reason in `problem` once; later calls give null alone.
Iserial_line* serial_line_from_module(const QString& file, const Tserial_received& received, std::string* problem);

// The QSerialPort line: exported by the module, installed where it is linked in.
extern "C" Iserial_line* benchora_serial_line(const Tserial_received& received, std::string* problem);
