#include "rcx_tone_player.h"

#include "qt/program_module.h"

void install_rcx_tone_player() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  // Tests and headless runs stay silent.
  if (qEnvironmentVariableIsSet("BENCHORA_NONINTERACTIVE")) return;
  // The player's module lies beside the program; without it the bricks are silent.
  using Tmake = Ircx_beeper* (*)();
  if (const auto make = pqt::module_function<Tmake>(RCX_TONE_MODULE, "benchora_rcx_beeper")) set_rcx_beeper(make());
}
