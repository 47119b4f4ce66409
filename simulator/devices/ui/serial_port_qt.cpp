#include "serial_port_qt.h"

namespace {
constexpr int send_timeout_ms = 100;
}

Tserial_port_qt::Tserial_port_qt(QObject* parent) : QObject(parent) {
  for (int32_t n = 1; n <= 8; ++n) names_[size_t(n - 1)] = QStringLiteral("/dev/ttyS%1").arg(n - 1);
  connect(&port_, &QSerialPort::readyRead, this, &Tserial_port_qt::read_pending);
}

Tserial_port_qt::~Tserial_port_qt() { close(); }

void Tserial_port_qt::set_port_name(int32_t number, const QString& path) {
  if (number >= 1 && number <= 8) names_[size_t(number - 1)] = path;
}

QString Tserial_port_qt::port_name(int32_t number) const {
  return number >= 1 && number <= 8 ? names_[size_t(number - 1)] : QString();
}

bool Tserial_port_qt::can_open(int32_t number) {
  QSerialPort probe(port_name(number));
  if (!probe.open(QIODevice::ReadWrite)) return false;
  probe.close();
  return true;
}

void Tserial_port_qt::select(int32_t number) {
  if (port_.isOpen()) port_.close();
  port_.setPortName(port_name(number));
}

void Tserial_port_qt::set_baud_rate(int32_t baud) {
  baud_ = baud;
  if (port_.isOpen()) port_.setBaudRate(baud_);
}

bool Tserial_port_qt::open() {
  if (port_.isOpen()) return true;
  if (port_.portName().isEmpty()) return false;
  if (!port_.open(QIODevice::ReadWrite)) return false;
  port_.setBaudRate(baud_);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  return true;
}

void Tserial_port_qt::close() {
  if (port_.isOpen()) port_.close();
}

void Tserial_port_qt::send(uint8_t byte) {
  if (!port_.isOpen()) return;
  const char c = char(byte);
  port_.write(&c, 1);
  port_.waitForBytesWritten(send_timeout_ms);
}

void Tserial_port_qt::read_pending() {
  const QByteArray data = port_.readAll();
  if (!data.isEmpty() && on_received) on_received(data);
}
