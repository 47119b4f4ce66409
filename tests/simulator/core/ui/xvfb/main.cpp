// One Qt application for the tests in real windows. Listing the tests needs
// no X server: the application then runs offscreen and every test skips.
#include "support/user_folders.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  test_support::Tuser_folders user_folders;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("BENCHORA_NONINTERACTIVE", "1");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
