#pragma once
// The real serial port behind the RS232 terminal device, as the engine sees
// it. The window side implements it over the system's serial ports; without
// one the silent default stands in, so the engine never tests for null.

#include <cstdint>

class Iserial_port {
public:
  virtual ~Iserial_port() = default;
  // Port number 1..8 (COM1..COM8) used by the next open.
  virtual void select(int32_t number) { (void)number; }
  virtual void set_baud_rate(int32_t baud) { (void)baud; }
  // False when the port cannot be opened; it then stays closed.
  virtual bool open() { return false; }
  virtual void close() {}
  virtual bool is_open() const { return false; }
  // Dropped while the port is closed.
  virtual void send(uint8_t byte) { (void)byte; }
};

inline Iserial_port no_serial_port;
