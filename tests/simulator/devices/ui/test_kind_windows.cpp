// Every kind of the device table gets its window from the window files of
// this folder, which register themselves: a window file left out of the
// build would leave its kind without one. test_sim_device_modules runs it
// with the Tolvern windows made from their module, as Benchora makes them.
// The PIC window is tested with the PIC (pic/ui); a full plug-in's window is
// its library's.
#include "form_fixture.h"

#include <string>

namespace {

using Kind_windows = Form_circuit;

TEST_F(Kind_windows, EveryKindOfTheTableHasItsWindow) {
  for (const Tdevice_kind& kind : device_kinds) {
    const std::string class_name = kind.class_name;
    if (class_name.starts_with("tPIC_") || class_name == "TTest_DLL_device") continue;
    SCOPED_TRACE(class_name);
    circuit().free_devices();
    ASSERT_TRUE(create_device(circuit(), kind.first_type));
    Tdevice& device = *circuit().devices[1];
    EXPECT_NE(make_device_form(device, *area), nullptr);
    EXPECT_TRUE(device.window->exists());
  }
}

}  // namespace
