// The serial ports over QSerialPort: built as the module that the windowed
// program loads when its first RS232 terminal needs a port, and linked into
// the tests.

#include "serial_line.h"

#include <QSerialPort>

namespace {

constexpr int send_timeout_ms = 100;

class Tserial_line_qt : public Iserial_line {
public:
  explicit Tserial_line_qt(const Tserial_received& received) : received_(received) {
    QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] { read_pending(); });
  }
  ~Tserial_line_qt() override { close(); }

  bool can_open(const QString& path) override {
    QSerialPort probe(path);
    if (!probe.open(QIODevice::ReadWrite)) return false;
    probe.close();
    return true;
  }

  void set_path(const QString& path) override {
    if (port_.isOpen()) port_.close();
    port_.setPortName(path);
  }

  bool open(int32_t baud) override {
    if (port_.isOpen()) return true;
    if (port_.portName().isEmpty()) return false;
    if (!port_.open(QIODevice::ReadWrite)) return false;
    port_.setBaudRate(baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    return true;
  }

  void set_baud_rate(int32_t baud) override {
    if (port_.isOpen()) port_.setBaudRate(baud);
  }

  void close() override {
    if (port_.isOpen()) port_.close();
  }

  bool is_open() const override { return port_.isOpen(); }

  void send(uint8_t byte) override {
    if (!port_.isOpen()) return;
    const char c = char(byte);
    port_.write(&c, 1);
    port_.waitForBytesWritten(send_timeout_ms);
  }

private:
  void read_pending() {
    const QByteArray data = port_.readAll();
    if (!data.isEmpty() && received_) received_(data);
  }

  QSerialPort port_;
  Tserial_received received_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Iserial_line* benchora_serial_line(const Tserial_received& received,
                                                                                     std::string*) {
  return new Tserial_line_qt(received);
}
