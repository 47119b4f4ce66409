#pragma once
// Windows of the device kinds: a kind's window code registers a maker for
// its type numbers; the main window gives every new device without a window
// one from here. A kind without a maker has no window (its tab has no action).

#include <QMdiArea>

#include <cstdint>
#include <functional>
#include <string>

class Tdevice;

using Tdevice_form_maker = std::function<QWidget*(Tdevice& device, QMdiArea& area)>;

void register_device_form(int32_t first_type, int32_t last_type, Tdevice_form_maker maker);
// The window made for the device, or null when its kind has none.
QWidget* make_device_form(Tdevice& device, QMdiArea& area);

// Registers the window class `Tform` (constructed from its device and the
// area) for the device class `Tdev` of the types first..last.
template <class Tdev, class Tform>
void register_form_of(int32_t first_type, int32_t last_type) {
  register_device_form(first_type, last_type, [](Tdevice& device, QMdiArea& area) -> QWidget* {
    auto* d = dynamic_cast<Tdev*>(&device);
    return d ? new Tform(*d, area) : nullptr;
  });
}

// A kind whose window is not the simulator's own (full plug-ins) brings it
// forward itself when the device's file tab is selected.
using Tdevice_focus = std::function<void(Tdevice& device)>;
void register_device_focus(int32_t first_type, int32_t last_type, Tdevice_focus focus);
// True when a focus handler of the device's kind took the tab change.
bool focus_device(Tdevice& device);

class tio_pin;

// The source picker of the marker clicks: the current source of `pin` in,
// the choice out (device -1: disconnect, -2: cancelled). Until a picker is
// installed a marker click changes nothing.
using Tsource_picker = std::function<void(tio_pin& pin, int32_t& device, int32_t& source_pin)>;
void set_source_picker(Tsource_picker picker);
// Asks the installed picker; device -2 when there is none.
void select_source(tio_pin& pin, int32_t& device, int32_t& source_pin);

// The variable picker of the byte inputs: the current processor device and
// variable name in, the choice out (device -1: unbind, -2: cancelled).
// Until a picker is installed a click changes nothing.
using Tvariable_picker = std::function<void(int32_t& device, std::string& name)>;
void set_variable_picker(Tvariable_picker picker);
// Asks the installed picker; device -2 when there is none.
void select_mcu_variable(int32_t& device, std::string& name);
