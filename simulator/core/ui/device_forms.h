#pragma once
// Windows of the device kinds: a kind's window file registers a maker for
// its device class; the main window gives every new device without a window
// one from here. A kind without a maker has no window (its tab has no action).
// The type numbers stay in the engine's table of device kinds.

#include <QMdiArea>

#include <cstdint>
#include <functional>
#include <string>

class Tdevice;

// The window of `device`, or null when the device is not of the maker's kind.
using Tdevice_form_maker = std::function<QWidget*(Tdevice& device, QMdiArea& area)>;

// A maker for the devices of the types first..last.
void register_device_form(int32_t first_type, int32_t last_type, Tdevice_form_maker maker);
// A maker that picks its devices itself (by their class).
void register_device_form(Tdevice_form_maker maker);
// The window made for the device by the first maker that takes it, or null
// when its kind has none.
QWidget* make_device_form(Tdevice& device, QMdiArea& area);

// The maker of window class `Tform` (constructed from its device and the
// area) for the device class `Tdev` and the classes derived from it.
template <class Tdev, class Tform>
QWidget* form_of(Tdevice& device, QMdiArea& area) {
  auto* d = dynamic_cast<Tdev*>(&device);
  return d ? new Tform(*d, area) : nullptr;
}

// A kind whose window is not the simulator's own (full plug-ins) brings it
// forward itself when the device's file tab is selected; true when the
// handler took the device.
using Tdevice_focus = std::function<bool(Tdevice& device)>;
void register_device_focus(Tdevice_focus focus);
// True when a focus handler took the tab change.
bool focus_device(Tdevice& device);

// A window file registers its window with one object at file scope, so that
// a kind needs no list besides the engine's table:
//   const Tdevice_form_registration registration(form_of<Tdevice_LEDbar, TForm_dev_LEDbar>);
// The libraries of the windows are linked whole (object libraries), so no
// such object is left out of a program.
struct Tdevice_form_registration {
  explicit Tdevice_form_registration(Tdevice_form_maker maker) { register_device_form(std::move(maker)); }
  explicit Tdevice_form_registration(Tdevice_focus focus) { register_device_focus(std::move(focus)); }
};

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
