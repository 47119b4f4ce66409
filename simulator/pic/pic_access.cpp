// Register access through the chip's register table: each read and write
// goes to the peripheral that owns the location, and the instruction fast
// path's table comes from the same map.
#include "pic14_coreform.h"

namespace {

constexpr int32_t loc_SSPSTAT = 0x094;

// Kinds whose value is the stored byte (bits outside the mask were
// dropped when it was written).
bool read_is_stored(Tsfr kind) {
  switch (kind) {
    case Tsfr::missing:
    case Tsfr::indf:
    case Tsfr::tmr0:
    case Tsfr::pcl:
    case Tsfr::status:
    case Tsfr::port:
    case Tsfr::tmr1l:
    case Tsfr::tmr1h:
    case Tsfr::tmr2:
    case Tsfr::rcreg:
    case Tsfr::sspbuf:
    case Tsfr::eecon2: return false;
    default: return true;
  }
}

// Kinds whose write only stores the byte.
bool write_only_stores(const Tslot& s) {
  switch (s.kind) {
    case Tsfr::ram:
    case Tsfr::fsr:
    case Tsfr::intcon:
    case Tsfr::plain:
    case Tsfr::pie:
    case Tsfr::eedata:
    case Tsfr::eeadr: return s.mask == 0xFF;
    default: return false;
  }
}

}  // namespace

void tPIC_14_coreform::set_registers(std::initializer_list<std::span<const Tsfr_def>> sfrs,
                                     std::span<const Tram_def> ram) {
  registers = Tregister_map(sfrs, ram);
  build_access();
}

void tPIC_14_coreform::build_access() {
  ++access_version;
  for (uint32_t loc = 0; loc < 512; ++loc) {
    const Tslot& s = registers.slot(loc);
    Taccess& a = access[loc];
    a.na = a.shared = false;
    a.read = map_slow;
    // Address 0 (indirect) always takes the register operations.
    if ((loc & 0x7F) == 0) {
      a.write1 = a.write2 = map_slow;
      continue;
    }
    if (s.kind == Tsfr::status) a.read = map_status;
    else if (read_is_stored(s.kind)) a.read = s.home;
    a.shared = s.shared;
    const bool plain_write = write_only_stores(s);
    a.write1 = a.write2 = plain_write ? s.home : map_slow;
    if (plain_write && a.read == s.home) a.read |= map_echo;
    if (s.kind == Tsfr::port) a.read = a.write1 = uint16_t(map_slow | map_port | s.home);
  }
}

std::string tPIC_14_coreform::register_name(int32_t address, int32_t bank) {
  if (address < 0 || address >= 128 || bank < 0 || bank > 3) return {};
  const Tslot& s = registers.slot(uint32_t(bank * 128 + address));
  return s.kind == Tsfr::ram ? std::string() : std::string(s.name);
}

uint8_t tPIC_14_coreform::read_register(int32_t bank, int32_t address) {
  not_available = shared = false;
  if (!accept_register(bank, address)) return regs[size_t((bank * 128 + address) & 511)];
  const Tslot& s = registers.slot(uint32_t(bank * 128 + address));
  switch (s.kind) {
    case Tsfr::ram: shared = s.shared; return regs[s.home];
    case Tsfr::missing: not_available = true; return 0;
    // INDF through an FSR that points at INDF itself.
    case Tsfr::indf: return 0;
    case Tsfr::tmr0: return timer0.read();
    case Tsfr::pcl: return uint8_t(pc);
    case Tsfr::status: return status_value();
    case Tsfr::port: return uint8_t(port_image[s.arg] & s.mask);
    case Tsfr::tmr1l: return uint8_t(timer1.read());
    case Tsfr::tmr1h: return uint8_t(timer1.read() >> 8);
    case Tsfr::tmr2: return timer2.read();
    case Tsfr::rcreg: return usart.rcreg_read();
    case Tsfr::sspbuf:
      // Reading the received byte empties the buffer (BF).
      if (!refresh) regs[loc_SSPSTAT] &= uint8_t(~0x01);
      return regs[s.home];
    // Not a register one can read.
    case Tsfr::eecon2: return 0;
    default: return regs[s.home];
  }
}

void tPIC_14_coreform::write_register(int32_t bank, int32_t address, uint8_t value) {
  if (!accept_register(bank, address)) return;
  const Tslot& s = registers.slot(uint32_t(bank * 128 + address));
  uint8_t& r = regs[s.home];
  const uint8_t old = r;
  const uint8_t v = uint8_t(value & s.mask);
  switch (s.kind) {
    case Tsfr::missing:
    case Tsfr::indf:
    case Tsfr::rcreg: return;
    case Tsfr::status: write_status(value); return;
    case Tsfr::pcl: write_pcl(value); return;
    case Tsfr::tmr0: timer0.write(value); return;
    case Tsfr::option:
      // Both owners of the prescaler count up to here under the old value.
      timer0.sync();
      watchdog.sync();
      r = v;
      timer0.option_written();
      watchdog.option_written();
      reads_written();  // T0CS: RA4 as an edge
      return;
    case Tsfr::pir:
      // RCIF and TXIF follow the USART, not the program.
      r = s.arg == 1 ? uint8_t((v & ~0x30) | (old & 0x30)) : v;
      return;
    case Tsfr::tmr1l: timer1.write_low(value); return;
    case Tsfr::tmr1h: timer1.write_high(value); return;
    case Tsfr::t1con:
      timer1.sync();
      r = v;
      timer1.t1con_written(old);
      reads_written();  // TMR1CS: its clock pins as edges
      return;
    case Tsfr::tmr2: timer2.write(value); return;
    case Tsfr::t2con:
      timer2.sync();
      r = v;
      timer2.t2con_written();
      return;
    case Tsfr::pr2:
      timer2.sync();
      r = v;
      timer2.pr2_written();
      return;
    case Tsfr::rcsta:
      r = v;
      usart.rcsta_written(old);
      reads_written();
      return;
    case Tsfr::txsta:
      // TRMT is the transmitter's.
      r = uint8_t((v & ~0x02) | (old & 0x02));
      usart.txsta_written(old);
      if (v & 0x20) set_marker_colour(usart.tx_pin, 255);
      reads_written();
      return;
    case Tsfr::spbrg:
      r = v;
      usart.spbrg_written();
      return;
    case Tsfr::txreg:
      r = v;
      usart.txreg_written();
      return;
    case Tsfr::sspbuf:
      r = v;
      spi.sspbuf_written();
      return;
    case Tsfr::sspcon:
      r = v;
      spi.sspcon_written();
      reads_written();
      return;
    case Tsfr::eecon2: memory_write.eecon2_written(value); return;
    case Tsfr::port:
      r = v;
      // An open-drain pin at 1 reads its pin; at 0 it does not.
      if ((v ^ old) & open_drain_mask[s.arg]) reads_written();
      return;
    case Tsfr::tris:
    case Tsfr::vrcon:
    case Tsfr::adcon1:
    case Tsfr::eecon1:
      r = v;
      model_write(s, v, old);
      reads_written();
      return;
    default: r = v; return;
  }
}
