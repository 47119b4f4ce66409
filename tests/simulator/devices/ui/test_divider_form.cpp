#include "dev_divider.h"
#include "dev_divider_form.h"
#include "form_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using DividerForm = Form_circuit;

TEST_F(DividerForm, PresetResetFastAndEdge) {
  auto [dev, form] = add<Tdevice_divider, TForm_dev_divider>(1);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->sub_window()->windowTitle(), "Div-N [1]");
  auto* edit = form->findChild<QLineEdit*>("Edit_preset");
  edit->clear();
  QTest::keyClicks(edit, "7");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(dev->preset, 7);
  EXPECT_EQ(dev->count, 0);  // the count waits for RST
  click(form->findChild<QPushButton*>("knop_reset"));
  EXPECT_EQ(dev->count, 7);
  click(form->findChild<QToolButton*>("knop_edge_up"));
  EXPECT_TRUE(dev->falling);
  dev->label_count = 5;
  dev->label_empty = false;
  form->refresh_now();
  EXPECT_EQ(form->findChild<QLabel*>("Label1")->text(), "5");
  click(form->findChild<QToolButton*>("knop_fast"));
  EXPECT_TRUE(dev->fast);
  form->refresh_now();
  EXPECT_EQ(form->findChild<QLabel*>("Label1")->text(), "");
}

TEST_F(DividerForm, ClockMarkerConnectsThroughThePicker) {
  auto [dev, form] = add<Tdevice_divider, TForm_dev_divider>(1);
  answer_device = 0;
  answer_pin = 1;
  click(form->marker("Shape_IO0"));
  EXPECT_EQ(asked_for, &dev->pins[0]);
  ASSERT_EQ(dev->pins[0].connection, &circuit().power_supply().pins[1]);
  form->refresh_now();
  EXPECT_EQ(form->marker("Shape_IO0")->brush_colour(), colour_light_green);
  EXPECT_EQ(hint(form->marker("Shape_IO0")), "Power Supply(0) - Vpos");
  EXPECT_EQ(form->marker("Shape_IO1")->brush_colour(), colour_red);
}

}  // namespace
