#pragma once
// A chip's register file as data: one table per chip names every special
// function register (where it lives, which banks mirror it, what kind of
// register it is, its implemented bits, its power-on and reset values) and
// the general-purpose RAM. The read and write dispatch, the instruction
// fast path's access table and the quiet runs' view of an access are all
// made from it.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

// What a location is. Registers of one kind share their rules; `arg` of a
// row tells them apart where several exist (the port index).
enum class Tsfr : uint8_t {
  ram,      // general-purpose RAM
  missing,  // no register here: reads 0, writes are dropped
  plain,    // stored as written (bits outside the mask read 0)
  indf,
  tmr0,
  option,
  pcl,
  status,
  fsr,
  pclath,
  intcon,
  port,  // arg: port index 0..4 (A..E); reads the pins, writes the latch
  tris,  // arg: port index
  pir,   // arg: 1 or 2
  pie,   // arg: 1 or 2
  pcon,
  tmr1l,
  tmr1h,
  t1con,
  tmr2,
  t2con,
  pr2,
  rcsta,
  txsta,
  spbrg,
  txreg,
  rcreg,
  sspbuf,
  sspcon,
  eedata,
  eeadr,
  eecon1,
  eecon2,
  vrcon,
  adcon1,
};

// Bank bits of a row: the banks at whose address the register also shows.
enum : uint8_t { in_bank0 = 1, in_bank1 = 2, in_bank2 = 4, in_bank3 = 8 };

// One special function register of a chip's table.
struct Tsfr_def {
  uint16_t home;  // bank x 128 + address of the byte that holds it
  uint8_t banks;  // in_bankN bits: also seen at bank N x 128 + address
  Tsfr kind;
  uint8_t arg = 0;
  const char* name = "";
  uint8_t mask = 0xFF;  // implemented bits; the others read 0
  uint8_t por = 0;      // after power-on (unknown bits 0)
  uint8_t keep = 0xFF;  // bits that an MCLR or watchdog reset leaves
  uint8_t reset = 0;    // the other bits after such a reset
};

constexpr uint8_t all_banks = in_bank0 | in_bank1 | in_bank2 | in_bank3;

// The rows every chip here has alike, from the data sheets: the core's
// registers, and TMR1, TMR2, CCP1 and the USART. Each chip's own table
// adds its ports, flags and memories.
constexpr Tsfr_def core_sfrs[] = {
    {0x000, all_banks, Tsfr::indf, 0, "indir_adr"},
    {0x001, in_bank2, Tsfr::tmr0, 0, "TMR0"},
    {0x081, in_bank3, Tsfr::option, 0, "OPTION", 0xFF, 0xFF, 0x00, 0xFF},
    {0x002, all_banks, Tsfr::pcl, 0, "PCL", 0xFF, 0, 0, 0},
    {0x003, all_banks, Tsfr::status, 0, "STATUS", 0xFF, 0x18, 0x07, 0x00},
    {0x004, all_banks, Tsfr::fsr, 0, "FSR"},
    {0x00A, all_banks, Tsfr::pclath, 0, "PCLATH", 0x1F, 0, 0, 0},
    {0x00B, all_banks, Tsfr::intcon, 0, "INTCON", 0xFF, 0, 0x01, 0},
};
constexpr Tsfr_def timer_usart_sfrs[] = {
    {0x00E, 0, Tsfr::tmr1l, 0, "TMR1L"},
    {0x00F, 0, Tsfr::tmr1h, 0, "TMR1H"},
    {0x010, 0, Tsfr::t1con, 0, "T1CON", 0x3F, 0, 0x3F, 0},
    {0x011, 0, Tsfr::tmr2, 0, "TMR2", 0xFF, 0, 0, 0},
    {0x012, 0, Tsfr::t2con, 0, "T2CON", 0x7F, 0, 0, 0},
    {0x092, 0, Tsfr::pr2, 0, "PR2", 0xFF, 0xFF, 0, 0xFF},
    {0x015, 0, Tsfr::plain, 0, "CCPR1L"},
    {0x016, 0, Tsfr::plain, 0, "CCPR1H"},
    {0x017, 0, Tsfr::plain, 0, "CCP1CON", 0x3F, 0, 0, 0},
    {0x018, 0, Tsfr::rcsta, 0, "RCSTA", 0xFF, 0, 0, 0},
    {0x098, 0, Tsfr::txsta, 0, "TXSTA", 0xF7, 0x02, 0, 0x02},
    {0x019, 0, Tsfr::txreg, 0, "TXREG", 0xFF, 0, 0, 0},
    {0x099, 0, Tsfr::spbrg, 0, "SPBRG", 0xFF, 0, 0, 0},
    {0x01A, 0, Tsfr::rcreg, 0, "RCREG", 0xFF, 0, 0, 0},
};

// General-purpose RAM: [first, last] in one bank; `home` is where its bytes
// live (a mirror of another bank's RAM names that bank's first address).
struct Tram_def {
  uint16_t first, last;
  uint16_t home;
  bool shared = false;  // the same bytes in every bank (0x70-0x7F)
};

// One location of the register file (bank x 128 + address) as the table
// made it.
struct Tslot {
  uint16_t home = 0;
  Tsfr kind = Tsfr::missing;
  uint8_t arg = 0;
  uint8_t mask = 0xFF;
  bool shared = false;
  const char* name = "";
};

class Tregister_map {
public:
  Tregister_map() = default;
  // The chip's registers may come in parts (those of every model of a
  // family, and those of some).
  Tregister_map(std::initializer_list<std::span<const Tsfr_def>> sfrs, std::span<const Tram_def> ram);

  const Tslot& slot(uint32_t location) const { return slots_[location & 511]; }
  const std::vector<Tsfr_def>& sfrs() const { return sfrs_; }

  // The values of every register the table names after a power-on reset
  // (`power_on`) or an MCLR or watchdog reset, into the register file.
  void apply_reset(std::array<uint8_t, 512>& regs, bool power_on) const;

private:
  std::array<Tslot, 512> slots_{};
  std::vector<Tsfr_def> sfrs_;
};
