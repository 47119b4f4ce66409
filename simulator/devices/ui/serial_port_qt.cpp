#include "serial_port_qt.h"

#include "host.h"
#include "qt/program_module.h"

namespace {

Tserial_line_maker line_maker = nullptr;

// The line from its module beside the program, where none is linked in.
Iserial_line* line_from_program_module(const Tserial_received& received, std::string* problem) {
  return serial_line_from_module(SERIAL_MODULE, received, problem);
}

}  // namespace

void set_serial_line_maker(Tserial_line_maker maker) { line_maker = maker; }

Iserial_line* serial_line_from_module(const QString& file, const Tserial_received& received, std::string* problem) {
  QString why;
  const auto make = pqt::module_function_once<Tserial_line_maker>(file, "benchora_serial_line", &why);
  if (!make) {
    if (!why.isEmpty()) *problem = "The RS232 Terminal's serial port module could not be loaded: " + why.toStdString();
    return nullptr;
  }
  return make(received, problem);
}

Tserial_port_qt::Tserial_port_qt(QObject* parent) : QObject(parent) {
  for (int32_t n = 1; n <= 8; ++n) names_[size_t(n - 1)] = QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

Tserial_port_qt::~Tserial_port_qt() { close(); }

Iserial_line* Tserial_port_qt::line() {
  if (!line_ && !line_tried_) {
    line_tried_ = true;
    std::string problem;
    const Tserial_line_maker make = line_maker ? line_maker : &line_from_program_module;
    line_.reset(make(
        [this](const QByteArray& data) {
          if (on_received) on_received(data);
        },
        &problem));
    if (!line_ && !problem.empty()) host().show_message(problem);
  }
  return line_.get();
}

void Tserial_port_qt::set_port_name(int32_t number, const QString& path) {
  if (number >= 1 && number <= 8) names_[size_t(number - 1)] = path;
}

QString Tserial_port_qt::port_name(int32_t number) const {
  return number >= 1 && number <= 8 ? names_[size_t(number - 1)] : QString();
}

bool Tserial_port_qt::can_open(int32_t number) { return line() && line_->can_open(port_name(number)); }

void Tserial_port_qt::select(int32_t number) {
  if (line()) line_->set_path(port_name(number));
}

void Tserial_port_qt::set_baud_rate(int32_t baud) {
  baud_ = baud;
  if (line_) line_->set_baud_rate(baud_);
}

bool Tserial_port_qt::open() { return line() && line_->open(baud_); }

void Tserial_port_qt::close() {
  if (line_) line_->close();
}

void Tserial_port_qt::send(uint8_t byte) {
  if (line_) line_->send(byte);
}
