#include "dev_push_switch.h"
#include "dev_push_switch_form.h"
#include "device_common.h"
#include "form_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

using PushButtonsForm = Form_circuit;

TEST_F(PushButtonsForm, NewWindowControlsAndPages) {
  auto [dev, form] = add<Tdevice_PUSH_switch, TForm_dev_PUSH_switch>(30);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->sub_window()->windowTitle(), "Push Buttons [1]");
  auto* pages = form->findChild<QTabWidget*>("PageControl1");
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->tabText(0), "Control");
  EXPECT_EQ(pages->tabText(1), "Settings");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_duration")->text(), "200");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_bouncing")->text(), "0");
  EXPECT_EQ(form->button(0)->text(), "1");
  EXPECT_EQ(form->button(0)->objectName(), "button2");
  EXPECT_EQ(hint(form->marker("Shape_IO2")), "Button 1");
  EXPECT_EQ(form->marker("Shape_IO2")->brush_colour(), marker_output);
  EXPECT_EQ(form->findChild<QLabel*>("Label_upper")->text(), "Vpos");
  EXPECT_EQ(form->findChild<QLineEdit*>("edit_signalname2")->text(), "User");
}

TEST_F(PushButtonsForm, ClickPressesTheModelsButtonAndSettingsApplyOnPageChange) {
  auto [dev, form] = add<Tdevice_PUSH_switch, TForm_dev_PUSH_switch>(30);
  auto* pages = form->findChild<QTabWidget*>("PageControl1");
  pages->setCurrentIndex(1);
  form->findChild<QLineEdit*>("Edit_duration")->setText("35");
  form->findChild<QLineEdit*>("Edit_bouncing")->setText("oops");
  EXPECT_EQ(dev->duration, 200);  // typed, not applied yet
  pages->setCurrentIndex(0);
  EXPECT_EQ(dev->duration, 35);
  EXPECT_EQ(dev->bouncing, 0);
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_bouncing")->text(), "0");
  const uint32_t t = ms_count;
  click(form->button(0));
  EXPECT_TRUE(dev->buttons[0].down);
  EXPECT_TRUE(dev->buttons[0].closed);
  EXPECT_EQ(dev->buttons[0].release, t + 35);
  // A second click leaves it down.
  click(form->button(0));
  EXPECT_TRUE(form->button(0)->isChecked());
}

TEST_F(PushButtonsForm, CountAndLoadedSettings) {
  auto [dev, form] = add<Tdevice_PUSH_switch, TForm_dev_PUSH_switch>(30);
  form->findChild<QSpinBox*>("UpDown_switches")->setValue(5);
  for (const char* name : {"button6", "edit_signalname6", "shape_IO6"}) EXPECT_TRUE(form->control(name)) << name;
  form->findChild<QSpinBox*>("UpDown_switches")->setValue(2);
  for (const char* name : {"button5", "edit_signalname5", "shape_IO5", "button4"})
    EXPECT_FALSE(form->control(name)) << name;
  dev->presets_from_file({"1", "2", "3", "011", "a", "b", "c", "", "", "", "", "", "70", "6"});
  form->refresh_now();
  EXPECT_EQ(form->findChild<QSpinBox*>("UpDown_switches")->value(), 3);
  EXPECT_FALSE(form->button(0)->isChecked());
  EXPECT_TRUE(form->button(2)->isChecked());
  EXPECT_EQ(form->name_edit(1)->text(), "b");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_duration")->text(), "70");
  // A page change keeps the loaded settings.
  form->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
  EXPECT_EQ(dev->duration, 70);
  EXPECT_EQ(dev->bouncing, 6);
}

TEST_F(PushButtonsForm, WindowMadeAfterLoadingKeepsTheSettings) {
  ASSERT_TRUE(create_device(circuit(), 30));
  auto* dev = dynamic_cast<Tdevice_PUSH_switch*>(circuit().devices[1]);
  dev->presets_from_file({"1", "2", "1", "0", "", "", "", "", "", "", "", "", "70", "6"});
  auto* form = dynamic_cast<TForm_dev_PUSH_switch*>(make_device_form(*dev, *area));
  ASSERT_TRUE(form);
  EXPECT_EQ(dev->duration, 70);
  EXPECT_EQ(dev->bouncing, 6);
}

TEST_F(PushButtonsForm, InputMarkersConnectAndLabelsFollow) {
  auto [dev, form] = add<Tdevice_PUSH_switch, TForm_dev_PUSH_switch>(30);
  answer_device = -1;
  click(form->marker("Shape_IO0"));
  form->refresh_now();
  EXPECT_EQ(dev->pins[0].connection, nullptr);
  EXPECT_EQ(form->findChild<QLabel*>("Label_upper")->text(), "-");
  EXPECT_EQ(hint(form->marker("Shape_IO0")), "NOT connected");
  asked_for = nullptr;
  click(form->marker("Shape_IO2"));
  EXPECT_EQ(asked_for, nullptr);
}

}  // namespace
