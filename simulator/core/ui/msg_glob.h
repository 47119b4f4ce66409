#pragma once
// The link message of the programs: registered once, before any window.

#include <cstdint>

inline uint32_t InterProgramMessageId = 0;
// Registers "Dralvey message" (once) and returns its id.
uint32_t register_inter_program_message();
