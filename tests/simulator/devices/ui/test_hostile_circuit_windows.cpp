// The device-file circuits of tests/fixtures/hostile in the real main window
// with its device windows, as a user meets them: the boxes answered, the
// dialogs used, the victim's files compared byte for byte.
#include "circuit.h"
#include "dev_data2file.h"
#include "main_window.h"
#include "startup_windows.h"
#include "support/hostile_fixtures.h"
#include "support/modal_answer.h"
#include "support/test_dir.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

class Hostile_windows : public ::testing::Test {
protected:
  void SetUp() override { closing_down = false; }
  void TearDown() override { close_window(); }
  // The folders of one case and the window opened on its circuit.
  void open(const fs::path& root, const std::string& fixture) {
    folders = std::make_unique<test_support::Thostile_folders>(root);
    victims_before = test_support::files_below(folders->victims());
    qputenv("BENCHORA_HOME", QByteArray::fromStdString(folders->program_folder().string()));
    qputenv("BENCHORA_LINK_DIR", QByteArray::fromStdString((root / "link").string()));
    const QString circuit_file = QString::fromStdString(folders->place(fixture));
    window = std::make_unique<TForm_Benchora>(QStringList{circuit_file});
    others = std::make_unique<Tstartup_windows>(create_startup_windows(*window));
    window->show();
    test_support::wait_until([] { return circuit().device_count > 0; }, 5000);
  }
  void close_window() {
    if (window) {
      EXPECT_TRUE(window->close());
    }
    others.reset();
    window.reset();
    closing_down = false;
  }
  bool victims_untouched() const { return test_support::files_below(folders->victims()) == victims_before; }

  std::unique_ptr<test_support::Thostile_folders> folders;
  std::map<std::string, std::string> victims_before;
  std::unique_ptr<TForm_Benchora> window;
  std::unique_ptr<Tstartup_windows> others;
};

TEST_F(Hostile_windows, TheMemorySaysOnceWhichFileItDoesNotWriteAndTheCloseLeavesIt) {
  test_support::Tinteractive_scope interactive;
  const fs::path base_dir = test_support::unique_test_dir("hostile_windows");
  for (const test_support::Thostile_case& c : test_support::hostile_cases("device_files.txt")) {
    if (c.file.rfind("i2c_", 0) != 0) continue;
    SCOPED_TRACE(c.file);
    auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    open(base_dir / fs::path(c.file).stem(), c.file);
    ASSERT_EQ(circuit().device_count, 1);
    ASSERT_TRUE(test_support::wait_until([&] { return box->answered; }, 5000));
    EXPECT_TRUE(box->text.startsWith("I2C memory [1] does not write the file")) << box->text.toStdString();
    EXPECT_TRUE(box->text.contains(QString::fromStdString(c.says))) << box->text.toStdString();
    // Wiring saves the circuit, the close saves it again: no second box.
    window->connect_input(circuit().devices[1]->pins[1], 0, 0);
    auto again = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok, 1000);
    close_window();
    EXPECT_FALSE(again->answered) << again->text.toStdString();
    EXPECT_TRUE(victims_untouched());
  }
}

TEST_F(Hostile_windows, TheMemoryWritesTheFileTheUserChoosesWithBrowse) {
  test_support::Tinteractive_scope interactive;
  auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
  open(test_support::unique_test_dir("hostile_windows"), "i2c_outside.jss");
  ASSERT_TRUE(test_support::wait_until([&] { return box->answered; }, 5000));
  const QString chosen = QString::fromStdString((folders->victims() / "chosen.txt").string());
  auto dialog = test_support::answer_file_dialog("QFileDialog", chosen);
  window->findChild<QPushButton*>("knop_browse_prog_doc")->click();
  EXPECT_TRUE(dialog->answered);
  close_window();
  const auto listing = base::read_file(chosen.toStdString());
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->rfind("xxx:  00  01", 0), 0u) << *listing;
  EXPECT_EQ(base::read_file(folders->victim().string()), victims_before.at(folders->victim().string()));
}

// The bad values of tests/fixtures/hostile/bad_values.txt: a box with the
// message, and the close writes back the devices as they were read.
TEST_F(Hostile_windows, AValueTheProcessorCannotUseSaysSoAndIsNotWrittenBackAsAnother) {
  test_support::Tinteractive_scope interactive;
  const fs::path base_dir = test_support::unique_test_dir("hostile_windows");
  for (const test_support::Thostile_case& c : test_support::hostile_cases("bad_values.txt")) {
    SCOPED_TRACE(c.file);
    const fs::path folder = base_dir / fs::path(c.file).stem();
    const std::string path = test_support::place_bad_value_case(c, folder);
    const auto before = test_support::files_below(folder);
    qputenv("BENCHORA_HOME", QByteArray::fromStdString(folder.string()));
    qputenv("BENCHORA_LINK_DIR", QByteArray::fromStdString((base_dir / "link").string()));
    auto box = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok);
    auto again = test_support::answer_modal_with("QMessageBox", QDialogButtonBox::Ok, 1000);
    window = std::make_unique<TForm_Benchora>(QStringList{QString::fromStdString(path)});
    others = std::make_unique<Tstartup_windows>(create_startup_windows(*window));
    window->show();
    ASSERT_TRUE(test_support::wait_until([&] { return box->answered; }, 5000));
    EXPECT_EQ(box->text.toStdString(), test_support::bad_value_message(c, folder));
    EXPECT_EQ(circuit().device_count, 1);
    close_window();
    EXPECT_FALSE(again->answered) << again->text.toStdString();
    EXPECT_EQ(test_support::changed_files(before, path), "");
  }
}

TEST_F(Hostile_windows, TheRecorderWritesNothingTheUserDoesNotChooseInItsDialog) {
  test_support::Tinteractive_scope interactive;
  open(test_support::unique_test_dir("hostile_windows"), "recorder_outside.jss");
  ASSERT_EQ(circuit().device_count, 1);
  auto* recorder = dynamic_cast<Tdevice_data2file*>(circuit().devices[1]);
  ASSERT_TRUE(recorder);
  // Record asks for the file, proposing the one the circuit names: cancelled.
  QString proposed;
  auto dialog = test_support::answer_modal("QFileDialog", [&](QWidget* w) {
    proposed = static_cast<QFileDialog*>(w)->selectedFiles().value(0);
    test_support::press(w, QDialogButtonBox::Cancel);
  });
  window->findChild<QToolButton*>("knop_record")->click();
  EXPECT_TRUE(dialog->answered);
  EXPECT_EQ(proposed.toStdString(), folders->victim().string());
  EXPECT_FALSE(recorder->file_open);
  close_window();
  EXPECT_TRUE(victims_untouched());
}

}  // namespace
