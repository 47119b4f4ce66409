#include "circuit.h"
#include "dev_rcx_amp1_form.h"
#include "dev_test_adapter_form.h"
#include "device_factory.h"
#include "device_forms.h"
#include "shapemore.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class RcxSensorForms : public ::testing::Test {
protected:
  QMdiArea area;
  void SetUp() override { circuit().free_devices(); }
  void TearDown() override {
    circuit().free_devices();
    QCoreApplication::processEvents();
  }
  template <typename T>
  static T* child(QWidget* form, const char* name) {
    T* w = form->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
};

}  // namespace

TEST_F(RcxSensorForms, AmplifierEditsApplyOnEnter) {
  ASSERT_TRUE(create_device(circuit(), 21));
  auto* amp = dynamic_cast<Tdevice_RCX_amp1*>(circuit().device(1));
  auto* form = dynamic_cast<TForm_dev_RCX_amp1*>(make_device_form(*amp, area));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->sub_window()->windowTitle(), "RCX amp1 (build in) [1]");
  EXPECT_EQ(form->marker("Shape_IO0")->brush_colour(), 8388608);
  EXPECT_EQ(form->marker("Shape_IO1")->brush_colour(), 32896);
  EXPECT_EQ(form->marker("Shape_IO1")->objectName(), "Shape_IO1");
  auto* gain = child<QLineEdit>(form, "Edit_gain");
  auto* current = child<QLineEdit>(form, "Edit_current");
  auto* capacity = child<QLineEdit>(form, "edit_capacitor");
  gain->setText("250");
  current->setText("0");
  capacity->setText("x");
  QTest::keyClick(current, Qt::Key_Return);
  EXPECT_EQ(amp->gain, 100);
  EXPECT_EQ(amp->charge_resistance, 10000);
  EXPECT_EQ(amp->capacitance_nf, 10000);
  EXPECT_EQ(gain->text(), "100");
  EXPECT_EQ(current->text(), "1");
  EXPECT_EQ(capacity->text(), "10");
  amp->stored = 300;
  child<QPushButton>(form, "knop_reset")->click();
  EXPECT_EQ(amp->stored, 0);

  ASSERT_TRUE(create_device(circuit(), 12));
  ASSERT_EQ(circuit().connect_input(amp->pins[0], 2, 3), Tcircuit::Tconnect::done);
  ASSERT_EQ(circuit().connect_input(amp->pins[1], 0, 5), Tcircuit::Tconnect::done);
  form->refresh_now();
  EXPECT_EQ(form->marker("Shape_IO0")->brush_colour(), 16711680);
  EXPECT_EQ(form->marker("Shape_IO0")->toolTip(), "RIS2.0(2) - Sensor 1");
  EXPECT_EQ(form->marker("Shape_IO1")->brush_colour(), 65535);
}

TEST_F(RcxSensorForms, AdapterPresetFastAndEdge) {
  ASSERT_TRUE(create_device(circuit(), 20));
  auto* adapter = dynamic_cast<Tdevice_test_adapter*>(circuit().device(1));
  auto* form = dynamic_cast<TForm_dev_test_adapter*>(make_device_form(*adapter, area));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->sub_window()->windowTitle(), "RCX Sensor Test Adapter [1]");
  auto* preset = child<QLineEdit>(form, "Edit_preset");
  EXPECT_EQ(preset->text(), "20000");
  preset->setText("abc");
  QTest::keyClick(preset, Qt::Key_Return);
  EXPECT_EQ(adapter->preset, 10000);
  EXPECT_EQ(child<QLabel>(form, "Label1")->text(), "Test Adapter");
  child<QToolButton>(form, "knop_fast")->click();
  EXPECT_TRUE(adapter->fast);
  EXPECT_EQ(child<QLabel>(form, "Label1")->text(), "");
  child<QToolButton>(form, "knop_edge_up")->click();
  EXPECT_TRUE(adapter->edge);
  adapter->presets_from_file({"100", "100", "777", "SR"});
  form->refresh_now();
  EXPECT_EQ(preset->text(), "777");
  EXPECT_FALSE(child<QToolButton>(form, "knop_fast")->isChecked());
  EXPECT_FALSE(child<QToolButton>(form, "knop_edge_up")->isChecked());
  // Only "RCX Sensor" is connected here; the "Sensor" marker keeps its colour.
  ASSERT_TRUE(create_device(circuit(), 12));
  ASSERT_EQ(circuit().connect_input(adapter->pins[0], 2, 4), Tcircuit::Tconnect::done);
  form->refresh_now();
  EXPECT_EQ(form->marker("Shape_IO0")->brush_colour(), 16711680);
  EXPECT_EQ(form->marker("Shape_IO1")->brush_colour(), 8388608);
  circuit().delete_device(1);
  QCoreApplication::processEvents();
}
