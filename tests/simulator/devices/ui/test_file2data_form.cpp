#include "dev_file2data.h"
#include "dev_file2data_form.h"
#include "form_fixture.h"
#include "support/test_dir.h"

#include <QLineEdit>
#include <QRadioButton>

#include <filesystem>
#include <fstream>

namespace {

using PlayerForm = Form_circuit;

TEST_F(PlayerForm, OpeningShowsTheColumnNames) {
  const auto dir = test_support::unique_test_dir("player_form");
  std::ofstream(dir / "in.dat", std::ios::binary) << "a\tb\r\n1\t2\r\n";
  auto [dev, form] = add<Tdevice_file2data, TForm_dev_file2data>(16);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->sub_window()->windowTitle(), "Data from File [1]");
  EXPECT_TRUE(form->findChild<QRadioButton*>("rb_timelock")->isChecked());
  dev->choose_file = [&](const std::string&) { return (dir / "in.dat").string(); };
  click(form->findChild<QWidget*>("knop_new"));
  form->refresh_now();
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_name0")->text(), "a");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_name1")->text(), "b");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_name2")->text(), "");
  EXPECT_EQ(form->marker("Shape_IO1")->brush_colour(), colour_blue);
  EXPECT_EQ(form->marker("Shape_IO2")->brush_colour(), colour_navy);
  EXPECT_FALSE(form->findChild<QRadioButton*>("rb_timelock")->isEnabled());
  EXPECT_TRUE(form->findChild<QRadioButton*>("rb_clock_internal")->isChecked());
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_reccount")->text(), "0");
  std::filesystem::remove_all(dir);
}

TEST_F(PlayerForm, ClockInMarkerConnects) {
  auto [dev, form] = add<Tdevice_file2data, TForm_dev_file2data>(16);
  answer_device = 0;
  answer_pin = 1;
  click(form->marker("Shape_IO8"));
  form->refresh_now();
  EXPECT_EQ(form->marker("Shape_IO8")->brush_colour(), colour_yellow);
  EXPECT_EQ(hint(form->marker("Shape_IO8")), "Power Supply(0) - Vpos");
}

}  // namespace
