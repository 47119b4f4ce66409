#include "run_chip.h"

#include "circuit.h"
#include "host.h"
#include "pic16f628.h"
#include "pic16f877.h"
#include "run_control.h"

#include <filesystem>
#include <ostream>

namespace {

struct Tmodel {
  const char* name;
  int32_t type;
};
constexpr Tmodel models[] = {{"16F628", 2},  {"16F627", 3},  {"16F873", 24},
                             {"16F874", 25}, {"16F876", 26}, {"16F877", 27}};

}  // namespace

bool set_run_limits(const Trun_options& o, Trun_control& run, tPIC_14_coreform* chip) {
  switch (o.mode) {
    case Trun_mode::cycles:
      // A circuit without a PIC has no cycles to count (refused before).
      if (!chip) return false;
      chip->stop_at_cycle = chip->cycle_count + o.count;
      return o.count > 0;
    case Trun_mode::ticks: run.stop_at_tick = tick_count + o.count; return o.count > 0;
    default:
      if (o.max_ticks) {
        run.stop_at_tick = tick_count + *o.max_ticks;
        return *o.max_ticks > 0;
      }
      return true;
  }
}

std::string stop_reason(const Trun_options& o, bool run_needed, const Trun_control& run, bool cycles_reached,
                        bool breakpoint) {
  const bool limit = run.tick_limit_reached || !run_needed;
  if (o.mode == Trun_mode::cycles && cycles_reached) return "cycles";
  if (o.mode == Trun_mode::ticks && limit) return "ticks";
  if (limit) return "max-ticks";
  if (breakpoint) return "breakpoint";
  return "program";
}

std::unique_ptr<tPIC_14_coreform> make_chip(const std::string& model, std::string& error) {
  std::string m = model;
  for (char& ch : m) ch = char(std::toupper((unsigned char)ch));
  if (m.rfind("PIC", 0) == 0) m.erase(0, 3);
  for (const Tmodel& t : models) {
    if (m != t.name) continue;
    if (t.type < 24) return std::make_unique<tPIC_16F628>(1, t.type);
    return std::make_unique<tPIC_16F877>(1, t.type);
  }
  error = "unknown chip \"" + model + "\" (16F627, 16F628, 16F873, 16F874, 16F876 or 16F877)";
  return nullptr;
}

int run_chip(const Trun_options& o, std::ostream& out, std::ostream& err) {
  // Messages are kept for the output, in the order the chip gave them.
  Trecording_host recorder;
  set_host(&recorder);
  std::string error;
  auto made = make_chip(o.chip, error);
  if (!made) {
    set_host(nullptr);
    err << "benchora-run: " << error << '\n';
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(o.hex_file, ec)) {
    set_host(nullptr);
    err << "benchora-run: hex file " << o.hex_file << " not found\n";
    return 2;
  }
  Tcircuit& c = circuit();
  c.free_devices();
  tPIC_14_coreform* chip = made.get();
  if (!c.append(std::move(made))) {
    set_host(nullptr);
    err << "benchora-run: the circuit is full\n";
    return 2;
  }
  c.pic_list[0] = chip;
  c.pic_count = 1;
  chip->mcu_number = 1;
  chip->hex_file = std::filesystem::absolute(o.hex_file).lexically_normal().string();
  chip->set_crystal(std::to_string(o.crystal));
  chip->reset();
  // What loading the program had to say goes to stderr, before any run.
  for (const std::string& m : recorder.messages) err << "benchora-run: " << m << '\n';
  recorder.messages.clear();
  if (!chip->load_error.empty()) {
    c.free_devices();
    set_host(nullptr);
    return 2;
  }

  Trun_control run(c);
  const uint64_t first_tick = tick_count;
  const bool run_needed = set_run_limits(o, run, chip);
  if (run_needed) run.sb_startClick();
  const std::string reason = stop_reason(o, run_needed, run, chip->cycle_count >= o.count,
                                         chip->last_breakpoint_value >= 0);

  put_value(out, "cycles", std::to_string(chip->cycle_count));
  put_value(out, "ticks", std::to_string(tick_count - first_tick));
  put_value(out, "frequency", std::to_string(simulation_frequency));
  put_value(out, "stop", reason);
  for (const std::string& m : recorder.messages) put_value(out, "message", m);
  for (const std::string& f : recorder.faults) err << "benchora-run: " << f << '\n';
  if (o.dump_regs) print_registers(out, *chip);
  if (o.dump_eeprom) print_eeprom(out, *chip);
  if (o.dump_pins) print_pins(out, *chip);
  // The run's own writes stay in memory: without a window nothing is saved.
  c.free_devices();
  set_host(nullptr);
  return 0;
}

void print_registers(std::ostream& out, tPIC_14_coreform& chip, const std::string& prefix) {
  put_value(out, prefix + "W", hex_value(chip.W, 2));
  put_value(out, prefix + "STATUS", hex_value(chip.peek_register(0, 3), 2));
  put_value(out, prefix + "PC", hex_value(chip.pc, 4));
  put_value(out, prefix + "FSR", hex_value(chip.regs[loc_FSR], 2));
  put_value(out, prefix + "PCLATH", hex_value(chip.regs[loc_PCLATH], 2));
  put_value(out, prefix + "INTCON", hex_value(chip.regs[loc_INTCON], 2));
  for (int32_t n = 0; n < 512; ++n) {
    const uint8_t v = chip.peek_register(n / 128, n % 128);
    if (!chip.not_available) put_value(out, prefix + "r[" + hex_value(uint32_t(n), 3) + "]", hex_value(v, 2));
  }
  chip.not_available = chip.shared = false;
}

void print_eeprom(std::ostream& out, const tPIC_14_coreform& chip, const std::string& prefix) {
  for (int32_t i = 0; i < chip.eeprom_size; ++i)
    put_value(out, prefix + "ee[" + hex_value(uint32_t(i), 2) + "]", hex_value(chip.eeprom[size_t(i)], 2));
}

void print_pins(std::ostream& out, const tPIC_14_coreform& chip, const std::string& prefix) {
  for (int32_t j = 0; j < chip.pin_count; ++j) {
    const tio_pin& p = chip.pins[size_t(j)];
    const std::string pin = prefix + "pin" + std::to_string(j + 1);
    put_value(out, pin, std::to_string(p.state));
    put_value(out, pin + ".name", p.name);
  }
}
