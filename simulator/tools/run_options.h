#pragma once
// Command line of benchora-run and the name=value lines it prints.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

enum class Trun_mode { none, cycles, ticks, until_stop };

struct Trun_options {
  std::string chip;  // "16F628" ...
  std::string hex_file;
  uint32_t crystal = 20000000;
  Trun_mode mode = Trun_mode::none;
  uint64_t count = 0;  // cycles or ticks
  std::optional<uint64_t> max_ticks;
  bool dump_regs = false, dump_eeprom = false, dump_pins = false, dump_scope = false;
  bool dump_rcx = false;      // a brick's variables, tasks and log; also under regs
  bool dump_devices = false;  // what each device's window shows
};

extern const char* const usage_text;

// Fills `options`; false with the reason in `error` for a bad command line.
bool parse_run_options(const std::vector<std::string>& args, Trun_options& options, std::string& error);

// One output line. Line ends, backslashes, other control characters and
// bytes outside ASCII are escaped (\n, \r, \\, \xNN).
void put_value(std::ostream& out, const std::string& name, const std::string& value);
std::string hex_value(uint32_t value, int digits);
