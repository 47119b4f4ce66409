#pragma once
// Registers the window maker of every device kind of this build with the
// main window's device forms.
void register_device_forms();
