#include "dev_ads1211.h"
#include "dev_ads1211_form.h"
#include "dev_dac1220.h"
#include "dev_dac1220_form.h"
#include "form_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using ConverterForms = Form_circuit;

TEST_F(ConverterForms, Ads1211PagesSettingsAndLog) {
  auto [dev, form] = add<Tdevice_ADS1211, TForm_dev_ADS1211>(14);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->sub_window()->windowTitle(), "ADS1211 [1]");
  EXPECT_EQ(form->findChild<QLineEdit*>("Edit_Xtal")->text(), "Fixed 10 MHz");
  EXPECT_EQ(form->findChild<QLabel*>("L21")->text(), "1");
  EXPECT_EQ(form->findChild<QLabel*>("L29")->text(), "LSByte first");
  EXPECT_EQ(form->findChild<QLabel*>("L23")->text(), "19531 / 3255 / 2170 / 1628");
  EXPECT_EQ(form->findChild<QLabel*>("Label25")->text(), "chan 0");
  form->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(2);
  EXPECT_EQ(dev->active_page, 2);
  dev->transfer[0] = 0x05;
  dev->transfer[1] = 4 << 2;
  dev->memo.add(dev->apply_transfer());
  form->refresh_now();
  EXPECT_EQ(form->findChild<QLabel*>("L21")->text(), "16");
  EXPECT_EQ(form->findChild<QPlainTextEdit*>("Memo_commands")->toPlainText(), "W CMD  05 10");
  click(form->findChild<QPushButton*>("knop_clear"));
  form->refresh_now();
  EXPECT_EQ(form->findChild<QPlainTextEdit*>("Memo_commands")->toPlainText(), "");
  auto* xtal = form->findChild<QLineEdit*>("Edit_Xtal");
  xtal->clear();
  QTest::keyClicks(xtal, "5000000");
  QTest::keyClick(xtal, Qt::Key_Return);
  EXPECT_EQ(dev->crystal, 5000000u);
}

TEST_F(ConverterForms, Ads1211SecondDataMarkerAsksForTheDataPin) {
  auto [dev, form] = add<Tdevice_ADS1211, TForm_dev_ADS1211>(13);
  answer_device = 0;
  answer_pin = 3;
  click(form->marker("Shape_IO8b"));
  EXPECT_EQ(asked_for, &dev->pins[8]);
  ASSERT_EQ(dev->pins[8].connection, &circuit().power_supply().pins[3]);
  form->refresh_now();
  EXPECT_EQ(hint(form->marker("Shape_IO8b")), "Power Supply(0) - PullUp");
  EXPECT_EQ(form->marker("Shape_IO8b")->brush_colour(), colour_maroon);
}

TEST_F(ConverterForms, Dac1220ShowsTheVoltageAndSettings) {
  auto [dev, form] = add<Tdevice_DAC1220, TForm_dev_DAC1220>(10);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->sub_window()->windowTitle(), "DAC1220 [1]");
  EXPECT_EQ(form->findChild<QLabel*>("L7")->text(), "16 Bit");
  EXPECT_EQ(form->findChild<QLabel*>("L5")->text(), "Offset 2's");
  EXPECT_EQ(form->findChild<QLabel*>("L0")->text(), "normal");
  ms_count = 1000;
  dev->registers[0] = 0x7F;
  dev->registers[1] = 0xFF;
  dev->data_updated = true;
  dev->execute2();
  form->refresh_now();
  EXPECT_EQ(form->findChild<QLabel*>("Label_value")->text(), "5.00008");
  dev->presets_from_file({"1", "2", "1"});
  form->refresh_now();
  EXPECT_EQ(form->findChild<QTabWidget*>("PageControl1")->currentIndex(), 1);
  click(form->findChild<QPushButton*>("knop_plus200"));
  form->refresh_now();
  EXPECT_EQ(form->findChild<QPlainTextEdit*>("Memo_commands")->toPlainText(), "==========");
  EXPECT_EQ(dev->memo.count, 0);
  answer_device = 0;
  answer_pin = 0;
  click(form->marker("Shape_IO4"));
  EXPECT_EQ(dev->pins[4].connection, &circuit().power_supply().pins[0]);
}

}  // namespace
