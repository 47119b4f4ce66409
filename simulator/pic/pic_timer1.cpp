// TMR1: on the instruction clock, or counting rising edges of T1CKI or
// T1OSI, through a prescaler of 1, 2, 4 or 8.
#include "pic14_coreform.h"

namespace {
constexpr uint8_t tmr1on = 0x01, tmr1cs = 0x02, t1sync_off = 0x04, t1oscen = 0x08, tmr1if = 0x01;
}  // namespace

uint8_t Tpic_timer1::t1con() const { return chip_.regs[loc_T1CON]; }

void Tpic_timer1::add_counts(uint64_t counts) {
  if (t1con() & tmr1on) value_ = uint16_t(value_ + counts);
}

void Tpic_timer1::catch_up(uint64_t cycle) {
  if (cycle <= ref_) return;
  // The prescaler counts the instruction clock also while TMR1 is off.
  if (internal_clock()) add_counts(prescaler_.step(cycle - ref_, rate()));
  ref_ = cycle;
}

uint16_t Tpic_timer1::read() const {
  const uint64_t now = chip_.cycle_count;
  if (!internal_clock() || !(t1con() & tmr1on) || now <= ref_) return value_;
  Tprescaler p = prescaler_;
  return uint16_t(value_ + p.step(now - ref_, rate()));
}

void Tpic_timer1::schedule() {
  if (!internal_clock() || !(t1con() & tmr1on)) {
    chip_.events.clear(Tevent::tmr1);
    return;
  }
  const uint64_t counts = 0x10000u - value_;
  chip_.events.set(Tevent::tmr1, ref_ + prescaler_.steps_to(counts, rate()));
}

void Tpic_timer1::write_low(uint8_t value) {
  catch_up(chip_.cycle_count);
  value_ = uint16_t((value_ & 0xFF00) | value);
  // A write of either byte clears the prescaler.
  prescaler_.count = 0;
  schedule();
}

void Tpic_timer1::write_high(uint8_t value) {
  catch_up(chip_.cycle_count);
  value_ = uint16_t((value_ & 0x00FF) | value << 8);
  prescaler_.count = 0;
  schedule();
}

void Tpic_timer1::sync() { catch_up(chip_.cycle_count); }

void Tpic_timer1::t1con_written(uint8_t old_value) {
  // Enabling the counter: its first rising edge counts only after a
  // falling one (the data sheets' Timer1 incrementing edge figure).
  const uint8_t counter = tmr1on | tmr1cs;
  if ((t1con() & counter) == counter && (old_value & counter) != counter) falling_seen_ = false;
  schedule();
}

void Tpic_timer1::overflow_due() {
  catch_up(chip_.cycle_count);
  chip_.regs[loc_PIR1] |= tmr1if;
  schedule();
}

bool Tpic_timer1::counts_edge(uint8_t image_was, uint8_t image_now) {
  const uint8_t t = t1con();
  if (!(t & tmr1cs)) return false;
  // Asleep, only the asynchronous counter runs.
  if (asleep_ && !(t & t1sync_off)) return false;
  const uint8_t bit = (t & t1oscen) ? t1osi_bit : t1cki_bit;
  const bool rising = (image_now & bit) && !(image_was & bit);
  // Stopped, the prescaler takes every rising edge.
  if (!(t & tmr1on) || falling_seen_) return rising;
  falling_seen_ = (image_was & bit) && !(image_now & bit);
  return false;
}

void Tpic_timer1::count_edge() {
  if (!prescaler_.step(1, rate()) || !(t1con() & tmr1on)) return;
  if (++value_ == 0) chip_.regs[loc_PIR1] |= tmr1if;
}

void Tpic_timer1::sleep(bool asleep) {
  catch_up(chip_.cycle_count);
  ref_ = std::max(ref_, chip_.cycle_count);
  asleep_ = asleep;
  schedule();
}

void Tpic_timer1::reset(bool power_on) {
  if (power_on) value_ = 0;
  prescaler_.count = 0;
  asleep_ = false;
  falling_seen_ = false;
  ref_ = chip_.cycle_count;
  schedule();
}
