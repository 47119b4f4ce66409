#include "dev_data2file.h"
#include "dev_data2file_form.h"
#include "form_fixture.h"
#include "support/test_dir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include <filesystem>

namespace {

using RecorderForm = Form_circuit;

TEST_F(RecorderForm, RecordLocksTheColumnsUntilClose) {
  const auto dir = test_support::unique_test_dir("recorder_form");
  auto [dev, form] = add<Tdevice_data2file, TForm_dev_data2file>(15);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->sub_window()->windowTitle(), "Data2File [1]");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_name0")->text(), "signal 1");
  // Without a user the dialog is cancelled: nothing opens.
  click(form->findChild<QToolButton*>("knop_record"));
  EXPECT_FALSE(dev->file_open);
  dev->choose_file = [&](const std::string&) { return (dir / "x.dat").string(); };
  click(form->findChild<QToolButton*>("knop_record"));
  form->refresh_now();
  EXPECT_TRUE(dev->recording);
  EXPECT_FALSE(form->findChild<QLineEdit*>("Edit_name3")->isEnabled());
  EXPECT_FALSE(form->findChild<QCheckBox*>("cb_timecol")->isEnabled());
  EXPECT_FALSE(form->marker("Shape_IO3")->isEnabled());
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_reccount")->text(), "0");
  click(form->findChild<QToolButton*>("knop_close"));
  form->refresh_now();
  EXPECT_FALSE(dev->file_open);
  EXPECT_TRUE(form->findChild<QToolButton*>("knop_stop")->isChecked());
  EXPECT_TRUE(form->findChild<QLineEdit*>("Edit_name3")->isEnabled());
  EXPECT_TRUE(std::filesystem::exists(dir / "x.dat"));
  std::filesystem::remove_all(dir);
}

TEST_F(RecorderForm, EditsAndOptionsReachTheModel) {
  auto [dev, form] = add<Tdevice_data2file, TForm_dev_data2file>(15);
  auto* clock = form->findChild<QLineEdit*>("Edit_clock");
  clock->clear();
  QTest::keyClicks(clock, "250");
  EXPECT_EQ(dev->clock_text, "250");
  click(form->findChild<QCheckBox*>("cb_timecol"));
  EXPECT_TRUE(dev->time_column);
  QTest::keyClicks(form->findChild<QLineEdit*>("Edit_name2"), "volts");
  EXPECT_EQ(dev->names[2], "volts");
  click(form->findChild<QToolButton*>("knop_edge"));
  EXPECT_TRUE(dev->edge_falling);
}

TEST_F(RecorderForm, StoredSizeIsTheWindowsSize) {
  auto [dev, form] = add<Tdevice_data2file, TForm_dev_data2file>(15);
  EXPECT_EQ(form->sub_window()->size(), QSize(dev->window_width, dev->window_height));
  dev->presets_from_file({"10", "20", "400", "220", "000"});
  form->refresh_now();
  EXPECT_EQ(form->sub_window()->size(), QSize(400, 220));
  form->sub_window()->resize(350, 240);
  EXPECT_EQ(dev->window_width, 350);
  EXPECT_EQ(dev->window_height, 240);
}

}  // namespace
