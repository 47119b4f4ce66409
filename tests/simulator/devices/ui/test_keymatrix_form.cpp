#include "dev_keymatrix.h"
#include "dev_keymatrix_form.h"
#include "device_common.h"
#include "form_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

using KeyMatrixForm = Form_circuit;

TEST_F(KeyMatrixForm, NewWindowHasOneKeyAndTwoMarkersPerLine) {
  auto [dev, form] = add<Tdevice_Keymatrix, TForm_dev_KeyMatrix>(7);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->sub_window()->windowTitle(), "Key Matrix [1]");
  auto* pages = form->findChild<QTabWidget*>("PageControl");
  EXPECT_EQ(pages->tabText(0), "KeyBoard");
  EXPECT_EQ(pages->tabText(1), "Settings");
  EXPECT_EQ(form->key_count(), 1);
  EXPECT_EQ(form->key(0)->objectName(), "key0");
  EXPECT_EQ(form->key(0)->text(), "0");
  EXPECT_EQ(form->marker("ShapeIOa0")->brush_colour(), marker_fixed);
  EXPECT_EQ(form->marker("ShapeIOb0")->brush_colour(), marker_not_connected);
  EXPECT_EQ(form->findChild<QLabel*>("iolab0")->text(), "1");
  EXPECT_TRUE(form->marker("ShapeIOb1"));  // line 2: the column
  EXPECT_FALSE(form->marker("ShapeIOb2"));
  EXPECT_TRUE(form->findChild<QToolButton*>("knop_pullup")->isChecked());
}

TEST_F(KeyMatrixForm, LeavingTheSettingsPageAppliesIt) {
  auto [dev, form] = add<Tdevice_Keymatrix, TForm_dev_KeyMatrix>(7);
  auto* pages = form->findChild<QTabWidget*>("PageControl");
  pages->setCurrentIndex(1);
  form->findChild<QSpinBox*>("Spin_col")->setValue(8);
  form->findChild<QSpinBox*>("Spin_row")->setValue(8);
  form->findChild<QLineEdit*>("Edit_duration")->setText("x");
  form->findChild<QLineEdit*>("Edit_bouncing")->setText("12");
  form->findChild<QToolButton*>("knop_pulldown")->click();
  EXPECT_EQ(dev->columns(), 1);
  pages->setCurrentIndex(0);
  EXPECT_EQ(dev->columns(), 8);
  EXPECT_EQ(dev->rows(), 3);
  EXPECT_EQ(form->key_count(), 24);
  EXPECT_EQ(dev->duration, 200);
  EXPECT_EQ(dev->bouncing, 12);
  EXPECT_FALSE(dev->pull_up);
  form->refresh_now();
  EXPECT_EQ(form->findChild<QSpinBox*>("Spin_row")->value(), 3);
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_duration")->text(), "200");
  for (const char* name : {"key23", "shapeIOa10", "ShapeIOb10", "IOlab10"}) EXPECT_TRUE(form->control(name)) << name;
  EXPECT_FALSE(form->control("key24"));
  EXPECT_FALSE(form->control("shapeIOb11"));
}

TEST_F(KeyMatrixForm, KeyClickAndMarkers) {
  auto [dev, form] = add<Tdevice_Keymatrix, TForm_dev_KeyMatrix>(7);
  dev->presets_from_file({"1", "2", "3", "3", "50", "0", "P"});
  form->refresh_now();
  ASSERT_EQ(form->key_count(), 9);
  click(form->key(4));
  EXPECT_TRUE(dev->key_down[4]);
  EXPECT_TRUE(dev->is_pending(4));
  EXPECT_TRUE(form->key(4)->isChecked());
  // Both markers of a line ask for its source; only "b" shows it in colour.
  answer_device = 0;
  answer_pin = 0;
  click(form->marker("ShapeIOa4"));
  EXPECT_EQ(asked_for, &dev->pins[4]);
  form->refresh_now();
  EXPECT_EQ(form->marker("ShapeIOb4")->brush_colour(), marker_connected);
  EXPECT_EQ(form->marker("ShapeIOa4")->brush_colour(), marker_fixed);
  EXPECT_EQ(hint(form->marker("ShapeIOa4")), "Power Supply(0) - Ground");
  EXPECT_EQ(hint(form->marker("ShapeIOb4")), "Power Supply(0) - Ground");
}

TEST_F(KeyMatrixForm, KeyRefusedForAFullRingGoesUpAgain) {
  auto [dev, form] = add<Tdevice_Keymatrix, TForm_dev_KeyMatrix>(7);
  dev->presets_from_file({"1", "2", "5", "5", "50", "0", "P"});
  form->refresh_now();
  ASSERT_EQ(form->key_count(), 25);
  for (int32_t k = 0; k < 24; ++k) click(form->key(k));
  EXPECT_EQ(dev->pending(), 24);
  click(form->key(24));
  EXPECT_FALSE(form->key(24)->isChecked());
  EXPECT_FALSE(dev->key_down[24]);
  click(form->key(3));  // a pending key stays down
  EXPECT_TRUE(form->key(3)->isChecked());
}

}  // namespace
