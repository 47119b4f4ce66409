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

void tPIC_14_coreform::tmr1_catch_up(uint64_t end) {
  const uint64_t steps = end > tmr1_paused_at ? end - tmr1_paused_at : 0;
  tmr1_paused_at = never;
  if (steps == 0) return;
  // Each step drops the count by 1 and reloads it with the rate once it is
  // 0 or less: the first reload comes at step max(count, 1).
  const int64_t count = tmr1_prescaler_count;
  if (count > int64_t(steps)) {
    tmr1_prescaler_count = int32_t(count - int64_t(steps));
    return;
  }
  const uint64_t after = steps - uint64_t(count < 1 ? 1 : count);
  tmr1_prescaler_count = tmr1_rate <= 1 ? tmr1_rate : int32_t(tmr1_rate - int64_t(after % uint64_t(tmr1_rate)));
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
