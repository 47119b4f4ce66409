#include "support/user_folders.h"
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  test_support::Tuser_folders user_folders;
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
