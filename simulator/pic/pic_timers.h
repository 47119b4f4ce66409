#pragma once
// TMR0 with the prescaler it shares with the watchdog, the watchdog, TMR1
// and TMR2. Each keeps its count as of a cycle (`ref`) and computes it for
// any later cycle when it is read; its next overflow, match or time-out is
// one entry of the chip's timed events. Counting happens at the start of a
// cycle, before its fetch: a read sees the count of its own cycle, a write
// takes effect from the next one.

#include <cstdint>

class tPIC_14_coreform;

// The 8-bit prescaler of TMR0 and the watchdog: a counter that runs on
// while the OPTION register's PS bits only choose which of its stages
// drives its owner (TMR0 counts when the chosen stage wraps).
struct Tprescaler {
  uint8_t count = 0;
  // The counts (of a timer, or the watchdog's time-outs) that `steps` more
  // prescaler steps pass on at a rate of `rate` (a power of two up to 256).
  uint64_t step(uint64_t steps, uint32_t rate) {
    const uint64_t passed = (count % rate + steps) / rate;
    count = uint8_t(count + steps);
    return passed;
  }
  // The prescaler steps until the `counts`-th count passes on (counts >= 1).
  uint64_t steps_to(uint64_t counts, uint32_t rate) const { return counts * rate - count % rate; }
};

class Tpic_timer0 {
public:
  explicit Tpic_timer0(tPIC_14_coreform& chip) : chip_(chip) {}
  Tprescaler prescaler;

  uint8_t read() const;
  void write(uint8_t value);
  // Before an OPTION write: the count up to now under the old setting.
  void sync();
  // After it: clock source, edge, prescaler assignment and rate.
  void option_written();
  // The overflow's cycle came.
  void overflow_due();
  // An edge of T0CKI (RA4) that the last sample saw, counted in this cycle.
  void count_edge();
  // True when a change of RA4 from `was` to `now` is an edge TMR0 counts.
  bool counts_edge(bool was, bool now) const;
  // SLEEP stops the instruction clock; the wake-up starts it again.
  void sleep(bool asleep);
  // After a reset has set OPTION; only a power-on clears the count.
  void reset(bool power_on);
  // The prescaler is TMR0's (PSA clear).
  bool owns_prescaler() const;

private:
  tPIC_14_coreform& chip_;
  uint8_t value_ = 0;
  uint64_t ref_ = 0;      // the cycle `value_` and the prescaler count belong to
  bool running_ = false;  // on the instruction clock and awake
  uint32_t rate() const;
  bool internal_clock() const;
  // Brings value_ and the prescaler up to cycle `cycle`.
  void catch_up(uint64_t cycle);
  void schedule();
};

class Tpic_watchdog {
public:
  explicit Tpic_watchdog(tPIC_14_coreform& chip) : chip_(chip) {}
  // Cycles of one period of the watchdog's own oscillator (18 ms).
  uint64_t period = 90000;
  static constexpr uint32_t period_ms = 18;

  void set_instruction_frequency(uint32_t frequency);
  // CLRWDT and SLEEP: the count and, where it is the watchdog's, the
  // prescaler start again.
  void clear();
  // The time-out's cycle came: a reset, or the end of a sleep.
  void time_out();
  // Before and after an OPTION write, as for TMR0; also after a new
  // configuration word.
  void sync();
  void option_written();
  void reset();

private:
  tPIC_14_coreform& chip_;
  uint64_t ref_ = 0;  // start of the present period
  bool enabled() const;
  // Whole periods up to `cycle` step the prescaler where it is the watchdog's.
  void catch_up(uint64_t cycle);
  void schedule();
};

class Tpic_timer1 {
public:
  explicit Tpic_timer1(tPIC_14_coreform& chip) : chip_(chip) {}
  uint16_t read() const;
  void write_low(uint8_t value);
  void write_high(uint8_t value);
  // Before and after a T1CON write (`old_value` the one before).
  void sync();
  void t1con_written(uint8_t old_value);
  void overflow_due();
  // A rising edge of T1CKI or T1OSI that the last sample saw.
  void count_edge();
  // True when the change of the external clock's pin between two port
  // images is an edge TMR1 counts. Once the counter is enabled, it counts
  // from the rising edge after its first falling edge on.
  bool counts_edge(uint8_t port_image_was, uint8_t port_image_now);
  void sleep(bool asleep);
  void reset(bool power_on);

  // Where the external clock comes in: port image index and the bits of
  // T1CKI and T1OSI.
  uint8_t clock_port = 1, t1cki_bit = 0x40, t1osi_bit = 0x80;

private:
  tPIC_14_coreform& chip_;
  uint16_t value_ = 0;
  Tprescaler prescaler_;  // the rate chooses its stage
  uint64_t ref_ = 0;
  bool asleep_ = false;
  // The counter saw a falling edge since it was enabled.
  bool falling_seen_ = false;
  uint8_t t1con() const;
  uint32_t rate() const { return 1u << ((t1con() >> 4) & 3); }
  bool internal_clock() const { return !(t1con() & 0x02) && !asleep_; }
  void catch_up(uint64_t cycle);
  void add_counts(uint64_t counts);
  void schedule();
};

class Tpic_timer2 {
public:
  explicit Tpic_timer2(tPIC_14_coreform& chip) : chip_(chip) {}
  uint8_t read() const;
  void write(uint8_t value);
  // Before a T2CON or PR2 write, and after each.
  void sync();
  void t2con_written();
  void pr2_written();
  // The reset to 0 that brings the postscaler to its count came.
  void match_due();
  void sleep(bool asleep);
  // After a reset has set TMR2, PR2 and T2CON.
  void reset();

private:
  tPIC_14_coreform& chip_;
  uint8_t value_ = 0;
  Tprescaler prescaler_;
  uint8_t postscaler_ = 0;  // resets counted since the last TMR2IF
  uint8_t pr2_ = 0xFF;      // the PR2 value_ counts against
  uint64_t ref_ = 0;
  bool asleep_ = false;
  bool running() const;
  uint32_t rate() const;
  uint32_t postscale() const;
  // The count `increments` increments after value_, and the resets to 0
  // among them.
  void advance(uint64_t increments, uint8_t& value, uint64_t& resets) const;
  uint64_t increments_to_reset() const;
  void catch_up(uint64_t cycle);
  void schedule();
};
