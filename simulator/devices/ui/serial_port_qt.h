#pragma once
// The RS232 terminal's real-port bridge over QSerialPort. Ports COM1..COM8
// are the system's /dev/ttyS0../dev/ttyS7 unless a name is set for them.
// Received bytes arrive on the GUI thread through `on_received`.

#include "serial_port.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

#include <array>
#include <functional>

class Tserial_port_qt : public QObject, public Iserial_port {
  Q_OBJECT
public:
  explicit Tserial_port_qt(QObject* parent = nullptr);
  ~Tserial_port_qt() override;

  // The device file that port `number` (1..8) opens.
  void set_port_name(int32_t number, const QString& path);
  QString port_name(int32_t number) const;
  // True when port `number` can be opened now (it is closed again at once).
  bool can_open(int32_t number);

  std::function<void(const QByteArray&)> on_received;

  void select(int32_t number) override;
  void set_baud_rate(int32_t baud) override;
  bool open() override;
  void close() override;
  bool is_open() const override { return port_.isOpen(); }
  void send(uint8_t byte) override;

private:
  void read_pending();

  QSerialPort port_;
  std::array<QString, 8> names_;
  int32_t baud_ = 19200;
};
