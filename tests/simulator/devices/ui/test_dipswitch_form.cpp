#include "dev_dipswitch.h"
#include "dev_dipswitch_form.h"
#include "dev_ledbar.h"
#include "device_common.h"
#include "form_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {

using DIPswitchForm = Form_circuit;

TEST_F(DIPswitchForm, NewWindowShowsTheDeviceAndItsSupplyInputs) {
  auto [dev, form] = add<Tdevice_DIPswitch, TForm_dev_DIPswitch>(9);
  ASSERT_TRUE(form);
  EXPECT_EQ(dev->window, form);
  EXPECT_EQ(form->sub_window()->windowTitle(), "Switches [1]");
  EXPECT_FALSE(form->sub_window()->windowFlags() & Qt::WindowCloseButtonHint);
  TShapemore* upper = form->marker("Shape_IO0");
  TShapemore* out = form->marker("shape_io2");
  ASSERT_TRUE(upper && out);
  EXPECT_EQ(upper->brush_colour(), marker_connected);
  EXPECT_EQ(hint(upper), "Power Supply(0) - Vpos");
  EXPECT_EQ(out->brush_colour(), marker_output);
  EXPECT_EQ(hint(out), "Switch 1");
  EXPECT_EQ(form->findChild<QLabel*>("Label_upper")->text(), "Vpos");
  EXPECT_EQ(form->findChild<QLabel*>("Label_lower")->text(), "Ground");
  EXPECT_EQ(form->findChild<QLineEdit*>("edit_signalname2")->text(), "User");
  EXPECT_TRUE(form->control("knop_help"));
}

TEST_F(DIPswitchForm, CountCreatesAndFreesRowsAndButtonsSetTheModel) {
  auto [dev, form] = add<Tdevice_DIPswitch, TForm_dev_DIPswitch>(9);
  form->findChild<QSpinBox*>("UpDown_switches")->setValue(5);
  EXPECT_EQ(dev->switch_count(), 5);
  for (const char* name : {"switch6", "edit_signalname6", "Shape_IO6"}) EXPECT_TRUE(form->control(name)) << name;
  EXPECT_EQ(hint(form->marker("Shape_IO6")), "Switch 5");
  click(form->switch_button(2));
  EXPECT_TRUE(dev->down(2));
  click(form->switch_button(2));
  EXPECT_FALSE(dev->down(2));
  QTest::keyClicks(form->name_edit(1), "Go");
  EXPECT_EQ(dev->names[1], "Go");
  form->findChild<QSpinBox*>("UpDown_switches")->setValue(2);
  for (const char* name : {"switch5", "edit_signalname5", "shape_IO5", "switch4"})
    EXPECT_FALSE(form->control(name)) << name;
  EXPECT_TRUE(form->control("switch3"));
}

TEST_F(DIPswitchForm, LoadingShowsPositionsAndNames) {
  auto [dev, form] = add<Tdevice_DIPswitch, TForm_dev_DIPswitch>(9);
  dev->presets_from_file({"30", "40", "3", "101", "A", "B", "C"});
  form->refresh_now();
  EXPECT_EQ(form->findChild<QSpinBox*>("UpDown_switches")->value(), 3);
  EXPECT_TRUE(form->switch_button(0)->isChecked());
  EXPECT_FALSE(form->switch_button(1)->isChecked());
  EXPECT_EQ(form->name_edit(2)->text(), "C");
  EXPECT_EQ(form->sub_window()->pos(), QPoint(40, 30));
}

TEST_F(DIPswitchForm, MarkerClickConnectsCancelsAndDisconnects) {
  auto [dev, form] = add<Tdevice_DIPswitch, TForm_dev_DIPswitch>(9);
  TShapemore* lower = form->marker("Shape_IO1");
  // Cancel: nothing changes, and the picker was offered the current source.
  answer_device = -2;
  click(lower);
  EXPECT_EQ(asked_for, &dev->pins[1]);
  EXPECT_EQ(asked_device, 0);
  EXPECT_EQ(asked_pin, 0);
  EXPECT_EQ(dev->pins[1].connection, &circuit().power_supply().pins[0]);
  // Another source.
  answer_device = 0;
  answer_pin = 3;
  click(lower);
  form->refresh_now();
  EXPECT_EQ(hint(lower), "Power Supply(0) - PullUp");
  EXPECT_EQ(form->findChild<QLabel*>("Label_lower")->text(), "PullUp");
  // Cut.
  answer_device = -1;
  click(lower);
  form->refresh_now();
  EXPECT_EQ(dev->pins[1].connection, nullptr);
  EXPECT_EQ(lower->brush_colour(), marker_not_connected);
  EXPECT_EQ(hint(lower), "NOT connected");
  EXPECT_EQ(form->findChild<QLabel*>("Label_lower")->text(), "-");
  // Output markers have no handler.
  asked_for = nullptr;
  click(form->marker("Shape_IO2"));
  EXPECT_EQ(asked_for, nullptr);
}

TEST_F(DIPswitchForm, HelpOpensTheKeysPage) {
  const std::string docs = help_folder_with("Benchora_devices_keys.htm");
  auto [dev, form] = add<Tdevice_DIPswitch, TForm_dev_DIPswitch>(9);
  (void)dev;
  click(form->control("knop_help"));
  ASSERT_EQ(rec.urls.size(), 1u);
  EXPECT_EQ(rec.urls[0], "file://" + docs + "Benchora_devices_keys.htm");
  doc_directory.clear();
}

}  // namespace
