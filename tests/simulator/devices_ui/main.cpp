// One Qt application for every device-window test.
#include "register_device_forms.h"
#include "support/test_environment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  test_support::Ttest_environment environment("BENCHORA_NONINTERACTIVE");
  QApplication app(argc, argv);
  register_device_forms();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
