#pragma once
// What a window test program sets before its QApplication: the offscreen platform (test
// discovery runs without the test environment), the non-interactive mode, and a runtime folder
// (XDG_RUNTIME_DIR) of the program's own, removed when it ends, so that the sockets, link
// folders and Qt runtime files of one test program and the programs it starts neither meet
// another's nor stay behind.
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

namespace test_support {

class Ttest_environment {
 public:
  explicit Ttest_environment(const char* noninteractive_variable)
      : runtime_(QDir::tempPath() + QStringLiteral("/runtime-XXXXXX")) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv(noninteractive_variable, "1");
    if (runtime_.isValid()) qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
  }
  Ttest_environment(const Ttest_environment&) = delete;
  Ttest_environment& operator=(const Ttest_environment&) = delete;

 private:
  QTemporaryDir runtime_;
};

}  // namespace test_support
