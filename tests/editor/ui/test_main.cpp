#include "support/user_folders.h"
#include "editor_factory.h"
#include "qt/deferred_icons.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  test_support::Tuser_folders user_folders;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QUILLBAY_NONINTERACTIVE", "1");
  QApplication app(argc, argv);
  // The program's style, as its windows are drawn in.
  pqt::defer_standard_icons();
  ::testing::InitGoogleTest(&argc, argv);
  EditorCollection = std::make_unique<TEditorFactory>();
  const int result = RUN_ALL_TESTS();
  EditorCollection.reset();
  return result;
}
