#include "dev_ledbar.h"
#include "dev_ledbar_form.h"
#include "device_common.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "pin_levels.h"
#include "run_control.h"

#include <QSpinBox>

namespace {

using LEDbarForm = Form_circuit;

TEST_F(LEDbarForm, BarLengthShowsLEDsAndConnectingExtendsIt) {
  auto [bar, form] = add<Tdevice_LEDbar, TForm_dev_LEDbar>(6);
  EXPECT_EQ(form->sub_window()->windowTitle(), "LEDbar [1]");
  EXPECT_FALSE(form->control("knop_help"));
  EXPECT_TRUE(form->led(0)->isVisible());
  EXPECT_FALSE(form->led(1)->isVisible());
  EXPECT_EQ(form->led(0)->brush_colour(), marker_not_connected);
  answer_device = 0;
  answer_pin = 1;
  click(form->marker("shape_IO0"));  // LED0's marker is always shown
  form->findChild<QSpinBox*>("UpDown1")->setValue(3);
  EXPECT_EQ(bar->bar_length(), 3);
  EXPECT_TRUE(form->led(2)->isVisible());
  EXPECT_FALSE(form->marker("shape_IO3")->isVisible());
  circuit().connect_input(bar->pins[5], 0, 1);
  form->refresh_now();
  EXPECT_EQ(form->findChild<QSpinBox*>("UpDown1")->value(), 6);
  EXPECT_TRUE(form->led(5)->isVisible());
  EXPECT_EQ(form->marker("Shape_IO5")->brush_colour(), marker_connected);
}

TEST_F(LEDbarForm, ClickingAnLEDChoosesItsColour) {
  auto [bar, form] = add<Tdevice_LEDbar, TForm_dev_LEDbar>(6);
  int32_t offered = -1;
  bool accept = false;
  TForm_dev_LEDbar::choose_colour = [&](int32_t& c) {
    offered = c;
    c = 0x00FF00;
    return accept;
  };
  click(form->led(0));
  EXPECT_EQ(offered, 255);
  EXPECT_EQ(bar->colours[0], 255);
  accept = true;
  click(form->led(0));
  EXPECT_EQ(bar->colours[0], 0x00FF00);
  EXPECT_EQ(form->led(0)->brush_colour(), 0x00FF00);
  TForm_dev_LEDbar::choose_colour = choose_led_colour;
}

TEST_F(LEDbarForm, WithoutAUserTheColourDialogIsNotShown) {
  auto [bar, form] = add<Tdevice_LEDbar, TForm_dev_LEDbar>(6);
  const auto* chooser = TForm_dev_LEDbar::choose_colour.target<bool (*)(int32_t&)>();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(*chooser, &choose_led_colour);
  click(form->led(0));  // returns at once in the non-interactive mode
  EXPECT_EQ(bar->colours[0], 255);
}

TEST_F(LEDbarForm, RunPaintsLitAndDimLEDs) {
  auto [bar, form] = add<Tdevice_LEDbar, TForm_dev_LEDbar>(6);
  circuit().connect_input(bar->pins[0], 0, 1);
  circuit().connect_input(bar->pins[1], 0, 0);
  Trun_control run(circuit());
  run.stop_at_tick = tick_count + 2000;
  run.sb_startClick();
  form->refresh_now();
  EXPECT_EQ(form->led(0)->brush_colour(), 255);
  EXPECT_EQ(form->led(1)->brush_colour(), dim_color(255));
}

}  // namespace
