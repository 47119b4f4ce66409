#include "editor_factory.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  test_support::Ttest_environment environment("QUILLBAY_NONINTERACTIVE");
  // Desktop registrations of the tests never reach the user's own folders.
  QTemporaryDir xdg;
  qputenv("XDG_DATA_HOME", (xdg.path() + "/data").toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (xdg.path() + "/config").toLocal8Bit());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  EditorCollection = std::make_unique<TEditorFactory>();
  const int result = RUN_ALL_TESTS();
  EditorCollection.reset();
  return result;
}
