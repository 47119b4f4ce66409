#include "pic16f628.h"

#include "pic14_step.h"
#include "pin_levels.h"
#include "pin_log.h"

#include <bit>

namespace {

constexpr Tpic_pin_def pin_defs[16] = {
    {"RA0-AN0", pin_analog_in},
    {"RA1-AN1", pin_analog_in},
    {"RA2-Vref", pin_analog_in},
    {"RA3-CMP1", pin_analog_in},
    // RA4/T0CKI/CMP2 has an open-drain output driver.
    {"RA4-CMP2", pin_tristate, true},
    {"RA5-MCLR", pin_tristate},
    {"RA6-X2-out", pin_tristate},
    {"RA7-X1-in", pin_tristate},
    {"RB0-INT", pin_tristate},
    {"RB1-Rx", pin_tristate},
    {"RB2-Tx", pin_tristate},
    {"RB3-CCP1", pin_tristate},
    {"RB4", pin_tristate},
    {"RB5", pin_tristate},
    {"RB6-T1OSO", pin_tristate},
    {"RB7-T1OSI", pin_tristate},
};

enum : int32_t { loc_EEDATA = 0x09A, loc_EEADR = 0x09B, loc_EECON1 = 0x09C, loc_VRCON = 0x09F };

// The register file of the PIC16F627/628 data sheet: the special function
// registers with their implemented bits, their power-on values and what an
// MCLR or watchdog reset leaves (`keep`) or sets (`reset`), besides those
// of core_sfrs and timer_usart_sfrs; every address not named, nor RAM, is
// missing.
constexpr Tsfr_def sfrs[] = {
    {0x005, 0, Tsfr::port, 0, "PORTA"},
    {0x085, 0, Tsfr::tris, 0, "TRISA", 0xFF, 0xFF, 0x00, 0xFF},
    {0x006, in_bank2, Tsfr::port, 1, "PORTB"},
    {0x086, in_bank3, Tsfr::tris, 1, "TRISB", 0xFF, 0xFF, 0x00, 0xFF},
    {0x00C, 0, Tsfr::pir, 1, "PIR1", 0xF7, 0, 0, 0},
    {0x08C, 0, Tsfr::pie, 1, "PIE1", 0xF7, 0, 0, 0},
    {0x08E, 0, Tsfr::pcon, 0, "PCON", 0x0B, 0x08, 0x03, 0x08},
    {0x09A, 0, Tsfr::eedata, 0, "EEDATA"},
    {0x09B, 0, Tsfr::eeadr, 0, "EEADR"},
    {0x09C, 0, Tsfr::eecon1, 0, "EECON1", 0x0F, 0, 0x08, 0},
    {0x09D, 0, Tsfr::eecon2, 0, "EECON2", 0, 0, 0, 0},
    {0x01F, 0, Tsfr::plain, 0, "CMCON", 0xFF, 0, 0, 0},
    {0x09F, 0, Tsfr::vrcon, 0, "VRCON", 0xEF, 0, 0, 0},
};

constexpr Tram_def ram[] = {
    {0x020, 0x06F, 0x020},       {0x0A0, 0x0EF, 0x0A0},       {0x120, 0x14F, 0x120},       {0x070, 0x07F, 0x070, true},
    {0x0F0, 0x0FF, 0x070, true}, {0x170, 0x17F, 0x070, true}, {0x1F0, 0x1FF, 0x070, true},
};

// A bit that reads its pin (`reads`: an input, or an open-drain output at
// 1) takes the pin's level, high when unconnected; an output bit the latch.
// Only connected pins need a level; the others read 1.
inline uint8_t port_read(const tio_pin* pins, uint8_t connected, uint8_t reads, uint8_t latch) {
  uint8_t image = uint8_t(reads & ~connected);
  for (uint8_t m = uint8_t(reads & connected); m; m = uint8_t(m & (m - 1))) {
    const int i = __builtin_ctz(m);
    if (digital_input_level(pins[i]) != 0) image = uint8_t(image | (1 << i));
  }
  return uint8_t(image | (~reads & latch));
}

}  // namespace

tPIC_16F628::tPIC_16F628(int32_t index_, int32_t type_number_)
    : tPIC_14_coreform(index_, type_number_, 16, type_number_ == 3 ? 1024 : 2048, 128) {
  usart.set_pins(9, 10, 1, 1, 2);
  // TMR1's external clock: T1CKI on RB6, T1OSI on RB7.
  timer1.clock_port = 1;
  timer1.t1cki_bit = 0x40;
  timer1.t1osi_bit = 0x80;
  version_text = "V0.3";
  name = type_number_ == 3 ? "PIC16F627" : "PIC16F628";
  param_count = base_param_count + 13;
  set_pin_defs(pin_defs, 16);
  window_height = 240;
  window_width = 180;
  hex_file.clear();
  set_crystal("20000000");
  set_registers({core_sfrs, timer_usart_sfrs, sfrs}, ram);
}

void tPIC_16F628::model_write(const Tslot& slot, uint8_t value, uint8_t) {
  switch (slot.kind) {
    case Tsfr::tris: tris_markers(slot.arg, value); break;
    case Tsfr::vrcon:
      if (value & 0xC0) {
        set_marker_colour(2, 0xFF0000);
        pins[2].kind = pin_analog_out;
      }
      break;
    case Tsfr::eecon1:
      if (value & 0x01) {
        const uint8_t a = regs[loc_EEADR];
        regs[loc_EEDATA] = a < eeprom_size ? eeprom[a] : 0xFF;
      }
      memory_write.eecon1_written(value, false);
      // RD reads at once; WR shows a write under way, which only the
      // unlock sequence starts.
      regs[loc_EECON1] = uint8_t((value & 0x0C) | (memory_write.pending() ? 0x02 : 0));
      break;
    default: break;
  }
}

void tPIC_16F628::tris_markers(int32_t port, uint8_t tris) {
  const bool spen = regs[loc_RCSTA] & 0x80;
  const uint8_t latch = regs[size_t(loc_PORTA + port)];
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t pin = port * 8 + i;
    const int32_t colour = pin == 10 && spen ? 255 : port_marker_colour(size_t(port), i, tris, latch);
    set_marker_colour(pin, pin == 5 ? 128 : colour);
  }
}

void tPIC_16F628::complete_write() {
  // EEADR can address 256 bytes; the chip has 128, so a write above them is dropped.
  const uint8_t a = regs[loc_EEADR];
  if (a < eeprom_size) eeprom[a] = regs[loc_EEDATA];
  regs[loc_EECON1] &= uint8_t(~0x02);
  regs[loc_PIR1] |= 0x80;
}

void tPIC_16F628::rebuild_connected_masks() {
  tPIC_14_coreform::rebuild_connected_masks();
  sampled_sig_ = UINT64_MAX;
}

void tPIC_16F628::sample_ports(uint64_t cycle, bool edges) {
  view_inputs(cycle);
  make_images<true>(edges);
}

void tPIC_16F628::sample_latches() { make_images<false>(true); }

void tPIC_16F628::resample_inputs(uint64_t cycle) {
  if (!view_inputs(cycle) && inputs_settled_alone()) return;
  // The inputs with a source (not the USART's bits, which its steps write).
  const uint8_t in_a = pin_read_bits(0, regs[loc_TRISA], regs[loc_PORTA]) & connected_mask[0];
  const uint8_t in_b = regs[loc_TRISB] & connected_mask[1] & uint8_t(~serial_bits);
  const uint8_t a = uint8_t((port_image[0] & ~in_a) | (port_read(&pins[0], connected_mask[0], in_a, 0) & in_a));
  const uint8_t b = uint8_t((port_image[1] & ~in_b) | (port_read(&pins[8], connected_mask[1], in_b, 0) & in_b));
  port_image[0] = a;
  port_image[1] = b;
  // The images are still those of the TRIS and latches the signatures
  // hold (a latch written since waits for the next fetch's sample).
  const uint64_t images = uint64_t(uint16_t((a | b << 8) & ~(serial_bits << 8))) << 32;
  sampled_read_sig_ = (sampled_read_sig_ & 0xFFFFFFFF) | images;
  if (sampled_sig_ != UINT64_MAX) sampled_sig_ = sampled_read_sig_;
}

template <bool from_pins>
void tPIC_16F628::make_images(bool edges) {
  const uint8_t trisa = regs[loc_TRISA], porta = regs[loc_PORTA];
  const uint8_t trisb = regs[loc_TRISB], portb = regs[loc_PORTB];
  const uint8_t old_a = port_image[0], old_b = port_image[1];
  // Without `from_pins` the bits that read a wired pin keep what the last
  // sample read.
  auto image = [&](const tio_pin* p, uint8_t connected, uint8_t reads, uint8_t latch, uint8_t old) {
    if (from_pins) return port_read(p, connected, reads, latch);
    const auto kept = uint8_t(reads & connected);
    return uint8_t((old & kept) | ((uint8_t(reads & ~connected) | latch) & ~kept));
  };
  const uint8_t a = image(&pins[0], connected_mask[0], pin_read_bits(0, trisa, porta), porta, old_a);
  port_image[0] = a;
  uint8_t b = image(&pins[8], connected_mask[1], trisb, portb, old_b);
  if (regs[loc_RCSTA] & 0x80) usart.show_image(b);  // SPEN
  const uint8_t changed = uint8_t(b ^ old_b);
  if (edges && (changed & ((trisb & 0xF0) | 0x01)))
    note_port_b_change(changed & trisb & 0xF0, changed & 0x01, old_b & 1);
  port_image[1] = b;
  if (edges) note_clock_edges(old_a, a, old_b, b);
  keep_signatures(a, b);
}

void tPIC_16F628::keep_signatures(uint8_t a, uint8_t b) {
  // Only images made from TRIS and the latches alone can be reused; a
  // change of the connections invalidates them (rebuild_connected_masks).
  const bool pins_read = (pin_read_bits(0, regs[loc_TRISA], regs[loc_PORTA]) & connected_mask[0]) |
                         (regs[loc_TRISB] & connected_mask[1]);
  sampled_read_sig_ = signature_of(uint16_t(a | b << 8));
  sampled_sig_ = pins_read ? UINT64_MAX : sampled_read_sig_;
  inputs_fresh_ = true;
}

bool tPIC_16F628::execute1() { return step_as<tPIC_16F628>(); }

bool tPIC_16F628::step() { return step_as<tPIC_16F628>(); }

void tPIC_16F628::drive_ports_now() {
  if (!ports_driven()) drive_changed_ports();
  // RA0-RA3 are analog pins that an analog partner may also write: they
  // are driven in every cycle.
  tio_pin* const p = pins.data();
  const int32_t s0 = ra_states_[0], s1 = ra_states_[1], s2 = ra2_state_, s3 = ra_states_[3];
  p[0].state = s0;
  p[1].state = s1;
  p[2].state = s2;
  p[3].state = s3;
}

uint32_t tPIC_16F628::run_alone(uint32_t ticks) { return run_alone_as<tPIC_16F628>(ticks); }

uint32_t tPIC_16F628::run_alone_sampled(uint32_t ticks, Tgated_sampler& sampler) {
  return run_alone_as<tPIC_16F628, true>(ticks, &sampler);
}

bool tPIC_16F628::execute2() { return execute2_as<tPIC_16F628>(); }

bool tPIC_16F628::latch_pin(int32_t n, const uint8_t*& latch, int32_t& bit) const {
  // As drive_changed_ports sets them; the USART's steps write port B.
  if (n < 0 || n >= 16 || (n >= 8 && (regs[loc_RCSTA] & 0x80))) return false;
  const bool port_a = n < 8;
  bit = n & 7;
  latch = nullptr;
  // MCLR, and RA2 while it gives the voltage reference.
  if (n == 5 || (n == 2 && regs[loc_VRCON] >= 0xC0)) return true;
  if (!((regs[port_a ? loc_TRISA : loc_TRISB] >> bit) & 1)) {
    // An open-drain output: the pin shows the net (the chip lets go of it
    // at 1), not the latch.
    if (port_a && ((open_drain_mask[0] >> bit) & 1)) return false;
    latch = &regs[port_a ? loc_PORTA : loc_PORTB];
  }
  return true;
}

void tPIC_16F628::drive_changed_ports() {
  const uint64_t signature = drive_signature();
  const uint8_t trisa = regs[loc_TRISA], porta = regs[loc_PORTA];
  const uint32_t drive_a = uint32_t(trisa << 8 | porta);
  // Port B pins are digital and only this chip sets them: they change
  // only when TRISB, PORTB or the USART's hold on its pins (SPEN, SYNC) does.
  const uint32_t drive_b = uint32_t((regs[loc_TXSTA] & 0x10) << 20 | (regs[loc_RCSTA] & 0x80) << 16 |
                                    regs[loc_TRISB] << 8 | regs[loc_PORTB]);
  // In a group, PORTB's latch alone moved (the USART off): its output pins
  // that move, each noted in the log by itself.
  if (pin_log && !((signature ^ drive_snapshot[0]) & ~uint64_t(0xFF00)) && drive_a == driven_a &&
      (drive_b ^ driven_b) <= 0xFF && !(regs[loc_RCSTA] & 0x80)) {
    drive_snapshot[0] = signature;
    const uint8_t portb = regs[loc_PORTB];
    const auto moved = uint8_t((portb ^ driven_b) & ~regs[loc_TRISB]);
    driven_b = drive_b;
    const uint64_t tick = run_tick0_ + cycle_count;
    for (uint8_t m = moved; m; m = uint8_t(m & (m - 1))) {
      const int32_t i = std::countr_zero(m), pin = 8 + i, level = (portb >> i) & 1;
      pin_log->note(*this, tick, pin, level);
      pins[size_t(pin)].state = level;
    }
    return;
  }
  pins_change();
  drive_snapshot[0] = signature;
  // RA4-RA7 follow TRISA and PORTA only.
  if (drive_a != driven_a) {
    driven_a = drive_a;
    for (int32_t i = 0; i < 4; ++i) ra_states_[size_t(i)] = (trisa >> i) & 1 ? state_weak_high : (porta >> i) & 1;
    for (int32_t i = 4; i < 8; ++i)
      pins[size_t(i)].state = ((trisa >> i) & 1) || i == 5              ? state_weak_high
                              : ((open_drain_mask[0] & porta) >> i) & 1 ? state_released
                                                                        : (porta >> i) & 1;
    open_drain_markers(0, trisa, porta);
  }
  const uint8_t vrcon = regs[loc_VRCON];
  ra2_state_ = vrcon < 0xC0 ? ra_states_[2] : (vrcon & 0x20) ? ((vrcon & 0x0F) * 1024) / 24 : (vrcon & 0x0F) * 32 + 256;
  if (drive_b != driven_b) {
    driven_b = drive_b;
    const uint8_t trisb = regs[loc_TRISB], portb = regs[loc_PORTB];
    tio_pin* const b = &pins[8];
#pragma GCC unroll 8
    for (uint32_t i = 0; i < 8; ++i) b[i].state = (trisb >> i) & 1 ? state_weak_high : int32_t((portb >> i) & 1);
    show_serial_lines();
  }
}
