#include "pic14_coreform.h"

#include "base/ini.h"
#include "base/numbers.h"
#include "base/paths.h"
#include "circuit.h"
#include "host.h"
#include "pin_levels.h"
#include "pic_text.h"
#include "pic14_step.h"

#include <stdexcept>

tPIC_14_coreform::tPIC_14_coreform(int32_t index_, int32_t type_number_, int32_t pin_count_, int32_t program_size_,
                                   int32_t eeprom_size_)
    : tPIC_14_core(index_, type_number_, pin_count_, program_size_, eeprom_size_),
      marker_colours(size_t(pin_count), 128) {
  set_crystal(crystal_text);
}

tPIC_14_coreform::~tPIC_14_coreform() { save_hex(); }

void tPIC_14_coreform::set_crystal(const std::string& text) {
  crystal_text = text;
  int64_t crystal = base::str_to_int_def(text, 20000000);
  if (crystal > int64_t(UINT32_MAX)) crystal = 20000000;
  // Any crystal below 4, negative ones too, still gives a clock of 1 Hz.
  instruction_frequency = crystal < 4 ? 1 : uint32_t(crystal / 4);
  clock_frequency = instruction_frequency;
  clock_period = 1.0 / instruction_frequency;
  cycles_per_ms = std::max<uint32_t>(1, (instruction_frequency + 500) / 1000);
}

void tPIC_14_coreform::timing_changed() {
  focus_text += ".";
  clock_frequency = instruction_frequency;
  clock_period = 1.0 / instruction_frequency;
  if (trace_enabled) resize_trace();
  rebuild_connected_masks();
}

void tPIC_14_coreform::rebuild_connected_masks() {
  // Ports of eight pins from pin 0 on; a model with another layout overrides.
  connected_mask.fill(0);
  inputs_read_own_pins_ = inputs_fresh_ = false;
  for (int32_t i = 0; i < pin_count && i < 40; ++i) {
    const tio_pin& pin = pins[size_t(i)];
    if (!pin.connection) continue;
    connected_mask[size_t(i / 8)] |= uint8_t(1 << (i % 8));
    const tio_pin* partner = wired_partner(pin);
    if (pin.connection->owner == this || (partner && partner->owner == this)) inputs_read_own_pins_ = true;
  }
  driven_a = driven_b = UINT32_MAX;
  drive_snapshot.fill(UINT64_MAX);
  rx_quiet = false;
}

bool tPIC_14_coreform::step() { return step_as<tPIC_14_coreform>(); }

void tPIC_14_coreform::cycle_start() {
  if (regs[loc_RCSTA] & 0x80) usart_receive();
  if (has_ssp && (regs[loc_SSPCON] & 0x20)) spi_receive();
  if (own_loop_active && --own_loop_count <= 0) {
    own_loop_active = false;
    own_stop_request = true;
  }
  if (breakpoint_armed) {
    const uint8_t v = regs[size_t(breakpoint_bank * 128 + breakpoint_address)];
    if (v != 0) {
      breakpoint_value = v;
      stop_request = true;
    }
  }
  if (step_request || own_stop_request) {
    own_stop_request = false;
    stop_request = true;
  }
}

void tPIC_14_coreform::timed_event() {
  if (cycle_count >= write_due) {
    start_write_timer(never);
    complete_write();
  }
  if (cycle_count >= watchdog_due) {
    // Restarted before the step: a time-out's reset restarts it from 0.
    restart_watchdog_timer();
    watchdog_tick();
  }
}

void tPIC_14_coreform::clear_watchdog() {
  // The timed events move, and sleep stops the instructions.
  end_quiet_run();
  watchdog_count = 0;
  if (regs[loc_OPTION] & 0x08) prescaler_count = 0;
  // A full watchdog period from here on, whatever the phase of the last step.
  restart_watchdog_timer();
}

void tPIC_14_coreform::enter_sleep() {
  sleeping = true;
  clear_watchdog();
}

void tPIC_14_coreform::watchdog_tick() {
  if (!(configuration_word() & 0x04)) return;
  if (regs[loc_OPTION] & 0x08) {
    if (--prescaler_count <= 0) {
      prescaler_count = prescaler_rate;
      ++watchdog_count;
    }
  } else {
    ++watchdog_count;
  }
  if (watchdog_count < 8) return;
  regs[loc_STATUS] &= uint8_t(~0x10);
  watchdog_count = 0;
  if (sleeping) sleeping = false;
  else reset(true);
}

void tPIC_14_coreform::complete_write() {
  unlock_state = 0;
  program_changed = true;
}

void tPIC_14_coreform::eecon1_unlock(uint8_t value, bool flash) {
  switch (unlock_state) {
    case 0:
      if ((value & 0x04) && !(value & 0x02)) unlock_state = 1;
      break;
    case 1:
    case 2:
      unlock_state = 0;
      start_write_timer(never);
      break;
    case 3:
      if ((value & 0x06) == 0x06) {
        unlock_state = 4;
        start_write_timer(cycle_count + uint64_t(write_time_ms) * cycles_per_ms);
        if (flash) flash_stall = true;
      }
      break;
    default: break;
  }
}

void tPIC_14_coreform::eecon2_unlock(uint8_t value) {
  switch (unlock_state) {
    case 0:
      // WREN may still be set from the last write: 55h starts the sequence.
      if (value == 0x55) unlock_state = 2;
      break;
    case 1:
      if (value == 0x55) unlock_state = 2;
      break;
    case 2:
      if (value == 0xAA) unlock_state = 3;
      break;
    case 4:
      // The write already started completes; abandoning it would leave WR
      // set for good and hang every program that polls it.
      break;
    default:
      unlock_state = 0;
      start_write_timer(never);
      break;
  }
}

void tPIC_14_coreform::set_marker_colour(int32_t pin, int32_t colour) {
  if (pin < 0 || pin >= pin_count) return;
  marker_colours[size_t(pin)] = colour;
  pic_window->marker_colour(pin, colour);
}

void tPIC_14_coreform::reset(bool watchdog) {
  pic_window->reset_started(watchdog);
  if (!watchdog) {
    // A watchdog reset keeps the memories, including what the program wrote.
    std::fill(eeprom.begin(), eeprom.end(), uint8_t(0xFF));
    reload_program();
    rebuild_watch_menu();
    auto it = program_variables.find("breakpoint_");
    breakpoint_armed = it != program_variables.end() && it->second >= 0;
    if (breakpoint_armed) {
      breakpoint_bank = it->second / 128;
      breakpoint_address = it->second % 128;
    }
    breakpoint_value = -1;
    program_changed = false;
  }
  regs.fill(0);
  regs[loc_STATUS] = 0x1F;
  regs[loc_OPTION] = 0xFF;
  regs[loc_TRISA] = regs[loc_TRISB] = regs[loc_TRISC] = regs[loc_TRISD] = 0xFF;
  regs[loc_TRISE] = 0x07;
  regs[loc_PCON] = 0x08;
  regs[loc_PR2] = 0xFF;
  regs[loc_TXSTA] = 0x02;
  W = 0;
  Z = C = DC = false;
  stack_depth = 0;
  pc = 0;
  current_bank = 0;
  in_interrupt = interrupt_pending = sleeping = second_cycle = false;
  // A stall left behind would hold the chip for good: its countdown is gone.
  flash_stall = false;
  unlock_state = 0;
  tx_bit_count = 0;
  tx_buffer_full = false;
  tx_steady = rx_quiet = false;
  // The prescaler keeps its count over a reset; the cycle numbers restart.
  tmr1_catch_up();
  cycle_count = 0;
  write_due = never;
  restart_watchdog_timer();
  rebuild_connected_masks();
  if (watchdog) regs[loc_STATUS] &= uint8_t(~0x10);
  // The pins show their reset level at once: a partner sampling them
  // before the first cycle's drive would see a low glitch otherwise.
  clock_fired = true;
  execute2();
  pic_window->reset_finished();
  window->changed();
}

void tPIC_14_coreform::save_hex() {
  if (!program_changed) return;
  const std::string file = pic_window->choose_save_file(base::folder_of(hex_file), base::file_name_of(hex_file));
  if (file.empty() || !file_name_fits_parameters(file)) return;
  hex_file = file;
  try {
    base::write_file_atomic(file, hex_text());
  } catch (const std::exception& e) {
    host().show_message(std::string("Cannot write ") + file + ": " + e.what());
  }
}

void tPIC_14_coreform::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(window_width));
  list.push_back(std::to_string(window_height));
  list.push_back(relative_path(hex_file));
  list.push_back(std::to_string(uint64_t(instruction_frequency) * 4));
  for (const std::string& n : watch_names) list.push_back(n);
  list.push_back(std::to_string(watch_name_width));
}

void tPIC_14_coreform::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  auto item = [&list](size_t i) { return i < list.size() ? list[i] : std::string(); };
  window_width = base::str_to_int32_def(item(2), window_width);
  window_height = base::str_to_int32_def(item(3), window_height);
  hex_file = absolute_path(item(4));
  if (list.size() > 5) set_crystal(item(5));
  for (size_t i = 0; i < watch_names.size(); ++i) watch_names[i] = item(6 + i);
  watch_name_width = base::str_to_int32_def(item(14), watch_name_width);
  reset();
}

void tPIC_14_coreform::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if (source_device == -2 || pin < 0 || pin >= pin_count) return;
  tio_pin* source = nullptr;
  if (source_device >= 0) {
    Tdevice* d = circuit().device(source_device);
    if (d && source_pin >= 0 && source_pin < d->pin_count) source = &d->pins[size_t(source_pin)];
  }
  pins[size_t(pin)].connection = source;
  rebuild_connected_masks();
  window->changed();
}

void tPIC_14_coreform::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  window->changed();
}

void tPIC_14_coreform::stopped() {
  if (breakpoint_value >= 0) focus_text = std::to_string(breakpoint_value);
  else focus_text += ".";
  last_breakpoint_value = breakpoint_value;
  breakpoint_value = -1;
  pic_window->show_code_location(pc);
  window->changed();
}

void tPIC_14_coreform::show_location(int32_t kind, int32_t, int32_t position) {
  // The position is the recorded program counter; the number only names the signal.
  if (kind == signal_pc) pic_window->show_code_location(position);
}

void tPIC_14_coreform::rebuild_watch_menu() {
  read_variable_map(program_variables);
  build_register_list(register_names);
  scope_names_changed = true;
}

void tPIC_14_coreform::build_register_list(std::map<std::string, int32_t>& list) {
  list.clear();
  for (int32_t a = 0; a < 128; ++a)
    for (int32_t b = 0; b < 4; ++b) {
      const std::string n = register_name(a, b);
      if (!n.empty()) list.emplace(lower_text(n), b * 128 + a);
    }
}

int32_t tPIC_14_coreform::resolve_name(const std::string& name, bool* bits) const {
  std::string n = lower_text(trim_text(name));
  const bool b = !n.empty() && n[0] == '-';
  if (b) n.erase(0, 1);
  if (bits) *bits = b;
  if (n.empty()) return -1;
  if (auto v = base::parse_integer(n)) return *v >= 0 && *v < 512 ? int32_t(*v) : -1;
  for (const auto* list : {&program_variables, &register_names}) {
    auto it = list->find(n);
    if (it != list->end() && it->second >= 0) return it->second;
  }
  return -1;
}

std::string tPIC_14_coreform::watch_value(int32_t row) {
  if (row < 0 || row >= int32_t(watch_names.size())) return {};
  bool bits = false;
  const int32_t n = resolve_name(watch_names[size_t(row)], &bits);
  if (n < 0) return {};
  const uint8_t v = peek_register(n / 128, n % 128);
  if (!bits) return hex_digits(v, 2);
  std::string s;
  for (int i = 7; i >= 0; --i) {
    s += char('0' + ((v >> i) & 1));
    if (i == 4) s += "  ";
  }
  return s;
}

std::string tPIC_14_coreform::register_list_line(int32_t address) {
  std::string line = hex_digits(uint32_t(address & 0x7F), 2) + ":";
  for (int32_t bank = 0; bank < 4; ++bank) {
    const uint8_t v = peek_register(bank, address & 0x7F);
    line += "\t";
    if (!not_available) line += hex_digits(v, 2);
  }
  not_available = shared = false;
  return line;
}

std::string tPIC_14_coreform::eeprom_list_line(int32_t i) const {
  std::string line = hex_digits(uint32_t(i / 2), 2) + ":";
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t p = 8 * i + k;
    line += "\t";
    if (p >= 0 && p < eeprom_size) line += hex_digits(eeprom[size_t(p)], 2);
  }
  return line;
}

void tPIC_14_coreform::resize_trace() {
  const size_t capacity = size_t(posttrigger_count > 1 ? posttrigger_count : 1);
  if (trace_ring.size() != capacity) {
    trace_ring.assign(capacity, Ttrace_entry{});
    clear_trace();
  }
}

void tPIC_14_coreform::set_trace(bool on) {
  trace_enabled = on;
  trace_columns.clear();
  trace_column_names.clear();
  for (const std::string& name : watch_names) {
    const int32_t n = resolve_name(name);
    if (n < 0) continue;
    trace_columns.push_back(n);
    const std::string t = lower_text(trim_text(name));
    trace_column_names.push_back(base::parse_integer(t) ? "[" + hex_digits(uint32_t(n), 3) + "]" : t);
  }
  trace_ring.clear();
  resize_trace();
  clear_trace();
}

void tPIC_14_coreform::trace_line() {
  const size_t capacity = trace_ring.size();
  if (capacity == 0) return;
  Ttrace_entry& e = trace_ring[(trace_start + trace_size) % capacity];
  if (trace_size == capacity) trace_start = (trace_start + 1) % capacity;
  else ++trace_size;
  e.address = current_address;
  const Tdecoded& d = decoded[current_address];
  e.operand_value = d.cls == 23 ? peek_register(current_bank, d.f) : 0;
  for (size_t i = 0; i < trace_columns.size() && i < e.values.size(); ++i)
    e.values[i] = peek_register(trace_columns[i] / 128, trace_columns[i] % 128);
  e.depth = uint8_t(stack_depth);
  e.stack = stack;
}

std::string tPIC_14_coreform::trace_header() const {
  std::string h = "PC\tInstruct\tOperand\t";
  for (const std::string& n : trace_column_names) h += n + "\t";
  return h + "Stack";
}

std::vector<std::string> tPIC_14_coreform::trace_lines() {
  std::vector<std::string> lines{trace_header()};
  const size_t capacity = trace_ring.size();
  for (size_t k = 0; k < trace_size; ++k) {
    const Ttrace_entry& e = trace_ring[(trace_start + k) % capacity];
    std::string s = disassemble_at(e.address, &e.operand_value);
    for (size_t i = 0; i < trace_columns.size() && i < e.values.size(); ++i) s += "\t" + hex_digits(e.values[i], 2);
    s += "\t" + hex_digits(e.depth, 2);
    for (int32_t level = 1; level <= e.depth; ++level) s += "\t" + hex_digits(e.stack[size_t((level + 7) & 7)], 4);
    lines.push_back(std::move(s));
  }
  return lines;
}

void tPIC_14_coreform::set_pin_defs(const Tpic_pin_def* defs, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    pins[size_t(i)].name = defs[i].name;
    pins[size_t(i)].kind = defs[i].kind;
  }
}
