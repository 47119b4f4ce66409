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
    {"RA4-T0CK1", pin_tristate},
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

// Names by address 0x00..0x1F, banks 0..3.
constexpr const char* names[32][4] = {
    {"indir_adr", "indir_adr", "indir_adr", "indir_adr"},
    {"TMR0", "OPTION", "TMR0", "OPTION"},
    {"PCL", "PCL", "PCL", "PCL"},
    {"STATUS", "STATUS", "STATUS", "STATUS"},
    {"FSR", "FSR", "FSR", "FSR"},
    {"PORTA", "TRISA", "", ""},
    {"PORTB", "TRISB", "PORTB", "TRISB"},
    {"PORTC", "TRISC", "", ""},
    {"PORTD", "TRISD", "", ""},
    {"PORTE", "TRISE", "", ""},
    {"PCLATH", "PCLATH", "PCLATH", "PCLATH"},
    {"INTCON", "INTCON", "INTCON", "INTCON"},
    {"PIR1", "PIE1", "EEDATA", "EECON1"},
    {"PIR2", "PIE2", "EEADR", "EECON2"},
    {"TMR1L", "PCON", "EEDATH", "reserved"},
    {"TMR1H", "", "EEADRH", "reserved"},
    {"T1CON", "", "", ""},
    {"TMR2", "SSPCON2", "", ""},
    {"T2CON", "PR2", "", ""},
    {"SSPBUF", "SSPADD", "", ""},
    {"SSPCON", "SSPSTAT", "", ""},
    {"CCPR1L", "", "", ""},
    {"CCPR1H", "", "", ""},
    {"CCP1CON", "", "", ""},
    {"RCSTA", "TXSTA", "", ""},
    {"TXREG", "SPBRG", "", ""},
    {"RCREG", "", "", ""},
    {"CCPR2L", "", "", ""},
    {"CCPR2H", "", "", ""},
    {"CCP2CON", "", "", ""},
    {"ADRESH", "ADRESL", "", ""},
    {"ADCON0", "ADCON1", "", ""},
};

enum : int32_t {
  loc_SSPSTAT = 0x094,
  loc_EEDATA = 0x10C,
  loc_EEADR = 0x10D,
  loc_EEDATH = 0x10E,
  loc_EEADRH = 0x10F,
  loc_EECON1 = 0x18C,
};

// What a read of a location returns.
enum : uint8_t {
  r_stored,
  r_mirror,
  r_bank0,
  r_na,
  r_pcl,
  r_status,
  r_port_a,
  r_port_b,
  r_port_c,
  r_port_d,
  r_port_e,
  r_tmr1l,
  r_tmr1h,
  r_rcreg,
  r_sspbuf,
  r_mirror_shared,
  r_bank0_shared,
};

// What a write does after the value is stored.
enum : uint8_t {
  w_none,
  w_option,
  w_tmr0,
  w_pcl,
  w_status,
  w_bank0,
  w_tris,
  w_pir1,
  w_eecon1,
  w_eecon2,
  w_tmr1l,
  w_tmr1h,
  w_t1con,
  w_t2con,
  w_tmr2,
  w_sspbuf,
  w_sspcon,
  w_txsta,
  w_rcsta,
  w_txreg,
  w_spbrg,
  w_rcreg,
  w_adcon1,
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

// An input bit reads its pin (high when unconnected), an output bit the
// latch. Only connected inputs need a level.
inline uint8_t port_read(const tio_pin* pins, uint8_t connected, uint8_t tris, uint8_t latch) {
  uint8_t image = uint8_t(tris & ~connected);
  for (uint8_t m = uint8_t(tris & connected); m; m = uint8_t(m & (m - 1))) {
    const int i = __builtin_ctz(m);
    if (digital_input_level(pins[i]) != 0) image = uint8_t(image | (1 << i));
  }
  return uint8_t(image | (~tris & latch));
}

// Released (read as high) for an input bit, the latch bit for an output.
inline int32_t port_state(uint8_t tris, uint8_t latch, int32_t i) {
  return (tris >> i) & 1 ? state_weak_high : (latch >> i) & 1;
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
  set_usart_pins(23, 22, 2, 7, 6);
  spi_sck_pin = 19;
  spi_sdi_pin = 20;
  spi_sdo_pin = 21;
  has_port_c = true;
  has_ssp = true;
  version_text = "V0.3";
  static const char* const device_names[4] = {"PIC16F873", "PIC16F874", "PIC16F876", "PIC16F877"};
  name = device_names[(type_number_ >= 24 && type_number_ <= 27) ? type_number_ - 24 : 3];
  param_count = base_param_count + 13;
  set_pin_defs(pin_defs, pin_count);
  window_height = 415;
  window_width = 180;
  hex_file.clear();
  set_crystal("20000000");
  build_tables();
  finish_access_maps();
}

void tPIC_16F877::build_tables() {
  for (int32_t bank = 0; bank < 4; ++bank) {
    const int32_t mirror_bank = bank & 1;
    for (int32_t a = 0; a < 128; ++a) {
      const size_t loc = size_t(bank * 128 + a);
      uint8_t r = r_stored, w = w_none;
      uint16_t store = uint16_t(loc);
      const bool upper_banks = bank >= 2;
      switch (a) {
        case 0x00: break;
        case 0x01:
          r = r_mirror;
          w = mirror_bank ? w_option : w_tmr0;
          store = uint16_t(mirror_bank * 128 + a);
          break;
        case 0x02:
          r = r_pcl;
          w = w_pcl;
          break;
        case 0x03:
          r = r_status;
          w = w_status;
          break;
        case 0x04:
        case 0x0A:
        case 0x0B:
          r = r_bank0;
          w = w_bank0;
          break;
        case 0x05:
        case 0x07: r = bank == 0 ? (a == 5 ? r_port_a : r_port_c) : bank == 1 ? r_stored : r_na; break;
        case 0x06:
          r = mirror_bank ? r_mirror : r_port_b;
          store = uint16_t(mirror_bank * 128 + a);
          break;
        case 0x08:
        case 0x09:
          r = forty_pins && bank == 0 ? (a == 8 ? r_port_d : r_port_e) : forty_pins && bank == 1 ? r_stored : r_na;
          break;
        case 0x0C:
        case 0x0D: break;
        case 0x0E:
        case 0x0F: r = bank == 0 ? (a == 0x0E ? r_tmr1l : r_tmr1h) : bank == 3 ? r_na : r_stored; break;
        case 0x10:
        case 0x15:
        case 0x16:
        case 0x17:
        case 0x1B:
        case 0x1C:
        case 0x1D: break;
        case 0x11:
        case 0x12:
        case 0x13:
        case 0x14:
        case 0x18:
        case 0x19:
        case 0x1E:
        case 0x1F: r = upper_banks && !four_banks ? r_na : (a == 0x13 && bank == 0) ? r_sspbuf : r_stored; break;
        case 0x1A: r = bank == 0 ? r_rcreg : bank == 1 ? r_na : r_stored; break;
        default:
          if (!four_banks) {
            r = r_mirror_shared;
            store = uint16_t(mirror_bank * 128 + a);
          } else if (a >= 0x70) {
            r = r_bank0_shared;
            w = w_bank0;
          }
          break;
      }
      if (a >= 0x05 && a <= 0x09 && mirror_bank) w = w_tris;
      if (bank == 0) {
        switch (a) {
          case 0x0C: w = w_pir1; break;
          case 0x0E: w = w_tmr1l; break;
          case 0x0F: w = w_tmr1h; break;
          case 0x10: w = w_t1con; break;
          case 0x11: w = w_tmr2; break;
          case 0x12: w = w_t2con; break;
          case 0x13: w = w_sspbuf; break;
          case 0x14: w = w_sspcon; break;
          case 0x18: w = w_rcsta; break;
          case 0x19: w = w_txreg; break;
          case 0x1A: w = w_rcreg; break;
          default: break;
        }
      } else if (bank == 1) {
        switch (a) {
          case 0x18: w = w_txsta; break;
          case 0x19: w = w_spbrg; break;
          case 0x1F: w = w_adcon1; break;
          default: break;
        }
      } else if (bank == 3) {
        if (a == 0x0C) w = w_eecon1;
        if (a == 0x0D) w = w_eecon2;
      }
      read_op_[loc] = r;
      write_op_[loc] = w;
      write_loc_[loc] = store;

      // The instruction fast path: the plain cases of the two tables.
      // Address 0 (indirect) always takes the register operations.
      if (a == 0) continue;
      const uint16_t mirror = uint16_t(mirror_bank * 128 + a);
      switch (r) {
        case r_stored: read_map[loc] = uint16_t(loc); break;
        case r_mirror: read_map[loc] = mirror; break;
        case r_bank0: read_map[loc] = uint16_t(a); break;
        case r_na: read_map[loc] = uint16_t(loc | map_na); break;
        case r_status: read_map[loc] = map_status; break;
        case r_mirror_shared: read_map[loc] = uint16_t(mirror | map_shared); break;
        case r_bank0_shared: read_map[loc] = uint16_t(a | map_shared); break;
        default: break;
      }
      if (w == w_none) write_map[loc] = {store, store};
      else if (w == w_bank0) write_map[loc] = {store, uint16_t(a)};
    }
  }
}

std::string tPIC_16F877::register_name(int32_t address, int32_t bank) {
  if (address < 0 || address >= 32 || bank < 0 || bank > 3) return {};
  if (!forty_pins && (address == 0x08 || address == 0x09)) return {};
  return names[address][bank];
}

uint8_t tPIC_16F877::read_register(int32_t bank, int32_t address) {
  not_available = shared = false;
  if (!accept_register(bank, address)) return regs[size_t((bank * 128 + address) & 511)];
  const size_t loc = size_t(bank * 128 + address);
  switch (read_op_[loc]) {
    case r_stored: return regs[loc];
    case r_mirror: return regs[size_t((bank & 1) * 128 + address)];
    case r_bank0: return regs[size_t(address)];
    case r_na: not_available = true; return regs[loc];
    case r_pcl: return uint8_t(pc);
    case r_status: return status_value();
    case r_port_a: return port_image[0];
    case r_port_b: return port_image[1];
    case r_port_c: return port_image[2];
    case r_port_d: return port_image[3];
    case r_port_e: return port_image[4];
    case r_tmr1l: return uint8_t(tmr1_value);
    case r_tmr1h: return uint8_t(tmr1_value >> 8);
    case r_rcreg: return rcreg_read();
    case r_sspbuf:
      // Reading the received byte empties the buffer (BF).
      if (!refresh) regs[loc_SSPSTAT] &= uint8_t(~0x01);
      return regs[loc];
    case r_mirror_shared: shared = true; return regs[size_t((bank & 1) * 128 + address)];
    case r_bank0_shared: shared = true; return regs[size_t(address)];
    default: return regs[loc];
  }
}

void tPIC_16F877::write_register(int32_t bank, int32_t address, uint8_t value) {
  if (!accept_register(bank, address)) return;
  const size_t loc = size_t(bank * 128 + address);
  const size_t store = write_loc_[loc];
  const uint8_t old = regs[store];
  regs[store] = value;
  switch (write_op_[loc]) {
    case w_none: break;
    case w_option: option_written(value); break;
    case w_tmr0: tmr0_written(); break;
    case w_pcl: write_pcl(value); break;
    case w_status:
      C = value & 1;
      DC = value & 2;
      Z = value & 4;
      regs[loc_STATUS] = value;
      current_bank = uint8_t((value >> 5) & 3);
      break;
    case w_bank0: regs[size_t(address)] = value; break;
    case w_tris: tris_markers(address, value); break;
    case w_pir1: regs[loc] = uint8_t((value & ~0x30) | (old & 0x30)); break;
    case w_eecon1: eecon1_written(old, value); break;
    case w_eecon2: eecon2_unlock(value); break;
    case w_tmr1l: tmr1_write_low(value); break;
    case w_tmr1h: tmr1_write_high(value); break;
    case w_t1con: t1con_written(value); break;
    case w_t2con: t2con_written(value); break;
    case w_tmr2: tmr2_written(); break;
    case w_sspbuf: sspbuf_written(); break;
    case w_sspcon: sspcon_written(value); break;
    case w_txsta:
      txsta_written(value);
      if (value & 0x20) set_marker_colour(22, colour_output);
      break;
    case w_rcsta: rcsta_written(old, value); break;
    case w_txreg: txreg_written(); break;
    case w_spbrg: spbrg_written(); break;
    case w_rcreg: regs[loc] = old; break;
    case w_adcon1: apply_adcon1(value); break;
    default: break;
  }
}

void tPIC_16F877::tris_markers(int32_t address, uint8_t tris) {
  const bool spen = regs[loc_RCSTA] & 0x80;
  const int32_t first = (address - 5) * 8;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t pin = first + i;
    if (pin >= pin_count) break;
    const bool output = !((tris >> i) & 1) || (pin == 22 && spen);
    set_marker_colour(pin, output ? colour_output : colour_input);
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
    regs[loc_EECON1] &= uint8_t(~0x03);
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
  eecon1_unlock(value, eepgd_latch);
}

void tPIC_16F877::complete_write() {
  tPIC_14_coreform::complete_write();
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


void tPIC_16F877::sample_ports() {
  const uint8_t a = uint8_t(port_read(&pins[0], connected_mask[0] & 0x3F, regs[loc_TRISA] & 0x3F, regs[loc_PORTA]) &
                            0x3F);
  ra4_changed = (a ^ port_image[0]) & 0x10;
  port_image[0] = a;

  const uint8_t trisb = regs[loc_TRISB];
  const uint8_t b = port_read(&pins[8], connected_mask[1], trisb, regs[loc_PORTB]);
  const uint8_t old_b = port_image[1];
  const uint8_t changed_b = uint8_t(b ^ old_b);
  if (changed_b & trisb & 0xF0) regs[loc_INTCON] |= 0x01;
  if (changed_b & 0x01) {
    const bool rising = !(old_b & 1);
    if (rising == bool(regs[loc_OPTION] & 0x40)) regs[loc_INTCON] |= 0x02;
  }
  port_image[1] = b;

  const uint8_t c = port_read(&pins[16], connected_mask[2], regs[loc_TRISC], regs[loc_PORTC]);
  const uint8_t changed_c = uint8_t(c ^ port_image[2]);
  rc0_changed = changed_c & 0x01;
  rc1_changed = changed_c & 0x02;
  port_image[2] = c;

  uint8_t d = port_image[3], e = port_image[4];
  if (forty_pins) {
    d = port_image[3] = port_read(&pins[24], connected_mask[3], regs[loc_TRISD], regs[loc_PORTD]);
    e = port_image[4] = uint8_t(
        port_read(&pins[32], connected_mask[4] & 0x07, regs[loc_TRISE] & 0x07, regs[loc_PORTE]) & 0x07);
  }

  // Only images made from TRIS and the latches alone can be reused.
  const uint64_t tris = five_bytes(&regs[loc_TRISA]);
  sampled_tris_ = tris & five_bytes(connected_mask.data()) ? UINT64_MAX : tris;
  sampled_read_tris_ = tris;
  inputs_fresh_ = true;
  sampled_latches_ = five_bytes(&regs[loc_PORTA]);
  // From the bytes just made: reading the images back as one word right
  // after their byte stores would stall the load.
  sampled_images_ = but_serial(a | uint64_t(b) << 8 | uint64_t(c) << 16 | uint64_t(d) << 24 | uint64_t(e) << 32);
  sampled_serial_ = uint8_t(c & serial_bits);
  check_tx_steady();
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

void tPIC_16F877::drive_steps() {
  usart_transmit_if_due();
  if (regs[loc_SSPCON] & 0x20) spi_transmit();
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
  if (!((regs[size_t(loc_TRISA + port)] >> bit) & 1)) latch = &regs[size_t(loc_PORTA + port)];
  return true;
}

uint64_t tPIC_16F877::drive_tris_signature() const {
  return five_bytes(&regs[loc_TRISA]) | uint64_t(regs[loc_RCSTA] & 0x80) << 40 |
         uint64_t(regs[loc_TXSTA] & 0x10) << 48 | uint64_t(regs[loc_SSPCON] & 0x2F) << 56;
}

void tPIC_16F877::drive_changed_ports() {
  drive_snapshot[0] = drive_tris_signature();
  drive_snapshot[1] = five_bytes(&regs[loc_PORTA]);
  tio_pin* const p = pins.data();
  const uint32_t sig_a = uint32_t(regs[loc_TRISA] << 8 | regs[loc_PORTA]);
  if (sig_a != driven_a) {
    driven_a = sig_a;
    for (int32_t i = 0; i < 6; ++i) ra_states_[size_t(i)] = port_state(regs[loc_TRISA], regs[loc_PORTA], i);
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
  check_tx_steady();
}
