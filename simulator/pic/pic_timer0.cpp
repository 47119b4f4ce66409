// TMR0, its prescaler and the watchdog that may own the prescaler instead.
#include "pic14_coreform.h"

namespace {
constexpr uint8_t t0cs = 0x20, t0se = 0x10, psa = 0x08, t0if = 0x04;
}  // namespace

bool Tpic_timer0::owns_prescaler() const { return !(chip_.regs[loc_OPTION] & psa); }

bool Tpic_timer0::internal_clock() const { return !(chip_.regs[loc_OPTION] & t0cs); }

uint32_t Tpic_timer0::rate() const { return owns_prescaler() ? 2u << (chip_.regs[loc_OPTION] & 7) : 1u; }

void Tpic_timer0::catch_up(uint64_t cycle) {
  if (cycle <= ref_) return;
  if (running_) {
    const uint64_t steps = cycle - ref_;
    value_ = uint8_t(value_ + (owns_prescaler() ? prescaler.step(steps, rate()) : steps));
  }
  ref_ = cycle;
}

uint8_t Tpic_timer0::read() const {
  const uint64_t now = chip_.cycle_count;
  if (!running_ || now <= ref_) return value_;
  const uint64_t steps = now - ref_;
  if (!owns_prescaler()) return uint8_t(value_ + steps);
  Tprescaler p = prescaler;
  return uint8_t(value_ + p.step(steps, rate()));
}

void Tpic_timer0::schedule() {
  if (!running_) {
    chip_.events.clear(Tevent::tmr0);
    return;
  }
  const uint64_t counts = 256u - value_;
  chip_.events.set(Tevent::tmr0, ref_ + (owns_prescaler() ? prescaler.steps_to(counts, rate()) : counts));
}

void Tpic_timer0::write(uint8_t value) {
  const uint64_t now = chip_.cycle_count;
  catch_up(now);
  value_ = value;
  if (owns_prescaler()) prescaler.count = 0;
  // The next two cycles do not count (the synchronisation after a write),
  // nor, the way the count is kept here, the write's own.
  ref_ = now + 3;
  schedule();
}

void Tpic_timer0::sync() { catch_up(chip_.cycle_count); }

void Tpic_timer0::option_written() {
  running_ = internal_clock() && !chip_.sleeping;
  schedule();
}

void Tpic_timer0::overflow_due() {
  catch_up(chip_.cycle_count);
  chip_.regs[loc_INTCON] |= t0if;
  schedule();
}

bool Tpic_timer0::counts_edge(bool was, bool now) const {
  if (internal_clock() || chip_.sleeping || was == now) return false;
  return (chip_.regs[loc_OPTION] & t0se) ? was : now;
}

void Tpic_timer0::count_edge() {
  // An edge during the hold after a write is lost, as a cycle's count is.
  if (chip_.cycle_count <= ref_) return;
  if (owns_prescaler() && !prescaler.step(1, rate())) return;
  if (++value_ == 0) chip_.regs[loc_INTCON] |= t0if;
}

void Tpic_timer0::sleep(bool asleep) {
  const uint64_t now = chip_.cycle_count;
  catch_up(now);
  ref_ = std::max(ref_, now);
  running_ = internal_clock() && !asleep;
  schedule();
}

void Tpic_timer0::reset(bool power_on) {
  if (power_on) value_ = 0;
  prescaler.count = 0;
  ref_ = chip_.cycle_count;
  running_ = internal_clock() && !chip_.sleeping;
  schedule();
}

void Tpic_watchdog::set_instruction_frequency(uint32_t frequency) {
  catch_up(chip_.cycle_count);
  period = std::max<uint64_t>(1, (uint64_t(frequency) * period_ms + 500) / 1000);
  schedule();
}

bool Tpic_watchdog::enabled() const { return chip_.configuration_word() & 0x04; }

void Tpic_watchdog::catch_up(uint64_t cycle) {
  if (cycle <= ref_) return;
  const uint64_t periods = (cycle - ref_) / period;
  // Time-outs come as events: the prescaler passes none on here.
  if (!chip_.timer0.owns_prescaler()) chip_.timer0.prescaler.step(periods, 256);
  ref_ += periods * period;
}

void Tpic_watchdog::schedule() {
  if (!enabled()) {
    chip_.events.clear(Tevent::watchdog);
    return;
  }
  uint64_t periods = 1;
  if (!chip_.timer0.owns_prescaler()) periods = chip_.timer0.prescaler.steps_to(1, 1u << (chip_.regs[loc_OPTION] & 7));
  chip_.events.set(Tevent::watchdog, ref_ + periods * period);
}

void Tpic_watchdog::clear() {
  ref_ = chip_.cycle_count;
  if (!chip_.timer0.owns_prescaler()) chip_.timer0.prescaler.count = 0;
  schedule();
}

void Tpic_watchdog::time_out() {
  clear();
  if (chip_.sleeping) chip_.wake_up(true);
  else chip_.reset(Treset::watchdog);
}

void Tpic_watchdog::sync() { catch_up(chip_.cycle_count); }

void Tpic_watchdog::option_written() { schedule(); }

void Tpic_watchdog::reset() {
  ref_ = chip_.cycle_count;
  schedule();
}
