#include "pic14_core.h"

#include "scope_link.h"

#include "pic_text.h"
#include "host.h"

#include <filesystem>

namespace {

using Tcore = tPIC_14_core;

// The file operand of an instruction, in two ways of reaching it. Every
// file form runs on Tplain_file when the access map says the location is
// plain (a read is the location, a write stores it and reads back as
// written) and on Tmodel_file otherwise; Tplain_file does the same as
// Tmodel_file would on such a location, without any call.
struct Tplain_file {
  Tcore& c;
  const Tcore::Taccess& a;
  uint8_t read() const {
    c.not_available = a.na;
    c.shared = a.shared;
    return c.regs[a.read & Tcore::map_loc];
  }
  void write(uint8_t v) const {
    c.regs[a.write1] = v;
    c.regs[a.write2] = v;
  }
};
// STATUS read by a form that writes nothing (a bit test, a move to W),
// and written (a bank switch) as the register operations write it.
struct Tstatus_file {
  Tcore& c;
  uint8_t read() const {
    c.not_available = c.shared = false;
    return c.status_value();
  }
  void write(uint8_t v) const { c.write_status(v); }
};
// A port in a quiet run: the chip serves it itself.
struct Tport_file {
  Tcore& c;
  const Tcore::Taccess& a;
  uint8_t read() const { return c.quiet_port_read(a.read & Tcore::map_loc); }
  void write(uint8_t v) const { c.quiet_port_write(a.write1 & Tcore::map_loc, v); }
};
// A plain location a quiet run's record watches: read as a plain one,
// written with the mark that has the record compare its words.
struct Twatched_file : Tplain_file {
  void write(uint8_t v) const {
    c.plain_due |= Tcore::due_memory;
    c.regs[a.write1 & Tcore::map_loc] = v;
    c.regs[a.write2 & Tcore::map_loc] = v;
  }
};
struct Tmodel_file {
  Tcore& c;
  size_t i;
  uint8_t f;
  uint8_t read() const { return c.file_read(i, f); }
  void write(uint8_t v) const { c.file_write(i, f, v); }
};

// A file form `Form` (a struct with a template `run` over the two ways, and
// `sets_flags`: whether it sets Z, DC or C itself).
template <class Form>
[[gnu::noinline]] bool file_form_through_model(Tcore& c, const Tdecoded& d) {
  if (const Tcore::Taccess& a = c.access[c.file_index(d.f)]; a.write1 & Tcore::map_watched) {
    Form::run(c, d, Twatched_file{{c, a}});
    return true;
  }
  if constexpr (Form::sets_flags) c.instruction_sets_flags = true;
  Form::run(c, d, Tmodel_file{c, c.file_index(d.f), d.f});
  if constexpr (Form::sets_flags) c.instruction_sets_flags = false;
  return true;
}
template <class Form>
[[gnu::noinline]] bool file_form_port(Tcore& c, const Tdecoded& d) {
  Form::run(c, d, Tport_file{c, c.access[c.file_index(d.f)]});
  return true;
}
template <class Form>
bool file_form(Tcore& c, const Tdecoded& d) {
  const Tcore::Taccess& a = c.access[c.file_index(d.f)];
  if (a.read & Tcore::map_echo) [[likely]] {
    Form::run(c, d, Tplain_file{c, a});
    return true;
  }
  if (a.read == Tcore::map_status) {
    if constexpr (Form::sets_flags) c.instruction_sets_flags = true;
    Form::run(c, d, Tstatus_file{c});
    if constexpr (Form::sets_flags) c.instruction_sets_flags = false;
    return true;
  }
  // Tail calls: the plain case saves no registers.
  if ((a.read & Tcore::map_port) && c.quiet_run) return file_form_port<Form>(c, d);
  return file_form_through_model<Form>(c, d);
}

// Sum or difference with its carry and digit carry (carry = no borrow).
// The carries are taken from the bits above the sums, not from comparisons:
// that keeps the three flag stores in registers (comparison results were
// merged through the stack into one wider store, which stalls its load).
struct Tresult {
  uint8_t value;
  uint8_t carry, digit;
};
Tresult add(uint8_t a, uint8_t b) {
  const uint32_t sum = uint32_t(a) + b;
  return {uint8_t(sum), uint8_t(sum >> 8), uint8_t(((a & 0x0Fu) + (b & 0x0Fu)) >> 4)};
}
Tresult subtract(uint8_t a, uint8_t w) {
  // a - w and its low nibbles, in unsigned arithmetic: bit 8 (bit 4) is a borrow.
  const uint32_t difference = uint32_t(a) - w;
  const uint32_t low = (a & 0x0Fu) - (w & 0x0Fu);
  return {uint8_t(difference), uint8_t(~difference >> 8 & 1), uint8_t(~low >> 4 & 1)};
}
void set_flags(Tcore& c, const Tresult& r) {
  c.C = r.carry;
  c.DC = r.digit;
  c.Z = r.value == 0;
}

bool op_undefined(Tcore& c, const Tdecoded&) {
  c.error_text = "Command " + hex_digits(c.program[c.current_address], 4) + " not known for this PIC";
  return false;
}
bool op_nop(Tcore&, const Tdecoded&) { return true; }
bool op_return(Tcore& c, const Tdecoded&) {
  c.pop();
  return true;
}
bool op_retfie(Tcore& c, const Tdecoded&) {
  c.pop();
  c.regs[loc_INTCON] |= 0x80;
  return true;
}
bool op_option(Tcore& c, const Tdecoded&) {
  c.write_by_instruction(1, 1, c.W);
  return true;
}
bool op_sleep(Tcore& c, const Tdecoded&) {
  c.enter_sleep();
  return true;
}
bool op_clrwdt(Tcore& c, const Tdecoded&) {
  c.clear_watchdog();
  return true;
}
bool op_trisa(Tcore& c, const Tdecoded&) {
  c.write_by_instruction(1, 5, c.W);
  return true;
}
bool op_trisb(Tcore& c, const Tdecoded&) {
  c.write_by_instruction(1, 6, c.W);
  return true;
}
bool op_clrw(Tcore& c, const Tdecoded&) {
  c.W = 0;
  c.Z = true;
  return true;
}

struct Tmovwf {
  static constexpr bool sets_flags = false, writes = true;
  template <class F>
  static void run(Tcore& c, const Tdecoded&, const F& f) {
    f.write(c.W);
  }
};
struct Tclrf {
  static constexpr bool sets_flags = true, writes = true;
  template <class F>
  static void run(Tcore& c, const Tdecoded&, const F& f) {
    f.write(0);
    c.Z = true;
  }
};

// Arithmetic: the flags come from the computed result in both forms, also
// when the destination is STATUS itself.
template <bool to_f, bool sub>
struct Tarith {
  static constexpr bool sets_flags = true, writes = to_f;
  template <class F>
  static void run(Tcore& c, const Tdecoded&, const F& f) {
    const uint8_t v = f.read();
    const Tresult r = sub ? subtract(v, c.W) : add(v, c.W);
    if (to_f) f.write(r.value);
    else c.W = r.value;
    set_flags(c, r);
  }
};

// The logic and count forms: Z from the computed result in both forms, as
// on the chip (a read-back of a port would see the old pin image).
enum Tunary { u_dec, u_ior, u_and, u_xor, u_mov, u_com, u_inc };
template <Tunary op>
uint8_t unary(uint8_t f, uint8_t w) {
  switch (op) {
    case u_dec: return uint8_t(f - 1);
    case u_ior: return uint8_t(w | f);
    case u_and: return uint8_t(w & f);
    case u_xor: return uint8_t(w ^ f);
    case u_mov: return f;
    case u_com: return uint8_t(~f);
    case u_inc: return uint8_t(f + 1);
  }
  return f;
}
template <Tunary op, bool to_f>
struct Tunary_form {
  static constexpr bool sets_flags = true, writes = to_f;
  template <class F>
  static void run(Tcore& c, const Tdecoded&, const F& f) {
    const uint8_t r = unary<op>(f.read(), c.W);
    if (to_f) f.write(r);
    else c.W = r;
    c.Z = r == 0;
  }
};

template <bool increment, bool to_f>
struct Tcount_skip {
  static constexpr bool sets_flags = false, writes = to_f;
  template <class F>
  static void run(Tcore& c, const Tdecoded&, const F& f) {
    const uint8_t r = uint8_t(f.read() + (increment ? 1 : -1));
    if (to_f) f.write(r);
    else c.W = r;
    if (r == 0) c.skip();
  }
};

template <bool to_f>
struct Trrf {
  static constexpr bool sets_flags = true, writes = to_f;
  template <class F>
  static void run(Tcore& c, const Tdecoded&, const F& f) {
    const int32_t v = f.read() | (c.C ? 0x100 : 0);
    const bool carry = v & 1;
    if (to_f) f.write(uint8_t(v >> 1));
    else c.W = uint8_t(v >> 1);
    c.C = carry;
  }
};
template <bool to_f>
struct Trlf {
  static constexpr bool sets_flags = true, writes = to_f;
  template <class F>
  static void run(Tcore& c, const Tdecoded&, const F& f) {
    const int32_t v = (f.read() << 1) | (c.C ? 1 : 0);
    const bool carry = v & 0x100;
    if (to_f) f.write(uint8_t(v));
    else c.W = uint8_t(v);
    c.C = carry;
  }
};
template <bool to_f>
struct Tswapf {
  static constexpr bool sets_flags = false, writes = to_f;
  template <class F>
  static void run(Tcore& c, const Tdecoded&, const F& f) {
    const uint8_t v = f.read();
    const uint8_t r = uint8_t((v << 4) | (v >> 4));
    if (to_f) f.write(r);
    else c.W = r;
  }
};
struct Tbcf {
  static constexpr bool sets_flags = false, writes = true;
  template <class F>
  static void run(Tcore&, const Tdecoded& d, const F& f) {
    f.write(uint8_t(f.read() & ~d.mask));
  }
};
struct Tbsf {
  static constexpr bool sets_flags = false, writes = true;
  template <class F>
  static void run(Tcore&, const Tdecoded& d, const F& f) {
    f.write(uint8_t(f.read() | d.mask));
  }
};
// BCF and BSF of a bank bit of STATUS (RP0, RP1, IRP): the bank switches
// that nearly every program makes.
template <bool set>
bool op_bank_bit(Tcore& c, const Tdecoded& d) {
  if (c.access[c.file_index(d.f)].read != Tcore::map_status) [[unlikely]]
    return file_form<std::conditional_t<set, Tbsf, Tbcf>>(c, d);
  // As write_status stores it: TO and PD kept, the flags apart.
  uint8_t& status = c.regs[loc_STATUS];
  const uint8_t v = set ? uint8_t(status | d.mask) : uint8_t(status & ~d.mask);
  status = uint8_t((v & 0xE0) | (status & 0x18));
  c.not_available = c.shared = false;
  c.current_bank = uint8_t((status >> 5) & 3);
  return true;
}
struct Tbtfsc {
  static constexpr bool sets_flags = false, writes = false;
  template <class F>
  static void run(Tcore& c, const Tdecoded& d, const F& f) {
    if (!(f.read() & d.mask)) c.skip();
  }
};
struct Tbtfss {
  static constexpr bool sets_flags = false, writes = false;
  template <class F>
  static void run(Tcore& c, const Tdecoded& d, const F& f) {
    if (f.read() & d.mask) c.skip();
  }
};

bool op_call(Tcore& c, const Tdecoded& d) {
  c.push(c.pc);
  c.jump(d.k11);
  return true;
}
bool op_goto(Tcore& c, const Tdecoded& d) {
  c.jump(d.k11);
  return true;
}
bool op_movlw(Tcore& c, const Tdecoded& d) {
  c.W = d.k;
  return true;
}
bool op_retlw(Tcore& c, const Tdecoded& d) {
  c.W = d.k;
  c.pop();
  return true;
}
bool op_iorlw(Tcore& c, const Tdecoded& d) {
  c.W |= d.k;
  c.Z = c.W == 0;
  return true;
}
bool op_andlw(Tcore& c, const Tdecoded& d) {
  c.W &= d.k;
  c.Z = c.W == 0;
  return true;
}
bool op_xorlw(Tcore& c, const Tdecoded& d) {
  c.W ^= d.k;
  c.Z = c.W == 0;
  return true;
}
bool op_sublw(Tcore& c, const Tdecoded& d) {
  const Tresult r = subtract(d.k, c.W);
  c.W = r.value;
  set_flags(c, r);
  return true;
}
bool op_addlw(Tcore& c, const Tdecoded& d) {
  const Tresult r = add(c.W, d.k);
  c.W = r.value;
  set_flags(c, r);
  return true;
}

using Thandler = bool (*)(Tcore&, const Tdecoded&);

Thandler class0_handler(uint8_t f) {
  switch (f) {
    case 0x00:
    case 0x20:
    case 0x40:
    case 0x60: return op_nop;
    case 0x08: return op_return;
    case 0x09: return op_retfie;
    case 0x62: return op_option;
    case 0x63: return op_sleep;
    case 0x64: return op_clrwdt;
    case 0x65: return op_trisa;
    case 0x66: return op_trisb;
    default: return op_undefined;
  }
}

Thandler handler_of(uint8_t cls, uint8_t f) {
  if (cls == 0) return class0_handler(f);
  if (cls >= 32 && cls < 64) {
    // STATUS bits 5 to 7.
    if (f == 3 && (cls & 7) >= 5 && cls < 48) return cls < 40 ? op_bank_bit<false> : op_bank_bit<true>;
    static const Thandler bits[4] = {file_form<Tbcf>, file_form<Tbsf>, file_form<Tbtfsc>, file_form<Tbtfss>};
    return bits[(cls - 32) >> 3];
  }
  if (cls >= 64 && cls < 80) return op_call;
  if (cls >= 80 && cls < 96) return op_goto;
  if (cls >= 96 && cls < 104) return op_movlw;
  if (cls >= 104 && cls < 112) return op_retlw;
  if (cls >= 120 && cls < 124) return op_sublw;
  if (cls >= 124) return op_addlw;
  static const Thandler table[] = {
      nullptr,
      file_form<Tmovwf>,
      op_clrw,
      file_form<Tclrf>,
      file_form<Tarith<false, true>>,
      file_form<Tarith<true, true>>,
      file_form<Tunary_form<u_dec, false>>,
      file_form<Tunary_form<u_dec, true>>,
      file_form<Tunary_form<u_ior, false>>,
      file_form<Tunary_form<u_ior, true>>,
      file_form<Tunary_form<u_and, false>>,
      file_form<Tunary_form<u_and, true>>,
      file_form<Tunary_form<u_xor, false>>,
      file_form<Tunary_form<u_xor, true>>,
      file_form<Tarith<false, false>>,
      file_form<Tarith<true, false>>,
      file_form<Tunary_form<u_mov, false>>,
      file_form<Tunary_form<u_mov, true>>,
      file_form<Tunary_form<u_com, false>>,
      file_form<Tunary_form<u_com, true>>,
      file_form<Tunary_form<u_inc, false>>,
      file_form<Tunary_form<u_inc, true>>,
      file_form<Tcount_skip<false, false>>,
      file_form<Tcount_skip<false, true>>,
      file_form<Trrf<false>>,
      file_form<Trrf<true>>,
      file_form<Trlf<false>>,
      file_form<Trlf<true>>,
      file_form<Tswapf<false>>,
      file_form<Tswapf<true>>,
      file_form<Tcount_skip<true, false>>,
      file_form<Tcount_skip<true, true>>,
  };
  if (cls < 32) return table[cls];
  switch (cls) {
    case 112:
    case 113: return op_iorlw;
    case 114:
    case 115: return op_andlw;
    case 116:
    case 117: return op_xorlw;
    default: return op_undefined;  // 118, 119
  }
}

Tdecoded decode(uint16_t w) {
  Tdecoded d;
  d.cls = uint8_t((w >> 7) & 0x7F);
  d.f = uint8_t(w & 0x7F);
  d.k = uint8_t(w & 0xFF);
  d.mask = uint8_t(1 << ((w >> 7) & 7));
  d.k11 = uint16_t(w & 0x7FF);
  d.run = handler_of(d.cls, d.f);
  return d;
}

}  // namespace

tPIC_14_core::tPIC_14_core(int32_t index_, int32_t type_number_, int32_t pin_count_, int32_t program_size_,
                           int32_t eeprom_size_)
    : tMCU_device(index_, type_number_, pin_count_),
      program(program_store, 0x3FFF),
      decoded(program_store, decode(0)),
      program_size(program_size_),
      eeprom_size(eeprom_size_) {
  if (program_size > memory_limit) {
    host().show_message("Program Memory size is too large");
    program_size = memory_limit;
  }
  if (eeprom_size > memory_limit) {
    host().show_message("Eeprom size is too large");
    eeprom_size = memory_limit;
  }
  if (program_size < 1) program_size = 1;
  if (eeprom_size < 0) eeprom_size = 0;
  eeprom.assign(size_t(eeprom_size), 0);
  code = decoded.data();
  // The base operations have no model behind them: every access takes them.
  access.fill(Taccess{map_slow, false, false, map_slow, map_slow});
}

uint8_t tPIC_14_core::read_register(int32_t, int32_t address) {
  return regs[size_t((current_bank * 128 + address) & 511)];
}

void tPIC_14_core::write_register(int32_t, int32_t address, uint8_t value) {
  regs[size_t((current_bank * 128 + address) & 511)] = value;
}

std::string tPIC_14_core::register_name(int32_t, int32_t) { return {}; }

uint8_t tPIC_14_core::file_read_slow(uint8_t f, uint16_t m) {
  if (m == map_status) {
    not_available = shared = false;
    return status_value();
  }
  int32_t bank = current_bank, address = f;
  const Taccess* a = f == 0 ? indirect_access(bank, address) : nullptr;
  if (a && a->read < map_status) {
    not_available = a->na;
    shared = a->shared;
    return regs[a->read & map_loc];
  }
  if (quiet_run) {
    if (const uint16_t read = a ? a->read : m; read & map_port) return quiet_port_read(read & map_loc);
    quiet_access(false, bank, address);
  }
  return read_register(current_bank, f);
}

void tPIC_14_core::file_write_slow(const Taccess& entry, uint8_t f, uint8_t value) {
  int32_t bank = current_bank, address = f;
  const Taccess* a = f == 0 ? indirect_access(bank, address) : &entry;
  if (a && (a->write1 < map_slow || (a->write1 & map_watched))) {
    if (a->write1 & map_watched) plain_due |= due_memory;
    regs[a->write1 & map_loc] = value;
    regs[a->write2 & map_loc] = value;
    return;
  }
  if (quiet_run) {
    if (a && (a->write1 & map_port)) return quiet_port_write(a->write1 & map_loc, value);
    quiet_access(true, bank, address);
  }
  write_register(current_bank, f, value);
}

void tPIC_14_core::undefined_register(int32_t bank, int32_t address) {
  stop_request = true;
  host().show_message("Error in Benchora, device " + name + "\nregister $" + std::to_string(bank) + "/$" +
                      hex_digits(uint32_t(address), 2) + " not definied\nContact the designer !");
}

void tPIC_14_core::reload_program() {
  std::error_code ec;
  hex_missing = false;
  load_error.clear();
  if (hex_file.empty()) return;
  if (!std::filesystem::is_regular_file(hex_file, ec)) {
    // The chip would otherwise run an erased program without a word.
    hex_missing = true;
    load_error = "Hex file " + hex_file + " not found";
    host().show_message(load_error);
    return;
  }
  load_hex();
  predecode();
}

void tPIC_14_core::predecode() {
  for (int32_t i = 0; i < program_size; ++i) decoded[size_t(i)] = decode(program[size_t(i)]);
}

void tPIC_14_core::predecode_word(int32_t address) {
  if (address >= 0 && address < program_store) decoded[size_t(address)] = decode(program[size_t(address)]);
}

void tPIC_14_core::push(uint16_t address) {
  plain_due |= due_memory;
  if (++stack_depth > stack_levels) {
    host().show_message("Stack Overflow, simulation will be stopped");
    stack_depth = 0;
    stop_request = true;
    end_quiet_run();
  }
  stack[size_t((stack_depth + 7) & 7)] = address;
}

void tPIC_14_core::pop() {
  plain_due |= due_memory;
  pc = stack[size_t((stack_depth + 7) & 7)];
  stack_depth = stack_depth > 0 ? stack_depth - 1 : stack_levels - 1;
  second_cycle = true;
}
