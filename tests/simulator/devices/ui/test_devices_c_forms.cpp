#include "dev_analog_net.h"
#include "dev_analog_net_form.h"
#include "dev_analog_rcv.h"
#include "dev_analog_rcv_form.h"
#include "dev_photospectrometer.h"
#include "dev_photospectrometer_form.h"
#include "dev_stepper_motor.h"
#include "dev_stepper_motor_form.h"
#include "form_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

using DevicesCForms = Form_circuit;

TEST_F(DevicesCForms, StepperSettingsApplyWhenTheirPageIsLeft) {
  auto [dev, form] = add<Tdevice_stepper_motor, TForm_dev_Stepper_Motor>(11);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->sub_window()->windowTitle(), "Stepper [1]");
  auto* pages = form->findChild<QTabWidget*>("PageControl1");
  ASSERT_EQ(pages->count(), 5);
  EXPECT_EQ(pages->tabText(3), "Settings");
  EXPECT_EQ(form->marker("Shape_IO0")->brush_colour(), colour_olive);
  EXPECT_EQ(form->marker("Shape_IO7")->brush_colour(), colour_red);
  pages->setCurrentIndex(3);
  form->findChild<QLineEdit*>("Edit_reduction")->setText("18");
  form->findChild<QLineEdit*>("edit_stepsize")->setText("x");
  EXPECT_EQ(dev->reduction, 9);
  pages->setCurrentIndex(0);
  EXPECT_EQ(dev->reduction, 18);
  EXPECT_DOUBLE_EQ(dev->step_size, 7.5);
  EXPECT_EQ(dev->active_page, 0);
}

TEST_F(DevicesCForms, StepperCoilMarkerConnectsAndLogShowsPulses) {
  ASSERT_TRUE(circuit().append(std::make_unique<Tdevice>(1, 99, 4)));
  auto [dev, form] = add<Tdevice_stepper_motor, TForm_dev_Stepper_Motor>(11);
  answer_device = 1;
  answer_pin = 2;
  click(form->marker("Shape_IO3"));
  EXPECT_EQ(dev->pins[3].connection, &circuit().device(1)->pins[2]);
  form->refresh_now();
  EXPECT_EQ(form->marker("Shape_IO3")->brush_colour(), colour_light_green);
  EXPECT_EQ(form->findChild<QLabel*>("label_s1")->text(), "Pinnr=3");
  // Output markers do not open the picker.
  asked_for = nullptr;
  click(form->marker("Shape_IO7"));
  EXPECT_EQ(asked_for, nullptr);
  dev->pulse_log = {"1/1", "-1/3"};
  form->refresh_now();
  EXPECT_EQ(form->findChild<QListWidget*>("lb")->count(), 2);
  click(form->findChild<QPushButton*>("knop_clear"));
  EXPECT_TRUE(dev->pulse_log.empty());
  EXPECT_EQ(form->findChild<QListWidget*>("lb")->count(), 0);
}

TEST_F(DevicesCForms, AnalogNetRowsFollowConnectionsAndArrows) {
  auto [dev, form] = add<Tdevice_analog_NET, TForm_dev_analog_net>(19);
  EXPECT_EQ(form->sub_window()->windowTitle(), "analog NET [1]");
  EXPECT_TRUE(form->marker("Shape_IO1"));
  EXPECT_FALSE(form->control("shape_IO2"));
  dev->update_connection(3, 0, 5);
  form->refresh_now();
  EXPECT_TRUE(form->marker("shape_IO2"));
  EXPECT_EQ(form->marker("shape_IO3")->brush_colour(), colour_blue);
  EXPECT_EQ(hint(form->marker("shape_IO3")), "Power Supply(0) - Vpos Analog");
  auto* arrows = form->findChild<QSpinBox*>("UpDown_rows");
  EXPECT_EQ(arrows->value(), -2);
  arrows->setValue(-1);  // the last row is wired: refused
  EXPECT_EQ(dev->rows_shown, 2);
  EXPECT_EQ(arrows->value(), -2);
  arrows->setValue(-3);
  EXPECT_TRUE(form->marker("shape_IO5"));
  arrows->setValue(-2);
  EXPECT_FALSE(form->control("shape_IO5"));
}

TEST_F(DevicesCForms, RcvEnterTakesTheCellsAndRowsGrow) {
  auto [dev, form] = add<Tdevice_analog_RCV, TForm_dev_analog_RCV>(18);
  EXPECT_EQ(form->sub_window()->windowTitle(), "R-C-V [1]");
  QTableWidget* grid = form->grid();
  ASSERT_EQ(grid->rowCount(), 1);
  grid->item(0, 0)->setText("1000");
  grid->item(0, 1)->setText("100");
  grid->item(0, 2)->setText("abc");
  EXPECT_TRUE(dev->changes_pending);
  EXPECT_EQ(dev->pins[0].resistance, 0);
  form->grid_RCVKeyDown(Qt::Key_Return);
  EXPECT_FALSE(dev->changes_pending);
  EXPECT_EQ(dev->pins[0].resistance, 1000);
  EXPECT_DOUBLE_EQ(dev->pins[0].capacitance, 100);
  EXPECT_EQ(grid->item(0, 2)->text(), "");
  dev->update_connection(3, 0, 5);
  form->refresh_now();
  EXPECT_EQ(grid->rowCount(), 4);
  EXPECT_TRUE(form->marker("shape_IO3"));
  // The sub-window grows with the rows, so the new rows are not cut off.
  EXPECT_EQ(form->height(), dev->window_height);
  EXPECT_GT(form->sub_window()->height(), dev->window_height);
}

TEST_F(DevicesCForms, PhotometerButtonsAndEnterApplySettings) {
  auto [dev, form] = add<Tdevice_photospectrometer, TForm_dev_PhotoSpectroMeter>(17);
  EXPECT_EQ(form->sub_window()->windowTitle(), "PhotoSpectrum [1]");
  EXPECT_TRUE(form->findChild<QToolButton*>("knop_stop")->isChecked());
  EXPECT_EQ(form->marker("Shape_IO3")->brush_colour(), colour_red);
  EXPECT_EQ(form->marker("Shape_IO5")->brush_colour(), colour_dark_green);
  click(form->findChild<QToolButton*>("knop_run"));
  EXPECT_EQ(dev->button, Tdevice_photospectrometer::button_run);
  auto* i0 = form->findChild<QLineEdit*>("Edit_I0");
  i0->setText("100");
  form->Edit_clockKeyDown(Qt::Key_Return);
  EXPECT_EQ(dev->i0, 255);
  EXPECT_EQ(i0->text(), "255");
  form->findChild<QPlainTextEdit*>("Memo_sequence")->setPlainText("2,4,1\n");
  EXPECT_EQ(dev->sequence, (std::vector<std::string>{"2,4,1"}));
  click(form->findChild<QToolButton*>("knop_rst"));
  EXPECT_EQ(dev->button, Tdevice_photospectrometer::button_rst);
  EXPECT_EQ(dev->concentration, 2);
  click(form->findChild<QToolButton*>("Spin_step_up"));
  form->refresh_now();
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_concentration")->text(), "2");
  form->findChild<QCheckBox*>("cb_lin")->setChecked(true);
  EXPECT_TRUE(dev->linear);
}

}  // namespace
