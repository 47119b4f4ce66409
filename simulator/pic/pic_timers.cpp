// TMR0, TMR1 and TMR2, stepped once per instruction cycle, and their
// register hooks. The steps touch the register file directly, so a count
// does not clear the prescaler the way a program write of TMR0 does.
#include "pic14_coreform.h"

void tPIC_14_coreform::option_written(uint8_t value) { prescaler_rate = 2 << (value & 7); }

void tPIC_14_coreform::tmr0_written() { prescaler_count = prescaler_rate; }

void tPIC_14_coreform::tmr1_write_low(uint8_t value) { tmr1_value = uint16_t((tmr1_value & 0xFF00) | value); }

void tPIC_14_coreform::tmr1_write_high(uint8_t value) { tmr1_value = uint16_t((tmr1_value & 0x00FF) | (value << 8)); }

void tPIC_14_coreform::t1con_written(uint8_t value) {
  // The steps of a stopped timer so far count at the old rate.
  tmr1_catch_up();
  tmr1_rate = 1 << ((value >> 4) & 3);
}

uint64_t tPIC_14_coreform::prescale(int32_t& count, int32_t rate, uint64_t steps) {
  if (steps == 0) return 0;
  // The first reload comes at step max(count, 1).
  if (int64_t(count) > int64_t(steps)) {
    count = int32_t(count - int64_t(steps));
    return 0;
  }
  const uint64_t after = steps - uint64_t(count < 1 ? 1 : count);
  count = rate <= 1 ? rate : int32_t(rate - int64_t(after % uint64_t(rate)));
  return 1 + after / uint64_t(std::max(rate, 1));
}

void tPIC_14_coreform::tmr1_catch_up(uint64_t end) {
  const uint64_t steps = end > tmr1_paused_at ? end - tmr1_paused_at : 0;
  tmr1_paused_at = never;
  prescale(tmr1_prescaler_count, tmr1_rate, steps);
}

void tPIC_14_coreform::quiet_timers(uint64_t from, uint64_t to) {
  if (to <= from) return;
  const uint64_t cycles = to - from;
  // Settled inputs bring no edge: TMR0 on RA4 and TMR1 on its pins stand.
  const uint8_t option = regs[loc_OPTION];
  if (!(option & 0x20)) {
    const uint64_t counts = (option & 0x08) ? cycles : prescale(prescaler_count, prescaler_rate, cycles);
    const uint64_t value = regs[loc_TMR0] + counts;
    if (value > 0xFF) regs[loc_INTCON] |= 0x04;
    regs[loc_TMR0] = uint8_t(value);
  }
  const uint8_t t1con = regs[loc_T1CON];
  if (!(t1con & 0x03)) {
    if (tmr1_paused_at == never) tmr1_paused_at = from + 1;
  } else if ((t1con & 0x03) == 0x01) {
    const uint64_t value = tmr1_value + prescale(tmr1_prescaler_count, tmr1_rate, cycles);
    if (value > 0xFFFF) regs[loc_PIR1] |= 0x01;
    tmr1_value = uint16_t(value);
  }
  if (regs[loc_T2CON] & 0x04) tmr2_steps(prescale(tmr2_prescaler_count, tmr2_rate, cycles));
}

uint64_t tPIC_14_coreform::tmr2_steps_to_match() const {
  // TMR2 counts up to PR2 and starts again at 0; from above PR2 it first
  // wraps at 256.
  const uint32_t t = regs[loc_TMR2], pr2 = regs[loc_PR2];
  if (t < pr2) return pr2 - t;
  if (t == pr2) return pr2 + 1;
  return 256 - t + pr2;
}

void tPIC_14_coreform::tmr2_steps(uint64_t steps) {
  if (steps == 0) return;
  const uint64_t first = tmr2_steps_to_match();
  uint8_t& tmr2 = regs[loc_TMR2];
  const uint32_t pr2 = regs[loc_PR2];
  if (steps < first) {
    tmr2 = tmr2 == pr2 ? uint8_t(steps - 1) : uint8_t(tmr2 + steps);
    return;
  }
  const uint64_t period = pr2 + 1, after = steps - first;
  tmr2 = after % period == 0 ? uint8_t(pr2) : uint8_t(after % period - 1);
  // Every match steps the postscaler.
  if (prescale(tmr2_postscaler_count, tmr2_postscale, 1 + after / period) > 0) regs[loc_PIR1] |= 0x02;
}

uint64_t tPIC_14_coreform::quiet_next_event() const {
  // The timers are up to date at quiet_timers_at_, the transmitter's
  // countdown at quiet_drives_at_.
  uint64_t event = never;
  const uint8_t option = regs[loc_OPTION];
  if (!(option & 0x20)) {
    const uint64_t counts = 0x100 - regs[loc_TMR0];
    event = quiet_timers_at_ + ((option & 0x08) ? counts : prescale_step(prescaler_count, prescaler_rate, counts));
  }
  if ((regs[loc_T1CON] & 0x03) == 0x01)
    event = std::min(event, quiet_timers_at_ + prescale_step(tmr1_prescaler_count, tmr1_rate, 0x10000 - tmr1_value));
  if (regs[loc_T2CON] & 0x04) {
    // The match that raises TMR2IF.
    const uint64_t steps = tmr2_steps_to_match() +
                           uint64_t(std::max(tmr2_postscaler_count, 1) - 1) * (regs[loc_PR2] + 1u);
    event = std::min(event, quiet_timers_at_ + prescale_step(tmr2_prescaler_count, tmr2_rate, steps));
  }
  // The drive whose countdown finds 1 or less steps.
  if ((regs[loc_RCSTA] & 0x80) && tx_bit_count > 0)
    event = std::min(event, quiet_drives_at_ + uint64_t(std::max(tx_bit_timer, 1)));
  return event;
}

void tPIC_14_coreform::quiet_catch_up() {
  quiet_timers(quiet_timers_at_, cycle_count);
  quiet_timers_at_ = cycle_count;
  // This cycle's drive is still to come.
  if (cycle_count > quiet_drives_at_ + 1) {
    quiet_countdown(cycle_count - 1 - quiet_drives_at_);
    quiet_drives_at_ = cycle_count - 1;
  }
}

void tPIC_14_coreform::quiet_access(bool write, int32_t bank, int32_t address) {
  // PCL, and a STATUS write, change nothing the run depends on.
  if (address == 0x02 || (write && address == 0x03)) return;
  const bool latch = (bank == 0 && address >= 0x05 && address <= 0x09) || (bank == 2 && address == 0x06);
  if (latch && write) {
    // The next fetch samples, and the ports are driven at the end of the
    // cycle where their pins are looked at during the run.
    quiet_resample_ = true;
    quiet_drive_due_ = quiet_exact_pins_;
    plain_due.memory |= quiet_exact_pins_;
    if (quiet_latched_) plain_due.latches = true;
    if (!quiet_exact_pins_) {
      // The run's last drive drives it; what the latch held before, for a
      // run that ends before the drive outside it would have come.
      quiet_ports_stale_ = true;
      quiet_latch_written_at_ = cycle_count;
      quiet_latch_ = {uint16_t(address), regs[size_t(address)]};
    }
    return;
  }
  if (!write && ((!(bank & 1) && address == 0x01) || (bank == 0 && address >= 0x0E && address <= 0x11))) {
    quiet_catch_up();  // TMR0, TMR1, T1CON, TMR2
    return;
  }
  if (write && quiet_ports_stale_) {
    quiet_regs_before_ = regs;
    quiet_write_at_ = cycle_count;
  }
  quiet_catch_up();
  // This cycle's fetch sampled: the USART's image bits as a sample leaves them.
  if (quiet_sampled_at_ != cycle_count) {
    quiet_sampled_at_ = cycle_count;
    sample_inputs_watched();
  }
  // The port images are up to date; anything else ends the run.
  if (!latch) end_quiet_run();
}

void tPIC_14_coreform::t2con_written(uint8_t value) {
  static constexpr int32_t rates[4] = {1, 4, 16, 16};
  tmr2_rate = rates[value & 3];
  tmr2_postscale = ((value >> 3) & 0x0F) + 1;
  tmr2_written();
}

void tPIC_14_coreform::tmr2_written() {
  // A T2CON or TMR2 write clears the prescaler and postscaler counts.
  tmr2_prescaler_count = tmr2_rate;
  tmr2_postscaler_count = tmr2_postscale;
}

bool tPIC_14_coreform::tmr1_external_edge(uint8_t t1con) const {
  if (t1con & 0x08) return has_port_c ? rc1_changed && (port_image[2] & 0x02) : rb7_changed && (port_image[1] & 0x80);
  return has_port_c ? rc0_changed && (port_image[2] & 0x01) : rb6_changed && (port_image[1] & 0x40);
}

void tPIC_14_coreform::tmr2_tick() {
  // TMR2 against PR2, with prescaler and postscaler.
  if (--tmr2_prescaler_count > 0) return;
  tmr2_prescaler_count = tmr2_rate;
  uint8_t& tmr2 = regs[loc_TMR2];
  const uint8_t pr2 = regs[loc_PR2];
  tmr2 = tmr2 == pr2 ? 0 : uint8_t(tmr2 + 1);
  if (tmr2 == pr2 && --tmr2_postscaler_count <= 0) {
    regs[loc_PIR1] |= 0x02;
    tmr2_postscaler_count = tmr2_postscale;
  }
}
