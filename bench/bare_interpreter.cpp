// The yardstick of scripts/bench-pic --callgrind: a bare interpreter of the
// 14-bit core in one switch, as one would write it without a simulator
// around it. It runs a 16F628 program of the instruction set, banks,
// FSR/INDF, PCLATH, the stack, TMR0 on the instruction clock with its
// prescaler and the TMR0 interrupt; nothing else (no pins, no other
// peripheral, no second cycle but its count).
//
//   bare_interpreter FILE.hex CYCLES
//
// Prints the cycles run and a checksum of the register file.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct Tchip {
  std::array<uint16_t, 2048> program{};
  // The register file at the locations the program's addresses reach
  // (home[]); TMR0, STATUS, FSR, PCLATH and INTCON live in it too.
  std::array<uint8_t, 512> regs{};
  std::array<uint16_t, 512> home{};
  std::array<uint16_t, 8> stack{};
  uint32_t sp = 0;
  uint16_t pc = 0;
  uint8_t w = 0;
  uint32_t prescaler = 0;
  uint32_t prescale_mask = 0;  // TMR0 counts where the prescaler's low bits are 0; ~0: TMR0 stands
  uint64_t cycles = 0;

  enum : uint32_t { tmr0 = 0x01, pcl = 0x02, status = 0x03, fsr = 0x04, pclath = 0x0A, intcon = 0x0B, option = 0x81 };

  Tchip() {
    for (uint32_t loc = 0; loc < 512; ++loc) {
      const uint32_t a = loc & 0x7F;
      uint32_t h = loc;
      if (a >= 0x70 || a == pcl || a == status || a == fsr || a == pclath || a == intcon || a == 0) h = a;
      else if (a == 0x01 || a == 0x06) h = loc & 0xFF;  // TMR0, OPTION, PORTB, TRISB
      home[loc] = uint16_t(h);
    }
    regs[status] = 0x18;
    regs[option] = 0xFF;
    option_written();
  }
  void option_written() {
    const uint8_t o = regs[option];
    prescale_mask = (o & 0x20) ? ~0u : (o & 0x08) ? 0u : (2u << (o & 7)) - 1;
  }

  uint32_t location(uint8_t f) const {
    if (f == 0) return home[(regs[status] & 0x80) << 1 | regs[fsr]];
    return home[uint32_t(regs[status] & 0x60) << 2 | f];
  }
  uint8_t read(uint32_t loc) const { return loc == pcl ? uint8_t(pc) : loc == 0 ? 0 : regs[loc]; }
  void write(uint32_t loc, uint8_t v) {
    switch (loc) {
      case 0: return;
      case tmr0: prescaler = 0; break;
      case pcl:
        pc = uint16_t((regs[pclath] & 0x1F) << 8 | v);
        ++cycles;
        return;
      case status: v = uint8_t((regs[status] & 0x18) | (v & 0xE7)); break;
      case option:
        regs[loc] = v;
        option_written();
        return;
      default: break;
    }
    regs[loc] = v;
  }
  void set_z(uint8_t r) { regs[status] = uint8_t((regs[status] & ~0x04) | (r == 0 ? 0x04 : 0)); }
  void set_add(uint32_t a, uint32_t b, uint32_t r) {
    regs[status] = uint8_t((regs[status] & ~0x07) | ((r & 0xFF) == 0 ? 0x04 : 0) |
                           (((a & 15) + (b & 15)) > 15 ? 0x02 : 0) | (r > 0xFF ? 0x01 : 0));
  }
  void set_sub(uint32_t a, uint32_t b) {
    const uint32_t r = (a - b) & 0xFF;
    regs[status] = uint8_t((regs[status] & ~0x07) | (r == 0 ? 0x04 : 0) | ((a & 15) >= (b & 15) ? 0x02 : 0) |
                           (a >= b ? 0x01 : 0));
  }
  // One instruction cycle of TMR0 on the instruction clock.
  void tick() {
    ++cycles;
    if (++prescaler & prescale_mask) return;
    if (++regs[tmr0] == 0) regs[intcon] |= 0x04;
  }

  void run(uint64_t limit) {
    while (cycles < limit) {
      tick();
      const uint8_t ic = regs[intcon];
      if ((ic & 0x80) && (ic & (ic >> 3) & 7)) {
        stack[sp++ & 7] = pc;
        regs[intcon] = ic & 0x7F;
        pc = 4;
        tick();
        continue;
      }
      const uint16_t op = program[pc];
      pc = uint16_t((pc + 1) & 2047);
      const uint32_t loc = location(op & 0x7F);
      const bool to_f = op & 0x80;
      uint8_t r = 0;
      switch (op >> 8) {
        case 0x00:
          if (op == 0x0008 || op == 0x0009) {
            pc = stack[--sp & 7];
            if (op == 0x0009) regs[intcon] |= 0x80;
            tick();
          } else if (to_f) {
            write(loc, w);
          }
          continue;
        case 0x01: r = 0, set_z(0); break;
        case 0x02: {
          const uint8_t v = read(loc);
          set_sub(v, w);
          r = uint8_t(v - w);
          break;
        }
        case 0x03: r = uint8_t(read(loc) - 1), set_z(r); break;
        case 0x04: r = read(loc) | w, set_z(r); break;
        case 0x05: r = read(loc) & w, set_z(r); break;
        case 0x06: r = read(loc) ^ w, set_z(r); break;
        case 0x07: {
          const uint8_t v = read(loc);
          set_add(v, w, uint32_t(v) + w);
          r = uint8_t(v + w);
          break;
        }
        case 0x08: r = read(loc), set_z(r); break;
        case 0x09: r = uint8_t(~read(loc)), set_z(r); break;
        case 0x0A: r = uint8_t(read(loc) + 1), set_z(r); break;
        case 0x0B:
        case 0x0F:
          r = uint8_t(read(loc) + ((op >> 8) == 0x0F ? 1 : -1));
          if (r == 0) pc = uint16_t((pc + 1) & 2047), tick();
          break;
        case 0x0C: {
          const uint8_t v = read(loc);
          r = uint8_t(v >> 1 | (regs[status] & 1) << 7);
          regs[status] = uint8_t((regs[status] & ~1) | (v & 1));
          break;
        }
        case 0x0D: {
          const uint8_t v = read(loc);
          r = uint8_t(v << 1 | (regs[status] & 1));
          regs[status] = uint8_t((regs[status] & ~1) | v >> 7);
          break;
        }
        case 0x0E: {
          const uint8_t v = read(loc);
          r = uint8_t(v << 4 | v >> 4);
          break;
        }
        case 0x10:
        case 0x11:
        case 0x12:
        case 0x13: write(loc, uint8_t(read(loc) & ~(1 << ((op >> 7) & 7)))); continue;
        case 0x14:
        case 0x15:
        case 0x16:
        case 0x17: write(loc, uint8_t(read(loc) | 1 << ((op >> 7) & 7))); continue;
        case 0x18:
        case 0x19:
        case 0x1A:
        case 0x1B:
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x1F:
          if (bool((read(loc) >> ((op >> 7) & 7)) & 1) == bool(op & 0x0400)) pc = uint16_t((pc + 1) & 2047), tick();
          continue;
        case 0x20:
        case 0x21:
        case 0x22:
        case 0x23:
        case 0x24:
        case 0x25:
        case 0x26:
        case 0x27: stack[sp++ & 7] = pc; [[fallthrough]];
        case 0x28:
        case 0x29:
        case 0x2A:
        case 0x2B:
        case 0x2C:
        case 0x2D:
        case 0x2E:
        case 0x2F:
          pc = uint16_t(((regs[pclath] & 0x18) << 8 | (op & 0x7FF)) & 2047);
          tick();
          continue;
        case 0x30:
        case 0x31:
        case 0x32:
        case 0x33: w = uint8_t(op); continue;
        case 0x34:
        case 0x35:
        case 0x36:
        case 0x37:
          w = uint8_t(op);
          pc = stack[--sp & 7];
          tick();
          continue;
        case 0x38: w |= uint8_t(op), set_z(w); continue;
        case 0x39: w &= uint8_t(op), set_z(w); continue;
        case 0x3A: w ^= uint8_t(op), set_z(w); continue;
        case 0x3C:
        case 0x3D: set_sub(uint8_t(op), w), w = uint8_t(uint8_t(op) - w); continue;
        case 0x3E:
        case 0x3F: {
          const uint32_t sum = uint32_t(w) + uint8_t(op);
          set_add(w, uint8_t(op), sum);
          w = uint8_t(sum);
          continue;
        }
        default: continue;
      }
      if (to_f) write(loc, r);
      else w = r;
    }
  }
};

bool load_hex(const char* file, Tchip& chip) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  uint32_t upper = 0;
  while (std::getline(in, line)) {
    if (line.size() < 11 || line[0] != ':') continue;
    auto byte = [&](size_t i) { return uint32_t(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
    const uint32_t count = byte(0), address = upper | byte(1) << 8 | byte(2), type = byte(3);
    if (type == 4) upper = (byte(4) << 8 | byte(5)) << 16;
    if (type != 0) continue;
    for (uint32_t i = 0; i + 1 < count; i += 2) {
      const uint32_t word_address = (address + i) / 2;
      if (word_address < chip.program.size()) chip.program[word_address] = uint16_t(byte(4 + i) | byte(5 + i) << 8);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bare_interpreter FILE.hex CYCLES\n");
    return 2;
  }
  static Tchip chip;
  chip.program.fill(0x3FFF);  // erased words
  if (!load_hex(argv[1], chip)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  chip.run(std::strtoull(argv[2], nullptr, 10));
  uint32_t sum = 0;
  for (uint8_t v : chip.regs) sum = sum * 31 + v;
  std::printf("cycles=%llu\nchecksum=%08X\n", static_cast<unsigned long long>(chip.cycles), sum);
  return 0;
}
