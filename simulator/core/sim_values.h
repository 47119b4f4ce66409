#pragma once
// Simulation-wide values every device reads. One circuit runs per process,
// on one thread, so these are plain globals: the tick loop reads them
// without indirection.

#include <cstdint>
#include <string>

inline constexpr const char* benchora_version = "0.8";

// Ticks per simulated second and seconds per tick.
inline uint32_t simulation_frequency = 100000;
inline double simulation_dt = 1.0 / 100000;

// Requests that end or shape a run.
inline bool stop_request = true;
inline bool step_request = false;
inline bool loop_request = false;
inline bool simulation_running = false;
inline bool closing_down = false;
inline bool scope_names_changed = true;

// Scope trigger values seeded at each run start.
inline int32_t posttrigger_count = 0;
inline bool scope_triggered = false;
inline int32_t posttrigger_counter = 0;
inline int32_t scope_break_number = 0;

// Simulated time; starts at zero with the program and is never reset.
inline uint64_t tick_count = 0;
inline uint32_t tick_100us_count = 0;
inline uint32_t ms_count = 0;
inline int32_t ticks_per_ms = 100;
inline int32_t ticks_per_100us = 10;
inline bool flag_100us = false;
inline bool flag_1ms = false;
inline bool flag_10ms = false;

// Folder of the program and of its documentation, each with a trailing "/".
inline std::string app_directory;
inline std::string doc_directory;
// Folder of the files the user changes (settings, catalogue, word lists,
// notes), with "/": the program folder of a build, the user's configuration
// folder for an installed copy. Empty: the program folder.
inline std::string settings_directory;
inline const std::string& user_directory() { return settings_directory.empty() ? app_directory : settings_directory; }

// The open circuit file's full name, and its folder with "/"; empty when
// none. Set by the session whenever it reads or writes the circuit.
inline std::string circuit_file;
inline std::string circuit_directory;
