#include "run_circuit.h"

#include "base/settings_folder.h"
#include "dev_byte_ledbar.h"
#include "device_factory.h"
#include "host.h"
#include "pic14_coreform.h"
#include "pic_crystal.h"
#include "run_chip.h"
#include "rcx_device.h"
#include "run_rcx.h"
#include "scope.h"
#include "sim_session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace {

// Writes what `print` writes with `prefix` before every line.
template <typename F>
void prefixed(std::ostream& out, const std::string& prefix, F&& print) {
  std::ostringstream lines;
  print(lines);
  std::istringstream in(lines.str());
  for (std::string line; std::getline(in, line);) out << prefix << line << '\n';
}

}  // namespace

bool is_circuit_command_line(const std::vector<std::string>& args) {
  return !args.empty() && args.front().rfind("--", 0) != 0;
}

bool parse_circuit_options(const std::vector<std::string>& args, Tcircuit_run_options& o, std::string& error) {
  if (!is_circuit_command_line(args)) {
    error = "the simulation file must come first";
    return false;
  }
  o.circuit_file = args.front();
  std::vector<std::string> rest;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--save-jss") {
      if (i + 1 >= args.size()) {
        error = "--save-jss needs a value";
        return false;
      }
      o.save_jss = args[++i];
    } else if (a == "--chip" || a == "--hex" || a == "--crystal") {
      error = a + " does not go with a simulation file (the circuit names its chips)";
      return false;
    } else {
      rest.push_back(a);
    }
  }
  // The run options without a chip: the circuit's stand in for them.
  rest.insert(rest.end(), {"--chip", "circuit", "--hex", o.circuit_file});
  return parse_run_options(rest, o.run, error);
}

std::string run_program_folder(const std::string& executable) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder;
  if (const char* home = std::getenv("BENCHORA_HOME"); home && *home) {
    folder = fs::absolute(home, ec);
  } else {
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(executable, ec);
    folder = self.parent_path();
  }
  std::string text = folder.lexically_normal().string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

int run_circuit(const Tcircuit_run_options& o, const std::string& program_folder, std::ostream& out,
                std::ostream& err) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(o.circuit_file, ec)) {
    err << "benchora-run: simulation file " << o.circuit_file << " not found\n";
    return 2;
  }
  Trecording_host recorder;
  set_host(&recorder);
  app_directory = program_folder;
  // Only read here: nothing is made or seeded.
  settings_directory = base::settings_folder_path(program_folder, "benchora");
  Tcircuit& c = circuit();
  c.free_devices();
  Trun_control run(c);
  Tsim_session session(c, run);
  // The scope samples what the file's scope sections name, as in the window.
  Tscope scope(c, &run);
  session.set_scope(&scope);
  session.set_scope_sections(&scope);
  run.set_scope(&scope);
  session.create_device = [&c](int32_t type) { return create_device(c, type); };
  session.current_file = fs::absolute(o.circuit_file, ec).lexically_normal().string();
  session.load_simulation();
  auto finish = [&](int status) {
    c.free_devices();
    settings_directory.clear();
    set_host(nullptr);
    return status;
  };
  // What reading the circuit and its devices' files had to say goes to
  // stderr, as a window shows it before anything runs.
  std::vector<std::string> told = std::move(recorder.messages);
  recorder.messages.clear();
  auto tell = [&](const std::string& m) {
    if (std::find(told.begin(), told.end(), m) == told.end()) told.push_back(m);
  };
  // A file that does not yield the circuit it declares is not run, nor one
  // whose processors lack their program or clock: what it would show is not
  // that circuit's behaviour.
  bool runnable = !session.read_incomplete;
  for (int32_t i = 1; i <= c.device_count && runnable; ++i) {
    if (auto* pic = dynamic_cast<tPIC_14_coreform*>(c.devices[i])) {
      if (!pic->load_error.empty()) {
        tell(pic->load_error);
        runnable = false;
      }
      if (const Tcrystal crystal = read_crystal(pic->crystal_text); !crystal.problem.empty()) {
        tell(crystal_message(pic->caption(), circuit_file, pic->crystal_text, crystal));
        runnable = false;
      }
    } else if (auto* brick = dynamic_cast<tRCX_device*>(c.devices[i]); brick && !brick->program_problem.empty()) {
      tell(brick->program_problem);
      runnable = false;
    }
  }
  for (const std::string& m : told) err << "benchora-run: " << m << '\n';
  if (!runnable) return finish(2);

  auto* first_pic = dynamic_cast<tPIC_14_coreform*>(c.pic_device(1));
  if (o.run.mode == Trun_mode::cycles && !first_pic) {
    err << "benchora-run: --cycles needs a PIC in the circuit\n";
    return finish(2);
  }

  const uint64_t first_tick = tick_count;
  std::vector<uint64_t> first_cycles(size_t(c.device_count) + 1, 0);
  for (int32_t i = 1; i <= c.device_count; ++i)
    if (auto* pic = dynamic_cast<tPIC_14_coreform*>(c.devices[i])) first_cycles[size_t(i)] = pic->cycle_count;
  const bool run_needed = set_run_limits(o.run, run, first_pic);
  if (run_needed) run.sb_startClick();

  bool breakpoint = false;
  for (int32_t i = 1; i <= c.device_count; ++i)
    if (auto* pic = dynamic_cast<tPIC_14_coreform*>(c.devices[i]))
      breakpoint = breakpoint || pic->last_breakpoint_value >= 0;
  std::string reason = stop_reason(o.run, run_needed, run,
                                   first_pic &&
                                       first_pic->cycle_count >= first_cycles[size_t(first_pic->index)] + o.run.count,
                                   breakpoint);

  // A break pattern of the scope, or Loop's post-trigger count, pressed Stop.
  if (reason == "program" && scope_triggered) reason = "scope";
  put_value(out, "devices", std::to_string(c.device_count));
  put_value(out, "ticks", std::to_string(tick_count - first_tick));
  put_value(out, "frequency", std::to_string(simulation_frequency));
  put_value(out, "stop", reason);
  for (int32_t i = 1; i <= c.device_count; ++i) {
    Tdevice& d = *c.devices[i];
    const std::string prefix = "dev" + std::to_string(i) + ".";
    put_value(out, prefix + "type", std::to_string(d.type_number));
    put_value(out, prefix + "name", d.name);
    auto* pic = dynamic_cast<tPIC_14_coreform*>(&d);
    if (pic) put_value(out, prefix + "cycles", std::to_string(pic->cycle_count - first_cycles[size_t(i)]));
    if (pic && o.run.dump_regs) prefixed(out, prefix, [&](std::ostream& s) { print_registers(s, *pic); });
    if (pic && o.run.dump_eeprom) prefixed(out, prefix, [&](std::ostream& s) { print_eeprom(s, *pic); });
    auto* brick = dynamic_cast<tRCX_device*>(&d);
    if (brick && (o.run.dump_rcx || o.run.dump_regs)) print_rcx(out, *brick, prefix);
    if (brick)
      for (const std::string& line : brick->task_errors)
        recorder.messages.push_back("dev" + std::to_string(i) + ": " + line);
    if (o.run.dump_devices) {
      Tvisible_state shown;
      d.visible_state(shown);
      for (const auto& [name, value] : shown) put_value(out, prefix + name, value);
    }
    if (o.run.dump_pins) {
      if (pic) {
        prefixed(out, prefix, [&](std::ostream& s) { print_pins(s, *pic); });
      } else {
        for (const tio_pin& p : d.pins) {
          put_value(out, prefix + "pin" + std::to_string(p.index + 1), std::to_string(p.state));
          put_value(out, prefix + "pin" + std::to_string(p.index + 1) + ".name", p.name);
        }
      }
    }
  }
  if (o.run.dump_scope) {
    put_value(out, "scope.signals", std::to_string(scope.table.count));
    for (int32_t n = 1; n <= scope.table.count; ++n) {
      const std::string prefix = "scope.signal" + std::to_string(n) + ".";
      put_value(out, prefix + "name", scope.table.section_text(n));
      put_value(out, prefix + "samples", std::to_string(scope.recorder.run_samples));
      put_value(out, prefix + "changes", std::to_string(scope.recorder.changes(n - 1)));
      put_value(out, prefix + "last", std::to_string(scope.recorder.newest(n - 1)));
    }
  }
  int status = 0;
  if (!o.save_jss.empty() && !session.save_as(fs::absolute(o.save_jss, ec).lexically_normal().string())) status = 2;
  for (const std::string& m : recorder.messages) put_value(out, "message", m);
  for (const std::string& f : recorder.faults) err << "benchora-run: " << f << '\n';
  // A binding the run could not make shows nothing, as a variable at 0 would.
  for (int32_t i = 1; i <= c.device_count; ++i)
    if (auto* bar = dynamic_cast<Tdevice_byte_LEDbar*>(c.devices[i]))
      for (const Tdropped_binding& d : bar->dropped)
        err << "benchora-run: " << dropped_binding_text(bar->caption(), d) << '\n';
  // The input file is only read: a headless run leaves it as it was.
  return finish(status);
}
