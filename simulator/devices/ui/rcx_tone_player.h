#pragma once
// The brick's speaker: tones and pauses queued and played as a square wave
// through the default audio output, without blocking the caller. Silent when
// its module is missing or the machine has no audio device.

#include "rcx_device.h"

// Installs the player as the bricks' beeper (once; later calls do nothing).
void install_rcx_tone_player();
