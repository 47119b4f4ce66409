// The real-port bridge against a socat pseudo-terminal pair.
#include "circuit.h"
#include "dev_rs232.h"
#include "serial_port_qt.h"
#include "support/test_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>

namespace {
void wait_until(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class Serial_bridge : public ::testing::Test {
protected:
  void SetUp() override {
    const QString socat = QStandardPaths::findExecutable("socat");
    if (socat.isEmpty()) GTEST_SKIP() << "socat not installed";
    dir = QString::fromStdString(test_support::unique_test_dir("serial_bridge").string());
    a = dir + "/a";
    b = dir + "/b";
    socat_.start(socat, {"pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    ASSERT_TRUE(socat_.waitForStarted(3000));
    wait_until([&] { return QFileInfo::exists(a) && QFileInfo::exists(b); });
    ASSERT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b));
  }
  void TearDown() override {
    if (socat_.state() != QProcess::NotRunning) {
      socat_.terminate();
      socat_.waitForFinished(3000);
    }
  }
  QString dir, a, b;
  QProcess socat_;
};

TEST_F(Serial_bridge, CarriesBytesBothWaysThroughTheTerminal) {
  circuit().free_devices();
  auto owned = std::make_unique<Tdevice_RS232>(1, 5);
  Tdevice_RS232& term = *owned;
  ASSERT_TRUE(circuit().append(std::move(owned)));

  Tserial_port_qt bridge;
  bridge.set_port_name(2, a);
  bridge.on_received = [&](const QByteArray& data) {
    term.port_received(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
  };
  EXPECT_TRUE(bridge.can_open(2));
  EXPECT_FALSE(bridge.can_open(3));  // /dev/ttyS2 is no pty of ours
  term.set_port(&bridge);
  term.port_baud_chosen("9600");
  term.choose_port(2);
  ASSERT_TRUE(bridge.is_open());

  QSerialPort far(b);
  ASSERT_TRUE(far.open(QIODevice::ReadWrite));
  far.write("AB");
  far.waitForBytesWritten(1000);
  wait_until([&] { return term.transmit_echo.size() >= 8; });
  EXPECT_EQ(term.transmit_echo, " $41 $42");
  EXPECT_FALSE(term.ring_empty());

  bridge.send(0x5A);
  QByteArray got;
  wait_until([&] {
    far.waitForReadyRead(20);
    got += far.readAll();
    return !got.isEmpty();
  });
  EXPECT_EQ(got, QByteArray("Z"));

  // "Not Connected" closes the bridge; bytes for it are dropped.
  term.choose_port(0);
  EXPECT_FALSE(bridge.is_open());
  bridge.send(0x41);
  term.set_port(nullptr);
  circuit().free_devices();
}
}  // namespace
