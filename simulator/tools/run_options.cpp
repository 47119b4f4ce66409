#include "run_options.h"

#include "base/numbers.h"
#include "pic_crystal.h"
#include "pic_text.h"

#include <ostream>

// The one usage text: an option added to either form gets its line here.
const char* const usage_text =
    "usage: benchora-run --chip MODEL --hex FILE [--crystal HZ] RUN [--dump WHAT]\n"
    "       benchora-run CIRCUIT.jss RUN [--dump WHAT] [--save-jss OUT]\n"
    "       benchora-run --help | --version\n"
    "Runs one PIC program, or a simulation file with all its devices, without\n"
    "windows and prints the state as name=value lines.\n"
    "  --chip MODEL      16F627, 16F628, 16F873, 16F874, 16F876 or 16F877\n"
    "  --hex FILE        the program (Intel HEX)\n"
    "  --crystal HZ      the chip's clock, 20000000 when not given\n"
    "RUN is one of:\n"
    "  --cycles N        N instruction cycles\n"
    "  --ticks N         N ticks of the tick loop\n"
    "  --until-stop      until the program or a device stops the run\n"
    "  --max-ticks N     with --until-stop: give up after N ticks\n"
    "  --dump WHAT       comma-separated list of:\n"
    "                      regs    the chip's registers\n"
    "                      eeprom  the data EEPROM\n"
    "                      pins    the pins\n"
    "                      rcx     the RCX bricks of a circuit\n"
    "                      scope   the scope's recorded samples\n"
    "                      devices what each device of a circuit shows (an LCD's\n"
    "                              lines, the digits, lamps, received text...)\n"
    "  --save-jss OUT    write the circuit afterwards as Save As writes it\n"
    "  --help            print this text\n"
    "  --version         print the program's name and version\n"
    "Status: 0 after a run, 2 for a bad command line or file.\n";

namespace {

bool read_count(const std::string& option, const std::string& text, uint64_t& out, std::string& error) {
  const auto v = base::parse_integer(text);
  if (!v || *v < 0) {
    error = option + " needs a non-negative whole number, not \"" + text + "\"";
    return false;
  }
  out = uint64_t(*v);
  return true;
}

bool set_mode(Trun_options& o, Trun_mode m, std::string& error) {
  if (o.mode != Trun_mode::none) {
    error = "give only one of --cycles, --ticks and --until-stop";
    return false;
  }
  o.mode = m;
  return true;
}

}  // namespace

bool parse_run_options(const std::vector<std::string>& args, Trun_options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--chip") {
      if (!value(v)) return false;
      o.chip = v;
    } else if (a == "--hex") {
      if (!value(v)) return false;
      o.hex_file = v;
    } else if (a == "--crystal") {
      if (!value(v)) return false;
      const Tcrystal crystal = read_crystal(v);
      if (!crystal.problem.empty()) {
        error = "--crystal \"" + v + "\" " + crystal.problem + "; it must lie from 1 to 4294967295 Hz";
        return false;
      }
      o.crystal = crystal.hz;
    } else if (a == "--cycles" || a == "--ticks") {
      if (!set_mode(o, a == "--cycles" ? Trun_mode::cycles : Trun_mode::ticks, error)) return false;
      if (!value(v) || !read_count(a, v, o.count, error)) return false;
    } else if (a == "--until-stop") {
      if (!set_mode(o, Trun_mode::until_stop, error)) return false;
    } else if (a == "--max-ticks") {
      uint64_t n;
      if (!value(v) || !read_count(a, v, n, error)) return false;
      o.max_ticks = n;
    } else if (a == "--dump") {
      if (!value(v)) return false;
      size_t start = 0;
      while (start <= v.size()) {
        size_t comma = v.find(',', start);
        if (comma == std::string::npos) comma = v.size();
        const std::string part = v.substr(start, comma - start);
        if (part == "regs") o.dump_regs = true;
        else if (part == "eeprom") o.dump_eeprom = true;
        else if (part == "pins") o.dump_pins = true;
        else if (part == "rcx") o.dump_rcx = true;
        else if (part == "scope") o.dump_scope = true;
        else if (part == "devices") o.dump_devices = true;
        else {
          error = "--dump takes regs, eeprom, pins, rcx, scope and devices, not \"" + part + "\"";
          return false;
        }
        start = comma + 1;
      }
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  if (o.chip.empty()) error = "--chip is missing";
  else if (o.hex_file.empty()) error = "--hex is missing";
  else if (o.mode == Trun_mode::none) error = "one of --cycles, --ticks and --until-stop is needed";
  else if (o.max_ticks && o.mode != Trun_mode::until_stop) error = "--max-ticks goes with --until-stop";
  return error.empty();
}

void put_value(std::ostream& out, const std::string& name, const std::string& value) {
  out << name << '=';
  for (char ch : value) {
    if (ch == '\n') out << "\\n";
    else if (ch == '\r') out << "\\r";
    else if (ch == '\\') out << "\\\\";
    else if (ch < ' ' || ch > '~') out << "\\x" << hex_digits(static_cast<unsigned char>(ch), 2);
    else out << ch;
  }
  out << '\n';
}

std::string hex_value(uint32_t value, int digits) { return "0x" + hex_digits(value, digits); }
