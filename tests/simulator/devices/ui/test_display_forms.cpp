// Windows of the seven-segment display and the character LCD.
#include "dev_7segment.h"
#include "dev_7segment_form.h"
#include "dev_lcd.h"
#include "dev_lcd_form.h"
#include "form_fixture.h"
#include "liquid_indicator.h"
#include "seven_segment_display.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {
using DisplayForms = Form_circuit;

TEST_F(DisplayForms, SevenSegmentLayoutFollowsTheDigitCount) {
  auto [disp, form] = add<Tdevice_7segment, TForm_dev_7SEGMENT>(28);
  EXPECT_EQ(form->sub_window()->windowTitle(), "7 segment [1]");
  EXPECT_TRUE(form->digit(4)->isVisible());
  EXPECT_FALSE(form->digit(5)->isVisible());
  form->findChild<QSpinBox*>("UpDown_chars")->setValue(3);
  EXPECT_EQ(disp->digit_count, 3);
  EXPECT_FALSE(form->digit(4)->isVisible());
  EXPECT_FALSE(form->point(4)->isVisible());
  EXPECT_FALSE(form->marker("Shape_IO11")->isVisible());
  EXPECT_TRUE(form->marker("Shape_IO10")->isVisible());
  EXPECT_EQ(form->findChild<QLabel*>("Label_NLED")->text(), "1   2   3   ");
  // Size 4: digits 40 high, 24 wide, points 8; three digits of 34 pixels.
  EXPECT_EQ(form->digit(1)->height(), 40);
  EXPECT_EQ(form->digit(1)->width(), 24);
  EXPECT_EQ(form->findChild<QWidget*>("Panel2")->width(), 3 * 34);
}

TEST_F(DisplayForms, SevenSegmentButtonsChangeTheDevice) {
  auto [disp, form] = add<Tdevice_7segment, TForm_dev_7SEGMENT>(28);
  auto* common = form->findChild<QPushButton*>("knop_common");
  EXPECT_EQ(common->text(), "-");
  click(common);
  EXPECT_EQ(disp->common, 1);
  EXPECT_EQ(common->text(), "+");
  click(form->findChild<QPushButton*>("knop_color"));
  EXPECT_EQ(disp->scheme, 1);
  // Scheme 1: lit red on grey, unlit invisible.
  EXPECT_EQ(form->digit(1)->OnColor, QColor(255, 0, 0));
  EXPECT_EQ(form->digit(1)->OffColor, QColor(128, 128, 128));
  click(form->findChild<QPushButton*>("knop_dot"));
  EXPECT_EQ(form->digit(2)->SegmentWidth, 3);
  help_folder_with("Benchora_devices_displays.htm");
  click(form->findChild<QPushButton*>("knop_help"));
  ASSERT_EQ(rec.urls.size(), 1u);
  EXPECT_NE(rec.urls[0].find("Benchora_devices_displays.htm"), std::string::npos);
}

TEST_F(DisplayForms, SevenSegmentShowsTheLitSegments) {
  auto [disp, form] = add<Tdevice_7segment, TForm_dev_7SEGMENT>(28);
  disp->lit[0] = 0x86;  // B, C and the point
  form->refresh_now();
  EXPECT_EQ(form->digit(1)->Segments(), 0x06);
  EXPECT_EQ(form->point(1)->brush_colour(), 255);
  EXPECT_EQ(form->point(2)->brush_colour(), 0);
}

TEST_F(DisplayForms, LcdLinesLogAndStartEdits) {
  auto [lcd, form] = add<Tdevice_LCD, TForm_dev_LCD>(8);
  EXPECT_EQ(form->sub_window()->windowTitle(), "LCD display [1]");
  auto* pages = form->findChild<QTabWidget*>("pagecontrol");
  EXPECT_EQ(pages->tabText(0), "Display");
  EXPECT_EQ(pages->tabText(1), "Codes");
  EXPECT_TRUE(form->line(2)->isVisible());
  EXPECT_FALSE(form->line(3)->isVisible());
  EXPECT_EQ(form->line(1)->CharCount(), 32);
  form->findChild<QSpinBox*>("UpDown_lines")->setValue(4);
  EXPECT_EQ(lcd->lines, 4);
  EXPECT_TRUE(form->line(4)->isVisible());
  // Size 4: lines 20 high and 20 x 1.4 x 16 = 448 wide.
  EXPECT_EQ(form->line(1)->height(), 20);
  EXPECT_EQ(form->line(1)->width(), 448);

  lcd->memory[0x40] = 'Q';
  lcd->log = {"C=$03", "Error"};
  lcd->redraw();
  form->refresh_now();
  EXPECT_EQ(form->line(2)->Text().left(1), "Q");
  auto* lb = form->findChild<QListWidget*>("lb");
  ASSERT_EQ(lb->count(), 2);
  EXPECT_EQ(lb->item(1)->text(), "Error");

  auto* start = form->findChild<QLineEdit*>("edit_line2");
  EXPECT_EQ(start->text(), "$40");
  start->setFocus();
  QTest::keyClick(start, Qt::Key_Backspace);
  QTest::keyClicks(start, "1");
  EXPECT_EQ(lcd->line_start[1], "$41");
  click(form->findChild<QPushButton*>("knop_color"));
  EXPECT_EQ(lcd->scheme, 6);
  EXPECT_EQ(form->line(3)->ColorScheme(), 6);
}
}  // namespace
