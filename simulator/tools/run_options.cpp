#include "run_options.h"

#include "base/numbers.h"
#include "pic_text.h"

#include <ostream>

const char* const usage_text =
    "usage: benchora-run --chip MODEL --hex FILE [--crystal HZ]\n"
    "         (--cycles N | --ticks N | --until-stop [--max-ticks N]) [--dump regs,eeprom,pins]\n"
    "MODEL: 16F627, 16F628, 16F873, 16F874, 16F876 or 16F877\n";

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
      uint64_t hz;
      if (!value(v) || !read_count(a, v, hz, error)) return false;
      if (hz == 0 || hz > UINT32_MAX) {
        error = "--crystal must lie from 1 to 4294967295 Hz";
        return false;
      }
      o.crystal = uint32_t(hz);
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
        else {
          error = "--dump takes regs, eeprom, pins and rcx, not \"" + part + "\"";
          return false;
        }
        start = comma + 1;
      }
    } else {
      error = "unknown argument \"" + a + "\"";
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
    else out << ch;
  }
  out << '\n';
}

std::string hex_value(uint32_t value, int digits) { return "0x" + hex_digits(value, digits); }
