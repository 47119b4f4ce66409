// TMR2: the instruction clock through a prescaler of 1, 4 or 16 counts
// TMR2 up to PR2, the next count resets it to 0, and every such reset
// steps the postscaler, whose count of 1 to 16 raises TMR2IF.
#include "pic14_coreform.h"

namespace {
constexpr uint8_t tmr2on = 0x04, tmr2if = 0x02;
}  // namespace

bool Tpic_timer2::running() const { return (chip_.regs[loc_T2CON] & tmr2on) && !asleep_; }

uint32_t Tpic_timer2::rate() const {
  static constexpr uint32_t rates[4] = {1, 4, 16, 16};
  return rates[chip_.regs[loc_T2CON] & 3];
}

uint32_t Tpic_timer2::postscale() const { return ((chip_.regs[loc_T2CON] >> 3) & 0x0F) + 1u; }

uint64_t Tpic_timer2::increments_to_reset() const {
  // From above PR2 the count first runs on to 0xFF and wraps to 0.
  return value_ <= pr2_ ? uint64_t(pr2_ - value_) + 1 : 256u - value_ + pr2_ + 1u;
}

void Tpic_timer2::advance(uint64_t increments, uint8_t& value, uint64_t& resets) const {
  const uint64_t period = pr2_ + 1u;
  uint64_t from = value_;
  resets = 0;
  if (value_ > pr2_) {
    if (increments < 256u - value_) {
      value = uint8_t(value_ + increments);
      return;
    }
    increments -= 256u - value_;
    from = 0;
  }
  value = uint8_t((from + increments) % period);
  resets = (from + increments) / period;
}

void Tpic_timer2::catch_up(uint64_t cycle) {
  if (cycle <= ref_) return;
  if (running()) {
    uint64_t resets;
    advance(prescaler_.step(cycle - ref_, rate()), value_, resets);
    postscaler_ = uint8_t((postscaler_ + resets) % postscale());
  }
  ref_ = cycle;
}

uint8_t Tpic_timer2::read() const {
  const uint64_t now = chip_.cycle_count;
  if (!running() || now <= ref_) return value_;
  Tprescaler p = prescaler_;
  uint8_t value;
  uint64_t resets;
  advance(p.step(now - ref_, rate()), value, resets);
  return value;
}

void Tpic_timer2::schedule() {
  if (!running()) {
    chip_.events.clear(Tevent::tmr2);
    return;
  }
  const uint64_t increments = increments_to_reset() + uint64_t(postscale() - 1u - postscaler_) * (pr2_ + 1u);
  chip_.events.set(Tevent::tmr2, ref_ + prescaler_.steps_to(increments, rate()));
}

void Tpic_timer2::write(uint8_t value) {
  catch_up(chip_.cycle_count);
  value_ = value;
  // A write of TMR2 or T2CON clears the prescaler and the postscaler.
  prescaler_.count = postscaler_ = 0;
  schedule();
}

void Tpic_timer2::sync() { catch_up(chip_.cycle_count); }

void Tpic_timer2::t2con_written() {
  prescaler_.count = postscaler_ = 0;
  schedule();
}

void Tpic_timer2::pr2_written() {
  pr2_ = chip_.regs[loc_PR2];
  schedule();
}

void Tpic_timer2::match_due() {
  catch_up(chip_.cycle_count);
  chip_.regs[loc_PIR1] |= tmr2if;
  schedule();
}

void Tpic_timer2::sleep(bool asleep) {
  catch_up(chip_.cycle_count);
  asleep_ = asleep;
  schedule();
}

void Tpic_timer2::reset() {
  // TMR2 and T2CON have been reset with the registers.
  value_ = chip_.regs[loc_TMR2];
  pr2_ = chip_.regs[loc_PR2];
  prescaler_.count = postscaler_ = 0;
  asleep_ = false;
  ref_ = chip_.cycle_count;
  schedule();
}
