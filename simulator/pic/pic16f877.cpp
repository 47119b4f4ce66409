#include "pic16f877.h"

#include "pic14_step.h"
#include "pin_levels.h"

#include <cstring>

namespace {

constexpr Tpic_pin_def pin_defs[35] = {
    {"RA0-AN0", pin_analog_in},
    {"RA1-AN1", pin_analog_in},
    {"RA2-AN2-Vref-", pin_analog_in},
    {"RA3-AN3-Vref+", pin_analog_in},
    // RA4/T0CKI has an open-drain output driver.
    {"RA4-T0CK1", pin_tristate, true},
    {"RA5-AN4-SS", pin_analog_in},
    {"X2-out", pin_tristate},
    {"X1-in", pin_tristate},
    {"RB0-INT", pin_tristate},
    {"RB1", pin_tristate},
    {"RB2", pin_tristate},
    {"RB3", pin_tristate},
    {"RB4", pin_tristate},
    {"RB5", pin_tristate},
    {"RB6-PGC", pin_tristate},
    {"RB7-PGD", pin_tristate},
    {"RC0-T1OSO", pin_tristate},
    {"RC1-T1OSI", pin_tristate},
    {"RC2-CCP1", pin_tristate},
    {"RC3-SCK", pin_tristate},
    {"RC4-SDI", pin_tristate},
    {"RC5-SDO", pin_tristate},
    {"RC6-TX", pin_tristate},
    {"RC7-RX", pin_tristate},
    {"RD0-PSP0", pin_tristate},
    {"RD1-PSP1", pin_tristate},
    {"RD2-PSP2", pin_tristate},
    {"RD3-PSP3", pin_tristate},
    {"RD4-PSP4", pin_tristate},
    {"RD5-PSP5", pin_tristate},
    {"RD6-PSP6", pin_tristate},
    {"RD7-PSP7", pin_tristate},
    {"RE0-AN5", pin_analog_in},
    {"RE1-AN6", pin_analog_in},
    {"RE2-AN7", pin_analog_in},
};

enum : int32_t {
  loc_EEDATA = 0x10C,
  loc_EEADR = 0x10D,
  loc_EEDATH = 0x10E,
  loc_EEADRH = 0x10F,
  loc_EECON1 = 0x18C,
};

// The register file of the PIC16F87x data sheet: the special function
// registers with their implemented bits, their power-on values and what an
// MCLR or watchdog reset leaves (`keep`) or sets (`reset`), besides those
// of core_sfrs and timer_usart_sfrs; every address not named, nor RAM, is
// missing. Those of every model:
constexpr Tsfr_def sfrs[] = {
    {0x005, 0, Tsfr::port, 0, "PORTA", 0x3F},
    {0x085, 0, Tsfr::tris, 0, "TRISA", 0x3F, 0x3F, 0x00, 0x3F},
    {0x006, in_bank2, Tsfr::port, 1, "PORTB"},
    {0x086, in_bank3, Tsfr::tris, 1, "TRISB", 0xFF, 0xFF, 0x00, 0xFF},
    {0x007, 0, Tsfr::port, 2, "PORTC"},
    {0x087, 0, Tsfr::tris, 2, "TRISC", 0xFF, 0xFF, 0x00, 0xFF},
    {0x00D, 0, Tsfr::pir, 2, "PIR2", 0x19, 0, 0, 0},
    {0x08D, 0, Tsfr::pie, 2, "PIE2", 0x19, 0, 0, 0},
    {0x08E, 0, Tsfr::pcon, 0, "PCON", 0x03, 0x00, 0x03, 0},
    {0x091, 0, Tsfr::plain, 0, "SSPCON2", 0xFF, 0, 0, 0},
    {0x013, 0, Tsfr::sspbuf, 0, "SSPBUF"},
    {0x093, 0, Tsfr::plain, 0, "SSPADD", 0xFF, 0, 0, 0},
    {0x014, 0, Tsfr::sspcon, 0, "SSPCON", 0xFF, 0, 0, 0},
    {0x094, 0, Tsfr::plain, 0, "SSPSTAT", 0xFF, 0, 0, 0},
    {0x01B, 0, Tsfr::plain, 0, "CCPR2L"},
    {0x01C, 0, Tsfr::plain, 0, "CCPR2H"},
    {0x01D, 0, Tsfr::plain, 0, "CCP2CON", 0x3F, 0, 0, 0},
    {0x01E, 0, Tsfr::plain, 0, "ADRESH"},
    {0x09E, 0, Tsfr::plain, 0, "ADRESL"},
    {0x01F, 0, Tsfr::plain, 0, "ADCON0", 0xFD, 0, 0, 0},
    {0x09F, 0, Tsfr::adcon1, 0, "ADCON1", 0x8F, 0, 0, 0},
    {0x10C, 0, Tsfr::eedata, 0, "EEDATA"},
    {0x10D, 0, Tsfr::eeadr, 0, "EEADR"},
    {0x10E, 0, Tsfr::plain, 0, "EEDATH", 0x3F},
    {0x10F, 0, Tsfr::plain, 0, "EEADRH", 0x1F},
    {0x18C, 0, Tsfr::eecon1, 0, "EECON1", 0x8F, 0, 0x88, 0},
    {0x18D, 0, Tsfr::eecon2, 0, "EECON2", 0, 0, 0, 0},
    {0x18E, 0, Tsfr::missing, 0, "reserved"},
    {0x18F, 0, Tsfr::missing, 0, "reserved"},
};
// The 28-pin models: PSPIF and PSPIE are reserved.
constexpr Tsfr_def sfrs_28_pins[] = {
    {0x00C, 0, Tsfr::pir, 1, "PIR1", 0x7F, 0, 0, 0},
    {0x08C, 0, Tsfr::pie, 1, "PIE1", 0x7F, 0, 0, 0},
};
// The 40-pin models: ports D and E.
constexpr Tsfr_def sfrs_40_pins[] = {
    {0x00C, 0, Tsfr::pir, 1, "PIR1", 0xFF, 0, 0, 0},
    {0x08C, 0, Tsfr::pie, 1, "PIE1", 0xFF, 0, 0, 0},
    {0x008, 0, Tsfr::port, 3, "PORTD"},
    {0x088, 0, Tsfr::tris, 3, "TRISD", 0xFF, 0xFF, 0x00, 0xFF},
    {0x009, 0, Tsfr::port, 4, "PORTE", 0x07},
    {0x089, 0, Tsfr::tris, 4, "TRISE", 0xF7, 0x07, 0x00, 0x07},
};

// 368 bytes in four banks (876, 877), 0x70-0x7F in all of them.
constexpr Tram_def ram_368[] = {
    {0x020, 0x06F, 0x020},       {0x0A0, 0x0EF, 0x0A0},       {0x110, 0x16F, 0x110},       {0x190, 0x1EF, 0x190},
    {0x070, 0x07F, 0x070, true}, {0x0F0, 0x0FF, 0x070, true}, {0x170, 0x17F, 0x070, true}, {0x1F0, 0x1FF, 0x070, true},
};
// 192 bytes in banks 0 and 1 (873, 874), which banks 2 and 3 show again.
constexpr Tram_def ram_192[] = {
    {0x020, 0x07F, 0x020, true},
    {0x0A0, 0x0FF, 0x0A0, true},
    {0x120, 0x17F, 0x020, true},
    {0x1A0, 0x1FF, 0x0A0, true},
};

// PCFG values (bit n for PCFG = n) that make each configurable pin digital.
struct Tpcfg_pin {
  int32_t pin;
  uint16_t digital;
};
constexpr Tpcfg_pin pcfg_pins[8] = {
    {0, 0x00C0}, {1, 0xC0C0}, {2, 0x40F0}, {3, 0x40C0}, {5, 0xE0F0}, {32, 0xF0FC}, {33, 0xFEFC}, {34, 0xFEFC},
};

constexpr int32_t colour_output = 255, colour_input = 128, colour_analog_input = 0x800000;

// A bit that reads its pin (`reads`: an input, or an open-drain output at
// 1) takes the pin's level, high when unconnected; an output bit the latch.
// Only connected pins need a level.
inline uint8_t port_read(const tio_pin* pins, uint8_t connected, uint8_t reads, uint8_t latch) {
  uint8_t image = uint8_t(reads & ~connected);
  for (uint8_t m = uint8_t(reads & connected); m; m = uint8_t(m & (m - 1))) {
    const int i = __builtin_ctz(m);
    if (digital_input_level(pins[i]) != 0) image = uint8_t(image | (1 << i));
  }
  return uint8_t(image | (~reads & latch));
}

// Released (read as high) for an input bit, the latch bit for an output;
// an open-drain output (`open_drain`) at 1 lets go of its pin.
inline int32_t port_state(uint8_t tris, uint8_t latch, int32_t i, uint8_t open_drain = 0) {
  return (tris >> i) & 1 ? state_weak_high : ((open_drain & latch) >> i) & 1 ? state_released : (latch >> i) & 1;
}
inline void drive_port(tio_pin* pins, int32_t count, uint8_t tris, uint8_t latch) {
  for (int32_t i = 0; i < count; ++i) pins[i].state = port_state(tris, latch, i);
}

}  // namespace

tPIC_16F877::tPIC_16F877(int32_t index_, int32_t type_number_)
    : tPIC_14_coreform(index_, type_number_, (type_number_ == 25 || type_number_ == 27) ? 35 : 24,
                       type_number_ >= 26 ? 8192 : 4096, type_number_ >= 26 ? 256 : 128),
      forty_pins(type_number_ == 25 || type_number_ == 27),
      four_banks(type_number_ >= 26) {
  usart.set_pins(23, 22, 2, 7, 6);
  spi.sck_pin = 19;
  spi.sdi_pin = 20;
  spi.sdo_pin = 21;
  // TMR1's external clock: T1CKI on RC0, T1OSI on RC1.
  timer1.clock_port = 2;
  timer1.t1cki_bit = 0x01;
  timer1.t1osi_bit = 0x02;
  has_ssp = true;
  has_pir2 = true;
  version_text = "V0.3";
  static const char* const device_names[4] = {"PIC16F873", "PIC16F874", "PIC16F876", "PIC16F877"};
  name = device_names[(type_number_ >= 24 && type_number_ <= 27) ? type_number_ - 24 : 3];
  param_count = base_param_count + 13;
  set_pin_defs(pin_defs, pin_count);
  window_height = 415;
  window_width = 180;
  hex_file.clear();
  set_crystal("20000000");
  const std::span<const Tram_def> ram = four_banks ? std::span<const Tram_def>(ram_368) : ram_192;
  set_registers({core_sfrs, timer_usart_sfrs, sfrs,
                 forty_pins ? std::span<const Tsfr_def>(sfrs_40_pins) : sfrs_28_pins},
                ram);
}

void tPIC_16F877::model_write(const Tslot& slot, uint8_t value, uint8_t old_value) {
  switch (slot.kind) {
    case Tsfr::tris: tris_markers(slot.arg, value); break;
    case Tsfr::adcon1: apply_adcon1(value); break;
    case Tsfr::eecon1: eecon1_written(old_value, value); break;
    default: break;
  }
}

void tPIC_16F877::tris_markers(int32_t port, uint8_t tris) {
  const bool spen = regs[loc_RCSTA] & 0x80;
  const uint8_t latch = regs[size_t(loc_PORTA + port)];
  const int32_t first = port * 8;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t pin = first + i;
    if (pin >= pin_count) break;
    set_marker_colour(pin, pin == 22 && spen ? colour_output : port_marker_colour(size_t(port), i, tris, latch));
  }
}

void tPIC_16F877::apply_adcon1(uint8_t value) {
  // The PCFG bits alone decide, so writing the same value again changes nothing.
  const int32_t pcfg = value & 0x0F;
  for (const Tpcfg_pin& p : pcfg_pins) {
    if (p.pin >= pin_count) continue;
    const bool digital = (p.digital >> pcfg) & 1;
    pins[size_t(p.pin)].kind = digital ? pin_tristate : pin_analog_in;
    set_marker_colour(p.pin, digital ? colour_input : colour_analog_input);
  }
}

void tPIC_16F877::eecon1_written(uint8_t old_value, uint8_t value) {
  const uint8_t started = uint8_t(value & ~old_value & 0x03);
  if (started) eepgd_latch = value & 0x80;
  if (value & 0x01) {
    if (eepgd_latch) {
      const int32_t a = ((regs[loc_EEADRH] & 0x1F) << 8) + regs[loc_EEADR];
      if (a < program_size) {
        const uint16_t word = program[size_t(a)];
        regs[loc_EEDATA] = uint8_t(word);
        regs[loc_EEDATH] = uint8_t((word >> 8) & 0x3F);
      } else {
        regs[loc_EEDATA] = 0xFF;
        regs[loc_EEDATH] = 0x3F;
      }
    } else {
      const uint8_t a = regs[loc_EEADR];
      regs[loc_EEDATA] = a < eeprom_size ? eeprom[a] : 0xFF;
    }
  }
  memory_write.eecon1_written(value, eepgd_latch);
  // RD reads at once; WR shows a write under way, which only the unlock
  // sequence starts.
  regs[loc_EECON1] = uint8_t((value & 0x8C) | (memory_write.pending() ? 0x02 : 0));
}

void tPIC_16F877::complete_write() {
  // The target is what EEPGD was when WR was set; the stall ends with any
  // completion, so a program that changes EEPGD meanwhile cannot hang.
  flash_stall = false;
  if (eepgd_latch) {
    // Program words at or above the program size do not exist.
    const int32_t a = ((regs[loc_EEADRH] & 0x1F) << 8) + regs[loc_EEADR];
    if (a < program_size) {
      program[size_t(a)] = uint16_t(((regs[loc_EEDATH] & 0x3F) << 8) + regs[loc_EEDATA]);
      predecode_word(a);
    }
  } else {
    // EEADR reaches 255; the 873 and 874 have 128 bytes.
    const uint8_t a = regs[loc_EEADR];
    if (a < eeprom_size) eeprom[a] = regs[loc_EEDATA];
  }
  regs[loc_EECON1] &= uint8_t(~0x02);
  regs[loc_PIR2] |= 0x10;
}

void tPIC_16F877::rebuild_connected_masks() {
  tPIC_14_coreform::rebuild_connected_masks();
  driven_b_ = driven_c_ = driven_d_ = driven_e_ = UINT32_MAX;
}

void tPIC_16F877::sample_ports(uint64_t cycle, bool edges) {
  view_inputs(cycle);
  make_images<true>(edges);
}

void tPIC_16F877::sample_latches() { make_images<false>(true); }

void tPIC_16F877::resample_inputs(uint64_t cycle) {
  if (!view_inputs(cycle) && inputs_settled_alone()) return;
  // The inputs with a source (not the USART's bits, which its steps write).
  static constexpr uint8_t masks[5] = {0x3F, 0xFF, uint8_t(~serial_bits), 0xFF, 0x07};
  for (size_t k = 0; k < (forty_pins ? 5u : 3u); ++k) {
    const uint8_t in = pin_read_bits(k, regs[loc_TRISA + k], regs[loc_PORTA + k]) & connected_mask[k] & masks[k];
    port_image[k] = uint8_t((port_image[k] & ~in) | (port_read(&pins[8 * k], connected_mask[k], in, 0) & in));
  }
  // The images are still those of the TRIS and latches the last sample
  // kept (a latch written since waits for the next fetch's sample).
  sampled_images_ = images_but_serial();
}

template <bool from_pins>
void tPIC_16F877::make_images(bool edges) {
  // Without `from_pins` the bits that read a wired pin keep what the last
  // sample read (a write that makes an open-drain output read its wired pin
  // ends the run).
  auto image = [&](size_t k, uint8_t mask) {
    const uint8_t latch = regs[loc_PORTA + k], connected = connected_mask[k] & mask;
    const auto reads = uint8_t(pin_read_bits(k, regs[loc_TRISA + k], latch) & mask);
    if (from_pins) return uint8_t(port_read(&pins[8 * k], connected, reads, latch) & mask);
    const auto kept = uint8_t(reads & connected);
    return uint8_t(((port_image[k] & kept) | ((uint8_t(reads & ~connected) | latch) & ~kept)) & mask);
  };
  const uint8_t a = image(0, 0x3F);
  const uint8_t old_a = port_image[0];
  port_image[0] = a;

  const uint8_t trisb = regs[loc_TRISB];
  const uint8_t b = image(1, 0xFF);
  const uint8_t old_b = port_image[1];
  const uint8_t changed_b = uint8_t(b ^ old_b);
  if (edges && (changed_b & ((trisb & 0xF0) | 0x01)))
    note_port_b_change(changed_b & trisb & 0xF0, changed_b & 0x01, old_b & 1);
  port_image[1] = b;

  uint8_t c = image(2, 0xFF);
  if (regs[loc_RCSTA] & 0x80) usart.show_image(c);  // SPEN
  const uint8_t old_c = port_image[2];
  port_image[2] = c;
  if (edges) note_clock_edges(old_a, a, old_c, c);

  uint8_t d = port_image[3], e = port_image[4];
  if (forty_pins) {
    d = port_image[3] = image(3, 0xFF);
    e = port_image[4] = image(4, 0x07);
  }
  // From the bytes just made: reading the images back as one word right
  // after their byte stores would stall the load.
  keep_signatures(but_serial(a | uint64_t(b) << 8 | uint64_t(c) << 16 | uint64_t(d) << 24 | uint64_t(e) << 32));
}

void tPIC_16F877::keep_signatures(uint64_t images) {
  // Only images made from TRIS and the latches alone can be reused.
  const uint64_t tris = five_bytes(&regs[loc_TRISA]);
  const uint64_t reads = tris | uint64_t(pin_read_bits(0, regs[loc_TRISA], regs[loc_PORTA]) & 0x3F);
  sampled_tris_ = reads & five_bytes(connected_mask.data()) ? UINT64_MAX : tris;
  sampled_read_tris_ = tris;
  inputs_fresh_ = true;
  sampled_latches_ = five_bytes(&regs[loc_PORTA]);
  sampled_images_ = images;
}

bool tPIC_16F877::execute1() { return step_as<tPIC_16F877>(); }

bool tPIC_16F877::step() { return step_as<tPIC_16F877>(); }

void tPIC_16F877::drive_ports_now() {
  if (!ports_driven()) drive_changed_ports();
  // Ports A and E hold analog pins that an analog partner may also write:
  // they are driven in every cycle, from states kept per TRIS and latch.
  tio_pin* const p = pins.data();
  const int32_t a0 = ra_states_[0], a1 = ra_states_[1], a2 = ra_states_[2], a3 = ra_states_[3], a4 = ra_states_[4],
                a5 = ra_states_[5];
  p[0].state = a0;
  p[1].state = a1;
  p[2].state = a2;
  p[3].state = a3;
  p[4].state = a4;
  p[5].state = a5;
  if (forty_pins) {
    const int32_t e0 = re_states_[0], e1 = re_states_[1], e2 = re_states_[2];
    p[32].state = e0;
    p[33].state = e1;
    p[34].state = e2;
  }
}

uint32_t tPIC_16F877::run_alone(uint32_t ticks) { return run_alone_as<tPIC_16F877>(ticks); }

uint32_t tPIC_16F877::run_alone_sampled(uint32_t ticks, Tgated_sampler& sampler) {
  return run_alone_as<tPIC_16F877, true>(ticks, &sampler);
}

bool tPIC_16F877::execute2() { return execute2_as<tPIC_16F877>(); }

bool tPIC_16F877::latch_pin(int32_t n, const uint8_t*& latch, int32_t& bit) const {
  // As drive_changed_ports sets them: ports A to E from pin 0, 8, 16, 24,
  // 32 (the oscillator pins between A and B are no port's). The USART
  // and the SPI write port C.
  if (n < 0 || n >= pin_count || n == 6 || n == 7) return false;
  const int32_t port = n / 8;
  if (port == 2 && ((regs[loc_RCSTA] & 0x80) || (regs[loc_SSPCON] & 0x20))) return false;
  bit = n % 8;
  latch = nullptr;
  if (!((regs[size_t(loc_TRISA + port)] >> bit) & 1)) {
    // An open-drain output: the pin shows the net (the chip lets go of it
    // at 1), not the latch.
    if ((open_drain_mask[size_t(port)] >> bit) & 1) return false;
    latch = &regs[size_t(loc_PORTA + port)];
  }
  return true;
}

uint64_t tPIC_16F877::drive_tris_signature() const {
  return five_bytes(&regs[loc_TRISA]) | uint64_t(regs[loc_RCSTA] & 0x80) << 40 |
         uint64_t(regs[loc_TXSTA] & 0x10) << 48 | uint64_t(regs[loc_SSPCON] & 0x2F) << 56;
}

void tPIC_16F877::drive_changed_ports() {
  pins_change();
  drive_snapshot[0] = drive_tris_signature();
  drive_snapshot[1] = five_bytes(&regs[loc_PORTA]);
  tio_pin* const p = pins.data();
  const uint32_t sig_a = uint32_t(regs[loc_TRISA] << 8 | regs[loc_PORTA]);
  if (sig_a != driven_a) {
    driven_a = sig_a;
    for (int32_t i = 0; i < 6; ++i)
      ra_states_[size_t(i)] = port_state(regs[loc_TRISA], regs[loc_PORTA], i, open_drain_mask[0]);
    open_drain_markers(0, regs[loc_TRISA], regs[loc_PORTA]);
  }
  // B, C and D only when what drives them changed.
  const uint32_t sig_b = uint32_t(regs[loc_TRISB] << 8 | regs[loc_PORTB]);
  if (sig_b != driven_b_) {
    driven_b_ = sig_b;
    drive_port(&p[8], 8, regs[loc_TRISB], regs[loc_PORTB]);
  }
  // The USART and the SPI master write some port C pins after this.
  const uint32_t sig_c = uint32_t((regs[loc_RCSTA] & 0x80) << 24 | (regs[loc_TXSTA] & 0x10) << 20 |
                                  (regs[loc_SSPCON] & 0x2F) << 16 | regs[loc_TRISC] << 8 | regs[loc_PORTC]);
  if (sig_c != driven_c_) {
    driven_c_ = sig_c;
    drive_port(&p[16], 8, regs[loc_TRISC], regs[loc_PORTC]);
    show_serial_lines();
  }
  if (forty_pins) {
    const uint32_t sig_d = uint32_t(regs[loc_TRISD] << 8 | regs[loc_PORTD]);
    if (sig_d != driven_d_) {
      driven_d_ = sig_d;
      drive_port(&p[24], 8, regs[loc_TRISD], regs[loc_PORTD]);
    }
    const uint32_t sig_e = uint32_t(regs[loc_TRISE] << 8 | regs[loc_PORTE]);
    if (sig_e != driven_e_) {
      driven_e_ = sig_e;
      for (int32_t i = 0; i < 3; ++i) re_states_[size_t(i)] = port_state(regs[loc_TRISE], regs[loc_PORTE], i);
    }
  }
}
