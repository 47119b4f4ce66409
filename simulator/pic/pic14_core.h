#pragma once
// The emulated mid-range PIC: processor state, program and data memories,
// the pre-decoded program with one handler per word, the instruction lister
// and the program files. Register effects come from the chip model through
// the register access operations; timing lives in tPIC_14_coreform.

#include "device.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

struct Tplain_record;

class tPIC_14_core;

// One program word, decoded once after every load. `run` executes it and
// returns false for an undefined word.
struct Tdecoded {
  bool (*run)(tPIC_14_core&, const Tdecoded&);
  uint16_t k11;  // jump address
  uint8_t cls;   // opcode class, bits 13..7
  uint8_t f;     // file address
  uint8_t k;     // literal
  uint8_t mask;  // bit mask
};

// Well-known register-file locations (bank x 128 + address).
enum : int32_t {
  loc_INDF = 0x000,
  loc_TMR0 = 0x001,
  loc_PCL = 0x002,
  loc_STATUS = 0x003,
  loc_FSR = 0x004,
  loc_PORTA = 0x005,
  loc_PORTB = 0x006,
  loc_PORTC = 0x007,
  loc_PORTD = 0x008,
  loc_PORTE = 0x009,
  loc_PCLATH = 0x00A,
  loc_INTCON = 0x00B,
  loc_PIR1 = 0x00C,
  loc_PIR2 = 0x00D,
  loc_TMR1L = 0x00E,
  loc_TMR1H = 0x00F,
  loc_T1CON = 0x010,
  loc_TMR2 = 0x011,
  loc_T2CON = 0x012,
  loc_SSPBUF = 0x013,
  loc_SSPCON = 0x014,
  loc_RCSTA = 0x018,
  loc_TXREG = 0x019,
  loc_RCREG = 0x01A,
  loc_OPTION = 0x081,
  loc_TRISA = 0x085,
  loc_TRISB = 0x086,
  loc_TRISC = 0x087,
  loc_TRISD = 0x088,
  loc_TRISE = 0x089,
  loc_PIE1 = 0x08C,
  loc_PIE2 = 0x08D,
  loc_PCON = 0x08E,
  loc_PR2 = 0x092,
  loc_TXSTA = 0x098,
  loc_SPBRG = 0x099,
};

class tPIC_14_core : public tMCU_device {
public:
  static constexpr int32_t memory_limit = 10000;
  static constexpr int32_t program_store = 10001;
  static constexpr int32_t stack_levels = 8;

  // The model decides the sizes and the pin count before the core is built.
  tPIC_14_core(int32_t index, int32_t type_number, int32_t pin_count, int32_t program_size, int32_t eeprom_size);
  // Its clock is its cycles: it looks at no flag or count of the loop's.
  Ttick_needs tick_needs() const override { return {Tticks::every, Tticks::every, false}; }

  // Processor state; everything starts at zero.
  uint8_t W = 0;
  bool Z = false, C = false, DC = false;
  uint8_t current_bank = 0;
  // 8-aligned: a scope compares its signals' registers eight at a time.
  alignas(8) std::array<uint8_t, 512> regs{};
  uint16_t pc = 0;
  uint16_t current_address = 0;
  // Level n (1..8) lives at stack[(n - 1) & 7]: the index never leaves the
  // array, and a pop at depth 0 continues circularly at level 8.
  std::array<uint16_t, stack_levels> stack{};
  int32_t stack_depth = 0;
  bool second_cycle = false;
  bool flash_stall = false;
  // The entry's two dummy cycles have begun: the next fetch is the vector's.
  bool interrupt_pending = false;
  bool sleeping = false;
  // Set while an instruction that sets Z, DC or C itself writes its result
  // through the register operations: a STATUS write then leaves those three.
  bool instruction_sets_flags = false;

  std::vector<uint16_t> program;   // program_store words
  std::vector<Tdecoded> decoded;   // program_store entries, never resized
  const Tdecoded* code = nullptr;  // decoded's entries, for the step
  int32_t program_size = 0;
  int32_t highest_loaded = 0;
  std::array<uint16_t, 8> config_words{};  // 0x2000..0x2007
  uint8_t config_loaded = 0;               // bit i: word i came from a file
  std::vector<uint8_t> eeprom;
  int32_t eeprom_size = 0;
  std::string hex_file;
  // Why the last load stopped early; empty when it read the whole file.
  std::string load_error;
  // The last load found no file of that name (program memory kept).
  bool hex_missing = false;
  std::string version_text;

  // Lower-case names with bank x 128 + address (-1: not a number).
  std::map<std::string, int32_t> program_variables;
  std::map<std::string, int32_t> register_names;

  bool program_changed = false;
  bool not_available = false;
  bool shared = false;
  // Set while a reader wants the value without the chip noticing.
  bool refresh = false;

  // Instruction access fast path, made by the chip from its register
  // table: per location (bank x 128 + address), a read entry below
  // map_status is the location that holds the value plus the flags the
  // read leaves, a write entry names the location that receives the value
  // (twice, the second kept for a watched entry's marks). Anything else
  // goes to the register operations.
  static constexpr uint16_t map_loc = 0x01FF, map_shared = 0x0200, map_na = 0x0400, map_echo = 0x1000;
  static constexpr uint16_t map_status = 0x4000, map_slow = 0x8000;
  // A plain write entry that a quiet run's record watches (with map_slow,
  // so that the write takes file_write_slow and tells it).
  static constexpr uint16_t map_watched = 0x2000;
  // A port (with map_slow, its location in the low bits): in a quiet run
  // the chip serves it itself (quiet_port_read, quiet_port_write).
  static constexpr uint16_t map_port = 0x0800;
  struct Taccess {
    uint16_t read;  // location, map_echo when a plain write is read back as written; or map_status, map_slow
    bool na, shared;
    uint16_t write1, write2;  // map_slow: the register operations
  };
  std::array<Taccess, 512> access{};
  uint32_t access_version = 0;  // counts the rebuilds of `access`
  // While a record's memory words are watched, the plain writes of their
  // locations raise due_memory in plain_due; so do stack changes, what
  // raises a flag in a quiet run, and what ends the run or makes a drive
  // due. A latch write raises due_latches where the record holds the
  // latches. The record compares its words only then.
  void watch_plain_writes(Tplain_record& record, bool on);
  // The marks are bits of one byte, so that the test after an instruction
  // that raised one reads what the store wrote: a wider read of a byte
  // just written waits until the store has reached the cache.
  static constexpr uint8_t due_memory = 1, due_latches = 2;
  uint8_t plain_due = 0;
  bool plain_due_any() const { return plain_due; }

  // Two neighbouring locations as one number (the snapshots that tell a
  // step whether anything it depends on changed read them in pairs).
  uint16_t reg_pair(int32_t location) const {
    uint16_t v;
    std::memcpy(&v, &regs[size_t(location)], sizeof v);
    return v;
  }

  uint16_t stack_level(int32_t level) const { return stack[(level - 1) & 7]; }
  uint16_t configuration_word() const { return config_words[7]; }

  // Register access contract; the models override the first five.
  virtual uint8_t read_register(int32_t bank, int32_t address);
  virtual void write_register(int32_t bank, int32_t address, uint8_t value);
  virtual void sample_inputs() {}
  virtual std::string register_name(int32_t address, int32_t bank);
  // True where a fetch now would become an interrupt's entry.
  virtual bool check_interrupt() { return false; }
  // The watchdog's time-out.
  virtual void watchdog_tick() {}

  // A read that changes nothing in the chip (window, scope, read-backs).
  uint8_t peek_register(int32_t bank, int32_t address) {
    const bool was = refresh;
    refresh = true;
    const uint8_t v = read_register(bank, address);
    refresh = was;
    return v;
  }
  // STATUS as an instruction writes it. TO and PD are read-only. An
  // instruction that sets Z, DC or C itself writes only the other bits; its
  // own logic sets those three after.
  void write_status(uint8_t value) {
    uint8_t& status = regs[loc_STATUS];
    status = uint8_t((value & 0xE0) | (status & 0x18));
    if (!instruction_sets_flags) {
      C = value & 1;
      DC = value & 2;
      Z = value & 4;
    }
    current_bank = uint8_t((value >> 5) & 3);
  }
  // STATUS as a program reads it: bits 7..3 stored, Z, DC, C composed.
  uint8_t status_value() const { return uint8_t((regs[loc_STATUS] & 0xF8) | (Z ? 4 : 0) | (DC ? 2 : 0) | (C ? 1 : 0)); }

  // A register address above 0x7F handed in by a caller: a warning box and
  // the run stops.
  void undefined_register(int32_t bank, int32_t address);
  // The location an INDF access reaches: FSR with IRP as the high bank bit.
  void resolve_indirect(int32_t& bank, int32_t& address) const {
    const uint8_t fsr = regs[loc_FSR];
    bank = ((fsr >> 7) & 1) | ((regs[loc_STATUS] >> 6) & 2);
    address = fsr & 0x7F;
  }
  // The check every model's register access starts with: false (after the
  // warning) for a number outside the register file, else true with an
  // INDF access turned into the location it reaches.
  bool accept_register(int32_t& bank, int32_t& address) {
    if (address > 0x7F || address < 0 || bank < 0 || bank > 3) {
      undefined_register(bank, address);
      return false;
    }
    if (address == 0) resolve_indirect(bank, address);
    return true;
  }

  // tMCU_device
  void signal_name(int32_t kind, int32_t number, std::string& out) override;
  void find_variable(const std::string& name, int32_t& bank, int32_t& address) override;
  int32_t signal_value(int32_t kind, int32_t number) override;

  void reload_program();
  void predecode();
  void predecode_word(int32_t address);
  bool execute() {
    const Tdecoded& d = decoded[current_address];
    return d.run(*this, d);
  }
  // Listing line of the current instruction address, or of any address.
  std::string disassemble();
  // `decfsz_value` replaces the present register value (trace lines).
  std::string disassemble_at(int32_t address, const uint8_t* decfsz_value = nullptr);

  // Program files.
  void load_hex();
  void bad_line(int32_t line_number);
  // The write-back text of the memories.
  std::string hex_text() const;
  void read_variable_map(std::map<std::string, int32_t>& list) const;

  // The register access of an instruction at the current bank: the flat map
  // where it suffices, the model's operations otherwise. `i` is
  // file_index(f), computed once per instruction.
  size_t file_index(uint8_t f) const { return size_t(current_bank) << 7 | f; }
  uint8_t file_read(size_t i, uint8_t f) {
    const Taccess& a = access[i];
    if (a.read < map_status) [[likely]] {
      not_available = a.na;
      shared = a.shared;
      return regs[a.read & map_loc];
    }
    // STATUS, which skips test often, without the call.
    if (a.read == map_status) {
      not_available = shared = false;
      return status_value();
    }
    return file_read_slow(f, a.read);
  }
  void file_write(size_t i, uint8_t f, uint8_t value) {
    const Taccess& a = access[i];
    if (a.write1 < map_slow) [[likely]] {
      regs[a.write1] = value;
      regs[a.write2] = value;
      return;
    }
    // A plain location a record watches (never INDF): the write and its mark.
    if (a.write1 & map_watched) {
      plain_due |= due_memory;
      regs[a.write1 & map_loc] = value;
      regs[a.write2 & map_loc] = value;
      return;
    }
    file_write_slow(a, f, value);
  }
  [[gnu::noinline]] uint8_t file_read_slow(uint8_t f, uint16_t m);
  // An INDF access: turns bank and address into the location reached and
  // returns its entry, whose plain cases serve it (null for INDF itself).
  const Taccess* indirect_access(int32_t& bank, int32_t& address) const {
    resolve_indirect(bank, address);
    return address != 0 ? &access[size_t(bank << 7 | address)] : nullptr;
  }
  // `a`: the instruction's entry.
  [[gnu::noinline]] void file_write_slow(const Taccess& a, uint8_t f, uint8_t value);
  // A register write of an instruction that names its location (OPTION,
  // TRIS).
  void write_by_instruction(int32_t bank, int32_t address, uint8_t value) {
    if (quiet_run) quiet_access(true, bank, address);
    write_register(bank, address, value);
  }

  // A quiet run (tPIC_14_coreform::run_quiet_as) leaves the input samples
  // and the port drives behind while the instructions touch only plain
  // locations. An instruction's access through the register operations
  // (location bank, address) first tells the chip, which ends the run after
  // the access's cycle (quiet_marks.stop) unless it leaves what the run depends
  // on as it was; a written latch makes its drive due (quiet_marks.drive_due),
  // a written timer or interrupt register has the run look up its next event
  // again (quiet_marks.timing). The marks side by side: the run's loop tests
  // them at once.
  bool quiet_run = false;
  struct Tquiet_marks {
    bool stop = false, drive_due = false, timing = false, unused = false;
  } quiet_marks;
  bool quiet_marks_any() const {
    uint32_t v;
    std::memcpy(&v, &quiet_marks, sizeof v);
    return v;
  }
  // Ends the run after this cycle. The mark also wakes a plain record's
  // loop, which looks at plain_due alone.
  void end_quiet_run() {
    quiet_marks.stop = true;
    plain_due |= due_memory;
  }
  virtual void quiet_access(bool write, int32_t bank, int32_t address) {
    (void)write;
    (void)bank;
    (void)address;
  }
  // An instruction's access of the port at `location` in a quiet run, as
  // the register operations would make it.
  virtual uint8_t quiet_port_read(uint16_t location) { return regs[location]; }
  virtual void quiet_port_write(uint16_t location, uint8_t value) { regs[location] = value; }

  // Instruction helpers used by the handlers. The program counter stays
  // below program_size: a jump or skip past the end goes on at the
  // address modulo the size.
  void push(uint16_t address);
  void pop();
  uint16_t within_program(uint32_t address) const {
    return uint16_t(address < uint32_t(program_size) ? address : address % uint32_t(program_size));
  }
  void skip() {
    pc = uint16_t(pc + 1 == program_size ? 0 : pc + 1);
    second_cycle = true;
  }
  // A PCL write (a computed goto) jumps like GOTO and takes two cycles too.
  void write_pcl(uint8_t value) {
    pc = within_program(((regs[loc_PCLATH] & 0x1Fu) << 8) + value);
    second_cycle = true;
  }
  void jump(uint16_t k11) {
    pc = within_program(((regs[loc_PCLATH] & 0x18u) << 8) | k11);
    second_cycle = true;
  }
  // CLRWDT and SLEEP; the clocked chip owns the watchdog.
  virtual void clear_watchdog() {}
  virtual void enter_sleep() { sleeping = true; }
};
