#include "pic16f628.h"

#include "pic14_step.h"
#include "pin_levels.h"

namespace {

constexpr Tpic_pin_def pin_defs[16] = {
    {"RA0-AN0", pin_analog_in}, {"RA1-AN1", pin_analog_in}, {"RA2-Vref", pin_analog_in},  {"RA3-CMP1", pin_analog_in},
    {"RA4-CMP2", pin_tristate}, {"RA5-MCLR", pin_tristate}, {"RA6-X2-out", pin_tristate}, {"RA7-X1-in", pin_tristate},
    {"RB0-INT", pin_tristate},  {"RB1-Rx", pin_tristate},   {"RB2-Tx", pin_tristate},     {"RB3-CCP1", pin_tristate},
    {"RB4", pin_tristate},      {"RB5", pin_tristate},      {"RB6-T1OSO", pin_tristate},  {"RB7-T1OSI", pin_tristate},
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
    {"", "", "", ""},
    {"", "", "", ""},
    {"", "", "", ""},
    {"PCLATH", "PCLATH", "PCLATH", "PCLATH"},
    {"INTCON", "INTCON", "INTCON", "INTCON"},
    {"PIR1", "PIE1", "", ""},
    {"", "", "", ""},
    {"TMR1L", "PCON", "", ""},
    {"TMR1H", "", "", ""},
    {"T1CON", "", "", ""},
    {"TMR2", "", "", ""},
    {"T2CON", "PR2", "", ""},
    {"", "", "", ""},
    {"", "", "", ""},
    {"CCPR1L", "", "", ""},
    {"CCPR1H", "", "", ""},
    {"CCP1CON", "", "", ""},
    {"RCSTA", "TXSTA", "", ""},
    {"TXREG", "SPBRG", "", ""},
    {"RCREG", "EEDATA", "", ""},
    {"", "EEADR", "", ""},
    {"", "EECON1", "", ""},
    {"", "EECON2", "", ""},
    {"", "", "", ""},
    {"CMCON", "VRCON", "", ""},
};

enum : int32_t { loc_EEDATA = 0x09A, loc_EEADR = 0x09B, loc_EECON1 = 0x09C, loc_VRCON = 0x09F };

// An input bit reads its pin (high when unconnected), an output bit the
// latch. Only connected inputs need a level; the others read 1.
inline uint8_t port_read(const tio_pin* pins, uint8_t connected, uint8_t tris, uint8_t latch) {
  uint8_t image = uint8_t(tris & ~connected);
  for (uint8_t m = uint8_t(tris & connected); m; m = uint8_t(m & (m - 1))) {
    const int i = __builtin_ctz(m);
    if (digital_input_level(pins[i]) != 0) image = uint8_t(image | (1 << i));
  }
  return uint8_t(image | (~tris & latch));
}

}  // namespace

tPIC_16F628::tPIC_16F628(int32_t index_, int32_t type_number_)
    : tPIC_14_coreform(index_, type_number_, 16, type_number_ == 3 ? 1024 : 2048, 128) {
  set_usart_pins(9, 10, 1, 1, 2);
  version_text = "V0.3";
  name = type_number_ == 3 ? "PIC16F627" : "PIC16F628";
  param_count = base_param_count + 13;
  set_pin_defs(pin_defs, 16);
  window_height = 240;
  window_width = 180;
  hex_file.clear();
  set_crystal("20000000");
  build_access_maps();
  finish_access_maps();
}

void tPIC_16F628::build_access_maps() {
  // The plain cases of read_register and write_register below; every other
  // location keeps the slow entry and takes them.
  for (int32_t bank = 0; bank < 4; ++bank)
    for (int32_t a = 1; a < 128; ++a) {
      const uint16_t loc = uint16_t(bank * 128 + a);
      const uint16_t na = uint16_t(loc | map_na);
      uint16_t r = map_slow;
      switch (a) {
        case 0x01: r = uint16_t((bank & 1) * 128 + 1); break;
        case 0x02: break;
        case 0x03: r = map_status; break;
        case 0x04:
        case 0x0A:
        case 0x0B: r = uint16_t(a); break;
        case 0x05: r = bank == 1 ? uint16_t(loc_TRISA) : bank == 0 ? map_slow : na; break;
        case 0x06: r = bank & 1 ? uint16_t(loc_TRISB) : map_slow; break;
        case 0x07:
        case 0x08:
        case 0x09:
        case 0x0D:
        case 0x13:
        case 0x14:
        case 0x1E: r = na; break;
        case 0x0C: r = bank < 2 ? loc : na; break;
        case 0x0E: r = bank == 1 ? loc : bank == 0 ? map_slow : na; break;
        case 0x0F: r = bank == 0 ? map_slow : na; break;
        case 0x10:
        case 0x11:
        case 0x15:
        case 0x16:
        case 0x17: r = bank == 0 ? loc : na; break;
        case 0x12:
        case 0x18:
        case 0x19:
        case 0x1F: r = bank < 2 ? loc : na; break;
        case 0x1A: r = bank == 1 ? loc : bank == 0 ? map_slow : na; break;
        case 0x1B:
        case 0x1C:
        case 0x1D: r = bank == 1 ? loc : na; break;
        default:
          if (a >= 0x70) r = uint16_t(a | map_shared);
          else if (a < 0x50) r = bank < 3 ? loc : na;
          else if (a >= 0x20) r = bank < 2 ? loc : na;
          break;
      }
      read_map[loc] = r;

      bool plain = true;
      uint16_t second = loc;
      switch (a) {
        case 0x01:
        case 0x02:
        case 0x03: plain = false; break;
        case 0x04:
        case 0x0A:
        case 0x0B: second = uint16_t(a); break;
        case 0x05: plain = !(bank & 1); break;
        case 0x06: plain = !(bank & 1); break;
        default:
          if (a >= 0x70) second = uint16_t(a);
          else if (bank == 0) plain = !(a == 0x0C || (a >= 0x0E && a <= 0x12) || (a >= 0x18 && a <= 0x1A));
          else if (bank == 1) plain = !(a == 0x18 || a == 0x19 || a == 0x1C || a == 0x1D || a == 0x1F);
          break;
      }
      // PORTB's and TMR0's upper-bank addresses store in banks 0 and 1.
      uint16_t first = loc;
      if (a == 0x06 && bank == 2) first = second = 0x006;
      if (plain) write_map[loc] = {first, second};
    }
}

std::string tPIC_16F628::register_name(int32_t address, int32_t bank) {
  if (address < 0 || address >= 32 || bank < 0 || bank > 3) return {};
  return names[address][bank];
}

uint8_t tPIC_16F628::read_register(int32_t bank, int32_t address) {
  not_available = shared = false;
  if (!accept_register(bank, address)) return regs[size_t((bank * 128 + address) & 511)];
  const size_t loc = size_t(bank * 128 + address);
  auto na = [&]() {
    not_available = true;
    return regs[loc];
  };
  switch (address) {
    case 0x00: return regs[loc];
    case 0x01: return regs[size_t((bank & 1) * 128 + 1)];
    case 0x02: return uint8_t(pc);
    case 0x03: return status_value();
    case 0x04:
    case 0x0A:
    case 0x0B: return regs[size_t(address)];
    case 0x05: return bank == 0 ? port_image[0] : bank == 1 ? regs[loc_TRISA] : na();
    case 0x06: return bank & 1 ? regs[loc_TRISB] : port_image[1];
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0x13:
    case 0x14:
    case 0x1E: return na();
    case 0x0C: return bank < 2 ? regs[loc] : na();
    case 0x0E: return bank == 0 ? uint8_t(tmr1_value) : bank == 1 ? regs[loc] : na();
    case 0x0F: return bank == 0 ? uint8_t(tmr1_value >> 8) : na();
    case 0x10:
    case 0x11:
    case 0x15:
    case 0x16:
    case 0x17: return bank == 0 ? regs[loc] : na();
    case 0x12:
    case 0x18:
    case 0x19:
    case 0x1F: return bank < 2 ? regs[loc] : na();
    case 0x1A: return bank == 0 ? rcreg_read() : bank == 1 ? regs[loc] : na();
    case 0x1B:
    case 0x1C:
    case 0x1D: return bank == 1 ? regs[loc] : na();
    default: break;
  }
  if (address >= 0x70) {
    shared = true;
    return regs[size_t(address)];
  }
  if (address < 0x50) return bank < 3 ? regs[loc] : na();
  return bank < 2 ? regs[loc] : na();
}

void tPIC_16F628::write_register(int32_t bank, int32_t address, uint8_t value) {
  if (!accept_register(bank, address)) return;
  if ((address == 0x01 || address == 0x06) && bank >= 2) bank -= 2;
  const size_t loc = size_t(bank * 128 + address);
  const uint8_t old = regs[loc];
  regs[loc] = value;
  switch (address) {
    case 0x01:
      if (bank == 1) option_written(value);
      else tmr0_written();
      return;
    case 0x02: write_pcl(value); return;
    case 0x03:
      C = value & 1;
      DC = value & 2;
      Z = value & 4;
      regs[loc_STATUS] = value;
      current_bank = uint8_t((value >> 5) & 3);
      return;
    case 0x04:
    case 0x0A:
    case 0x0B: regs[size_t(address)] = value; return;
    case 0x05:
      if (bank & 1) tris_markers(0, value);
      return;
    case 0x06:
      if (bank == 1) tris_markers(8, value);
      return;
    default: break;
  }
  if (address >= 0x70) {
    regs[size_t(address)] = value;
    return;
  }
  if (bank == 0) {
    switch (address) {
      case 0x0C: regs[loc] = uint8_t((value & ~0x30) | (old & 0x30)); break;
      case 0x0E: tmr1_write_low(value); break;
      case 0x0F: tmr1_write_high(value); break;
      case 0x10: t1con_written(value); break;
      case 0x11: tmr2_written(); break;
      case 0x12: t2con_written(value); break;
      case 0x18: rcsta_written(old, value); break;
      case 0x19: txreg_written(); break;
      case 0x1A: regs[loc] = old; break;
      default: break;
    }
  } else if (bank == 1) {
    switch (address) {
      case 0x18:
        txsta_written(value);
        if (value & 0x20) set_marker_colour(10, 255);
        break;
      case 0x19: spbrg_written(); break;
      case 0x1C:
        if (value & 0x01) {
          regs[loc_EECON1] &= uint8_t(~0x03);
          const uint8_t a = regs[loc_EEADR];
          regs[loc_EEDATA] = a < eeprom_size ? eeprom[a] : 0xFF;
        }
        eecon1_unlock(value, false);
        break;
      case 0x1D: eecon2_unlock(value); break;
      case 0x1F:
        if (value & 0xC0) {
          set_marker_colour(2, 0xFF0000);
          pins[2].kind = pin_analog_out;
        }
        break;
      default: break;
    }
  }
}

void tPIC_16F628::tris_markers(int32_t first_pin, uint8_t tris) {
  const bool spen = regs[loc_RCSTA] & 0x80;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t pin = first_pin + i;
    const bool output = !((tris >> i) & 1) || (pin == 10 && spen);
    set_marker_colour(pin, pin == 5 ? 128 : output ? 255 : 128);
  }
}

void tPIC_16F628::complete_write() {
  tPIC_14_coreform::complete_write();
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

void tPIC_16F628::sample_ports() {
  const uint8_t trisa = regs[loc_TRISA], porta = regs[loc_PORTA];
  const uint8_t trisb = regs[loc_TRISB], portb = regs[loc_PORTB];
  const bool pins_read = (trisa & connected_mask[0]) | (trisb & connected_mask[1]);
  const uint8_t a = port_read(&pins[0], connected_mask[0], trisa, porta);
  ra4_changed = (a ^ port_image[0]) & 0x10;
  port_image[0] = a;
  const uint8_t b = port_read(&pins[8], connected_mask[1], trisb, portb);
  const uint8_t old = port_image[1];
  const uint8_t changed = uint8_t(b ^ old);
  rb6_changed = changed & 0x40;
  rb7_changed = changed & 0x80;
  if (changed & trisb & 0xF0) regs[loc_INTCON] |= 0x01;
  if (changed & 0x01) {
    const bool rising = !(old & 1);
    if (rising == bool(regs[loc_OPTION] & 0x40)) regs[loc_INTCON] |= 0x02;
  }
  port_image[1] = b;
  // Only images made from TRIS and the latches alone can be reused; a
  // change of the connections invalidates them (rebuild_connected_masks).
  sampled_read_sig_ = signature_of(uint16_t(a | b << 8));
  sampled_sig_ = pins_read ? UINT64_MAX : sampled_read_sig_;
  inputs_fresh_ = true;
  sampled_serial_ = uint8_t(b & serial_bits);
  check_tx_steady();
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

void tPIC_16F628::drive_steps() { usart_transmit_if_due(); }

uint32_t tPIC_16F628::run_alone(uint32_t ticks) { return run_alone_as<tPIC_16F628>(ticks); }

uint32_t tPIC_16F628::run_alone_sampled(uint32_t ticks, Tgated_sampler& sampler) {
  return run_alone_as<tPIC_16F628, true>(ticks, &sampler);
}

bool tPIC_16F628::execute2() { return execute2_as<tPIC_16F628>(); }

bool tPIC_16F628::latch_pin(int32_t n, const uint8_t*& latch, int32_t& bit) const {
  // As drive_changed_ports sets them; the USART's step writes port B.
  if (n < 0 || n >= 16 || (n >= 8 && (regs[loc_RCSTA] & 0x80))) return false;
  const bool port_a = n < 8;
  bit = n & 7;
  latch = nullptr;
  // MCLR, and RA2 while it gives the voltage reference.
  if (n == 5 || (n == 2 && regs[loc_VRCON] >= 0xC0)) return true;
  if (!((regs[port_a ? loc_TRISA : loc_TRISB] >> bit) & 1)) latch = &regs[port_a ? loc_PORTA : loc_PORTB];
  return true;
}

void tPIC_16F628::drive_changed_ports() {
  drive_snapshot[0] = drive_signature();
  // RA4-RA7 follow TRISA and PORTA only.
  const uint8_t trisa = regs[loc_TRISA], porta = regs[loc_PORTA];
  const uint32_t drive_a = uint32_t(trisa << 8 | porta);
  if (drive_a != driven_a) {
    driven_a = drive_a;
    for (int32_t i = 0; i < 4; ++i) ra_states_[size_t(i)] = (trisa >> i) & 1 ? state_weak_high : (porta >> i) & 1;
    for (int32_t i = 4; i < 8; ++i)
      pins[size_t(i)].state = ((trisa >> i) & 1) || i == 5 ? state_weak_high : (porta >> i) & 1;
  }
  const uint8_t vrcon = regs[loc_VRCON];
  ra2_state_ = vrcon < 0xC0 ? ra_states_[2] : (vrcon & 0x20) ? ((vrcon & 0x0F) * 1024) / 24 : (vrcon & 0x0F) * 32 + 256;
  // Port B pins are digital and only this chip sets them: they change
  // only when TRISB, PORTB or the USART's hold on its pins (SPEN, SYNC) does.
  const uint32_t drive_b = uint32_t((regs[loc_TXSTA] & 0x10) << 20 | (regs[loc_RCSTA] & 0x80) << 16 |
                                    regs[loc_TRISB] << 8 | regs[loc_PORTB]);
  if (drive_b != driven_b) {
    driven_b = drive_b;
    const uint8_t trisb = regs[loc_TRISB], portb = regs[loc_PORTB];
    tio_pin* const b = &pins[8];
#pragma GCC unroll 8
    for (uint32_t i = 0; i < 8; ++i) b[i].state = (trisb >> i) & 1 ? state_weak_high : int32_t((portb >> i) & 1);
  }
  check_tx_steady();
}
