// The example device's window: the main window's device forms make it for
// the device, its input marker connects through the picker, its output
// marker follows the model.
#include "dev_inverter_form.h"
#include "example_kind.h"
#include "form_fixture.h"
#include "pin_marker_state.h"

namespace {

using InverterForm = Form_circuit;

TEST_F(InverterForm, ItsWindowFollowsTheDevice) {
  ASSERT_TRUE(create_device(circuit(), type_inverter, example_kinds));
  auto& inverter = dynamic_cast<Tdevice_inverter&>(*circuit().devices[1]);
  auto* form = dynamic_cast<TForm_dev_inverter*>(make_device_form(inverter, *area));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->sub_window()->windowTitle(), "Inverter [1]");
  EXPECT_EQ(inverter.window, form);
  EXPECT_EQ(form->marker("Shape_IO1")->brush_colour(), colour_red);

  // Vpos on the input, through the source picker.
  answer_device = 0;
  answer_pin = 1;
  click(form->marker("Shape_IO0"));
  ASSERT_EQ(inverter.pins[Tdevice_inverter::pin_in].connection, &circuit().power_supply().pins[1]);
  inverter.execute1();
  inverter.execute2();
  form->refresh_now();
  EXPECT_EQ(hint(form->marker("Shape_IO0")), "Power Supply(0) - Vpos");
  EXPECT_EQ(form->marker("Shape_IO0")->brush_colour(), colour_light_green);
  EXPECT_EQ(form->marker("Shape_IO1")->brush_colour(), colour_dark_green);
}

}  // namespace
