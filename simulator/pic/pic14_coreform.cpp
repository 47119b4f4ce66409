#include "pic14_coreform.h"

#include "pin_log.h"

#include "base/ini.h"
#include "base/numbers.h"
#include "base/paths.h"
#include "circuit.h"
#include "host.h"
#include "pic14_step.h"
#include "pic_crystal.h"
#include "pin_levels.h"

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
  const Tcrystal crystal = read_crystal(text);
  if (!crystal.problem.empty()) host().show_message(crystal_message(caption(), circuit_file, text, crystal));
  // A crystal below 4 Hz still gives a clock of 1 Hz.
  instruction_frequency = std::max<uint32_t>(1, crystal.hz / 4);
  clock_frequency = instruction_frequency;
  clock_period = 1.0 / instruction_frequency;
  cycles_per_ms = std::max<uint32_t>(1, (instruction_frequency + 500) / 1000);
  watchdog.set_instruction_frequency(instruction_frequency);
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
    // A wired pair's far end is the input itself: while it is an input its
    // drive holds it released, unless a serial module drives it.
    const tio_pin* partner = wired_partner(pin);
    const bool serial = i == usart.rx_pin || i == usart.tx_pin || (has_ssp && (i == spi.sck_pin || i == spi.sdo_pin));
    if (partner == &pin && !serial) partner = nullptr;
    if (pin.connection->owner == this || (partner && partner->owner == this)) inputs_read_own_pins_ = true;
  }
  driven_a = driven_b = UINT32_MAX;
  drive_snapshot.fill(UINT64_MAX);
  usart.update_polling();
}

bool tPIC_14_coreform::step() { return step_as<tPIC_14_coreform>(); }

void tPIC_14_coreform::cycle_start() {
  serial_receive();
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

void tPIC_14_coreform::fetch_events() {
  // Each owner moves its own entry; a watchdog reset moves them all.
  const uint64_t now = cycle_count;
  if (events.at(Tevent::tmr0) <= now) timer0.overflow_due();
  if (events.at(Tevent::tmr1) <= now) timer1.overflow_due();
  if (events.at(Tevent::tmr2) <= now) timer2.match_due();
  if (events.at(Tevent::edges) <= now) {
    events.clear(Tevent::edges);
    const uint8_t edges = std::exchange(pending_edges, 0);
    if (edges & 1) timer0.count_edge();
    if (edges & 2) timer1.count_edge();
  }
  if (events.at(Tevent::write) <= now) memory_write.write_due();
  if (events.at(Tevent::usart_receive) <= now) usart.receive_due();
  if (events.at(Tevent::watchdog) <= now) watchdog_tick();
}

void tPIC_14_coreform::drive_events() {
  const uint64_t now = cycle_count;
  if (events.at(Tevent::usart_transmit) <= now) usart.transmit_due();
  if (events.at(Tevent::spi) <= now) spi.transmit_due();
}

void tPIC_14_coreform::count_edges_next_cycle(uint8_t edges) {
  pending_edges |= edges;
  events.set(Tevent::edges, cycle_count + 1);
}

void tPIC_14_coreform::watchdog_tick() { watchdog.time_out(); }

void tPIC_14_coreform::clear_watchdog() {
  // The watchdog's event moves.
  end_quiet_run();
  watchdog.clear();
  regs[loc_STATUS] |= 0x18;  // TO and PD set
}

void tPIC_14_coreform::enter_sleep() {
  end_quiet_run();
  // A source that already asks makes SLEEP a NOP: nothing is cleared.
  if (wake_requested()) return;
  watchdog.clear();
  regs[loc_STATUS] = uint8_t((regs[loc_STATUS] | 0x10) & ~0x08);  // TO set, PD clear
  sleeping = true;
  timer0.sleep(true);
  timer1.sleep(true);
  timer2.sleep(true);
}

void tPIC_14_coreform::wake_up(bool by_watchdog) {
  sleeping = false;
  waking = true;
  if (by_watchdog) regs[loc_STATUS] &= uint8_t(~0x18);  // TO and PD clear
  timer0.sleep(false);
  timer1.sleep(false);
  timer2.sleep(false);
}

void tPIC_14_coreform::set_marker_colour(int32_t pin, int32_t colour) {
  if (pin < 0 || pin >= pin_count) return;
  marker_colours[size_t(pin)] = colour;
  pic_window->marker_colour(pin, colour);
}

void tPIC_14_coreform::reset(Treset cause) {
  const bool power_on = cause == Treset::power_on;
  pic_window->reset_started(cause == Treset::watchdog);
  end_quiet_run();
  if (power_on) {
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
    // The RAM and W start at 0 where the chip leaves them unknown.
    regs.fill(0);
    W = 0;
    Z = C = DC = false;
  }
  // The special function registers by the data sheet's columns; TO and PD
  // tell the cause.
  registers.apply_reset(regs, power_on);
  uint8_t& status = regs[loc_STATUS];
  if (cause == Treset::watchdog) status = uint8_t((status & ~0x18) | 0x08);
  current_bank = 0;
  stack_depth = 0;
  pc = 0;
  interrupt_pending = sleeping = waking = second_cycle = false;
  events.clear_all();
  memory_write.reset();
  timer0.reset(power_on);
  watchdog.reset();
  timer1.reset(power_on);
  timer2.reset();
  usart.reset();
  if (has_ssp) spi.reset();
  rebuild_connected_masks();
  // The images start as the pins are: the first sample sees no edge that
  // no pin made.
  const uint8_t intcon = regs[loc_INTCON];
  sample_inputs();
  regs[loc_INTCON] = intcon;
  pending_edges = 0;
  events.clear(Tevent::edges);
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
  list.push_back(crystal_item(crystal_text, instruction_frequency));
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

void tPIC_14_coreform::set_pin_defs(const Tpic_pin_def* defs, int32_t count) {
  open_drain_mask.fill(0);
  for (int32_t i = 0; i < count; ++i) {
    pins[size_t(i)].name = defs[i].name;
    pins[size_t(i)].kind = defs[i].kind;
    if (defs[i].open_drain && i < 40) open_drain_mask[size_t(i / 8)] |= uint8_t(1 << (i % 8));
  }
}

namespace {

// Writes that leave the pins and the samples alone but may move the timers'
// and the transmitter's events.
bool moves_events(Tsfr kind) {
  switch (kind) {
    case Tsfr::tmr0:
    case Tsfr::option:
    case Tsfr::intcon:
    case Tsfr::pir:
    case Tsfr::pie:
    case Tsfr::tmr1l:
    case Tsfr::tmr1h:
    case Tsfr::t1con:
    case Tsfr::tmr2:
    case Tsfr::t2con:
    case Tsfr::pr2:
    case Tsfr::spbrg:
    case Tsfr::txreg: return true;
    default: return false;
  }
}

}  // namespace

void tPIC_14_coreform::quiet_access(bool write, int32_t bank, int32_t address) {
  // PCL, PCLATH, PCON, a missing register, INDF through itself, a STATUS
  // write and a timer's read change nothing the run depends on: a timer
  // computes its count when it is read.
  const Tslot& slot = registers.slot(uint32_t(bank * 128 + address));
  const Tsfr kind = slot.kind;
  if (kind == Tsfr::pcl || kind == Tsfr::pclath || kind == Tsfr::pcon || kind == Tsfr::missing || kind == Tsfr::indf ||
      (write && kind == Tsfr::status))
    return;
  if (!write && (kind == Tsfr::tmr0 || kind == Tsfr::tmr1l || kind == Tsfr::tmr1h || kind == Tsfr::tmr2)) return;
  if (write && quiet_ports_stale_) {
    quiet_regs_before_ = regs;
    quiet_write_at_ = cycle_count;
  }
  // The run looks the events up again after the cycle.
  if (write && moves_events(kind)) {
    quiet_marks.timing = true;
    plain_due |= due_memory;
    return;
  }
  // This cycle's fetch sampled: the images as a sample leaves them.
  if (quiet_sampled_at_ != cycle_count) {
    quiet_sampled_at_ = cycle_count;
    sample_inputs_watched();
  }
  // Anything else ends the run.
  end_quiet_run();
}

uint8_t tPIC_14_coreform::quiet_port_read(uint16_t location) {
  // The images are the last sample's, up to date in a lone run. A group
  // member's inputs from other members that it reads only when it looks
  // are read now.
  const Tslot& slot = registers.slot(location);
  const uint64_t looked = group_reads & ~group_edges;
  if (input_view && ((looked >> (8 * slot.arg)) & 0xFF) && quiet_sampled_at_ != cycle_count) {
    quiet_sampled_at_ = cycle_count;
    // Where the view says the images stand, no sample.
    if (view_inputs(cycle_count) || !wired_images_hold()) sample_inputs_watched();
  }
  not_available = shared = false;
  return uint8_t(port_image[slot.arg] & slot.mask);
}

void tPIC_14_coreform::quiet_port_write(uint16_t location, uint8_t value) {
  // The next fetch samples, and the ports are driven at the end of the
  // cycle where their pins are looked at during the run (in a group, the
  // port's pins that another member's log takes).
  uint8_t& latch = regs[location];
  const Tslot& slot = registers.slot(location);
  latched_since_view_ = true;
  const bool exact = quiet_exact_pins_ || (pin_log && ((pin_log->watched >> (8 * slot.arg)) & 0xFF));
  quiet_resample_ = true;
  quiet_marks.drive_due = exact;
  if (exact) plain_due |= due_memory;
  if (quiet_latched_) plain_due |= due_latches;
  // Else the run's last drive drives it. What the latch held before, for
  // a run that ends before the drive outside it would have come.
  if (!exact) quiet_ports_stale_ = true;
  quiet_latch_written_at_ = cycle_count;
  quiet_latch_ = {location, latch};
  const uint8_t open_drain = open_drain_mask[size_t(slot.arg)];
  // A wired open-drain pin reads its net while its latch is 1; in a group,
  // which pins the chip reads changes with it.
  if (open_drain & connected_mask[size_t(slot.arg)]) end_quiet_run();
  const auto now = uint8_t(value & slot.mask);
  const bool reads_move = (now ^ latch) & open_drain;
  latch = now;
  if (reads_move) reads_written();
}

void tPIC_14_coreform::log_pin_change() { pin_log->change(*this, run_tick0_ + cycle_count); }

uint64_t tPIC_14_coreform::port_inputs() const {
  uint64_t m = 0;
  for (size_t k = 0; k < connected_mask.size(); ++k)
    m |= uint64_t(connected_mask[k] & pin_read_bits(k, regs[size_t(loc_TRISA) + k], regs[size_t(loc_PORTA) + k]))
         << (8 * k);
  return m;
}

uint64_t tPIC_14_coreform::serial_pins() const {
  uint64_t m = 0;
  auto add = [&](int32_t pin) {
    if (pin >= 0) m |= uint64_t(1) << pin;
  };
  if (regs[loc_RCSTA] & 0x80) {
    add(usart.rx_pin);
    if (regs[loc_TXSTA] & 0x10) add(usart.tx_pin);  // a synchronous slave's clock
  }
  if (has_ssp && (regs[loc_SSPCON] & 0x20)) add(spi.sdi_pin);
  return m;
}

uint64_t tPIC_14_coreform::pins_edged() const {
  uint64_t edges = uint64_t(0xF1) << 8;
  if (regs[loc_OPTION] & 0x20) edges |= 0x10;  // T0CS: RA4 clocks TMR0
  if (regs[loc_T1CON] & 0x02)                  // TMR1CS
    edges |= uint64_t(timer1.t1cki_bit | timer1.t1osi_bit) << (8 * timer1.clock_port);
  return (port_inputs() & edges) | serial_pins();
}

void tPIC_14_coreform::reads_maybe_changed() {
  const uint64_t reads = pins_read() & group_linked;
  if (reads == group_reads && (pins_edged() & reads) == group_edges) return;
  reads_changed = stop_request = true;
  end_quiet_run();
}
