#pragma once
// The RS232 terminal's real-port bridge. Ports COM1..COM8 are the system's
// /dev/ttyS0../dev/ttyS7 unless a name is set for them. Received bytes
// arrive on the GUI thread through `on_received`. The port itself is a line
// of serial_line.h, made when a port is first tested, selected or opened;
// when none can be made, the bridge says why once and has no ports.

#include "serial_line.h"
#include "serial_port.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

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
  bool is_open() const override { return line_ && line_->is_open(); }
  void send(uint8_t byte) override;

private:
  // Made at the first call; null when no line can be made.
  Iserial_line* line();

  std::unique_ptr<Iserial_line> line_;
  bool line_tried_ = false;
  std::array<QString, 8> names_;
  int32_t baud_ = 19200;
};
