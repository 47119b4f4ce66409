#pragma once
// A program folder for tests of Benchora's windows, which the program and
// its link then use: the device catalogue, the example's hex file and a
// circuit "blink.jss" with one PIC16F628 running it. The including test
// names DEVICES_INI and EXAMPLES_DIR.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace test_support {

inline void make_benchora_home(const QTemporaryDir& home) {
  qputenv("BENCHORA_HOME", home.path().toLocal8Bit());
  qputenv("BENCHORA_LINK_DIR", home.filePath("link").toLocal8Bit());
  QDir(home.path()).mkpath("examples");
  QFile::copy(DEVICES_INI, home.filePath("devices.ini"));
  QFile::copy(EXAMPLES_DIR "/blink628.hex", home.filePath("examples/blink628.hex"));
  QFile::copy(EXAMPLES_DIR "/blink628.jss", home.filePath("blink.jss"));
}

}  // namespace test_support
