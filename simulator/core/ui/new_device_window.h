#pragma once
// Where the window of a device that was just inserted goes.

class TForm_Benchora;
class Tdevice;

// Moves the window of `device`, just made by Insert, one title bar down and
// right of the window of the device before it, inside the visible part of
// the main window's device area and clear of the project manager and the
// scope where they float over it; the device keeps the place as its
// window's Top and Left. Devices whose window is not the simulator's own
// (full plug-ins) keep theirs.
void place_new_device_window(TForm_Benchora& main_window, Tdevice& device);
