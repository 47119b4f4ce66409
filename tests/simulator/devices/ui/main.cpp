// One Qt application for every device-window test.
#include "support/user_folders.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  test_support::Tuser_folders user_folders;
  // Test discovery runs without the test environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("BENCHORA_NONINTERACTIVE", "1");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
