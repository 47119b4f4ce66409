#include "rcx_tone_player.h"

#include <QCoreApplication>
#include <QLibrary>

void install_rcx_tone_player() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  // Tests and headless runs stay silent.
  if (qEnvironmentVariableIsSet("BENCHORA_NONINTERACTIVE")) return;
  // The player's module lies beside the program; without it the bricks are silent.
  QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/" RCX_TONE_MODULE));
  using Tmake = Ircx_beeper* (*)();
  if (const auto make = reinterpret_cast<Tmake>(module.resolve("benchora_rcx_beeper"))) set_rcx_beeper(make());
}
