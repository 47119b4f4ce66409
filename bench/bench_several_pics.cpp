// Cost per chip and cycle of several PIC16F628 (4 MHz crystal) in one
// circuit, against one alone: 1, 2, 5, 10 and 20 chips, with nothing
// attached, with each chip's RB0-RB4 wired to the next chip's RA0-RA4 (a
// chain), and in a ring (the last chip's also to the first's). Two
// programs: `quiet`, a main loop that counts and reads PORTA with a TMR0
// interrupt (1:2, every 512 cycles) that toggles PORTB; `busy`, a loop
// that writes PORTB every 3 cycles. Both clock TMR0 from the instruction
// clock (with RA4 as its clock, as after a reset, chips in a ring read
// each other's edges: they step in lock-step). The circuits run in turn, round after
// round, in CPU time; each keeps its best round.
//
//   bench_several_pics [--cycles N] [--rounds R] [--program quiet|busy] [--only CHIPS[w|r]]
//
// --only runs one circuit once (for callgrind: scripts/bench-pics --callgrind);
// a trailing w wires it in a chain, r in a ring. Without --program both run.
#include "circuit.h"
#include "device_factory.h"
#include "host.h"
#include "pic14_coreform.h"
#include "run_control.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>
#include <string>
#include <vector>

namespace {

enum : int32_t { type_628 = 2 };
constexpr int32_t first_rb = 8;  // RA0..RA7 are pins 0..7, RB0..RB7 pins 8..15

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// org 0: goto start; org 4: the handler saves W and STATUS, clears T0IF,
// toggles PORTB, counts; start: PORTB out, comparators off, TMR0 at 1:2
// with its interrupt; loop: count, read PORTA, goto loop.
const uint16_t quiet_program[] = {
    0x2811,                                          // 0: goto start
    0x3FFF, 0x3FFF, 0x3FFF,                          //
    0x00F0, 0x0E03, 0x00F1, 0x110B, 0x30FF, 0x0686,  // 4: movwf 70; swapf STATUS,w; movwf 71; bcf INTCON,T0IF;
                                                     //    movlw FF; xorwf PORTB,f
    0x0AB0, 0x0E71, 0x0083, 0x0EF0, 0x0E70, 0x0009,  // 10: incf 30,f; swapf 71,w; movwf STATUS; swapf 70,f;
                                                     //     swapf 70,w; retfie
    0x3FFF,                                          //
    0x1683, 0x0186, 0x30D0, 0x0081, 0x1283, 0x3007,  // 17: bsf RP0; clrf TRISB; movlw D0; movwf OPTION;
    0x009F, 0x30A0, 0x008B,                          //     bcf RP0; movlw 7; movwf CMCON; movlw A0; movwf INTCON
    0x0AA0, 0x0805, 0x00A1, 0x281A,                  // 26: incf 20,f; movf PORTA,w; movwf 21; goto 26
};

// bsf RP0; clrf TRISB; movlw D7; movwf OPTION (TMR0 on the instruction
// clock); bcf RP0; loop: incf PORTB,f; goto loop.
const uint16_t busy_program[] = {0x1683, 0x0186, 0x30D7, 0x0081, 0x1283, 0x0A86, 0x2805};

enum class Twiring : uint8_t { apart, chain, ring };

struct Tcase {
  bool busy;
  int32_t chips;
  Twiring wiring;
  double best = 1e300;
};

const char* wiring_name(Twiring w) { return w == Twiring::apart ? "apart" : w == Twiring::chain ? "chain" : "ring"; }

std::vector<tPIC_14_coreform*> build(Tcircuit& c, const Tcase& k) {
  std::vector<tPIC_14_coreform*> pics;
  const std::span<const uint16_t> program = k.busy ? std::span<const uint16_t>(busy_program) : quiet_program;
  for (int32_t n = 0; n < k.chips; ++n) {
    create_device(c, type_628);
    auto& pic = dynamic_cast<tPIC_14_coreform&>(*c.devices[c.device_count]);
    pic.set_crystal("4000000");
    // The power-on registers (TRISA all inputs), then the program.
    pic.reset();
    for (size_t i = 0; i < program.size(); ++i) pic.program[i] = program[i];
    pic.predecode();
    pics.push_back(&pic);
  }
  // Chip n (device n + 1) reads the chip before it; in a ring the first reads the last.
  if (k.wiring != Twiring::apart)
    for (int32_t n = k.wiring == Twiring::ring ? 0 : 1; n < k.chips && k.chips > 1; ++n)
      for (int32_t p = 0; p < 5; ++p)
        c.connect_input(pics[size_t(n)]->pins[size_t(p)], n == 0 ? k.chips : n, first_rb + p);
  return pics;
}

// CPU seconds per chip and cycle.
double run_once(const Tcase& k, uint64_t cycles) {
  Tcircuit& c = circuit();
  const int32_t chips = k.chips;
  const std::vector<tPIC_14_coreform*> pics = build(c, k);
  Trun_control run(c);
  run.stop_at_tick = tick_count + 1000;  // settle: the set-up done
  run.sb_startClick();
  const uint64_t first = pics[0]->cycle_count;
  run.stop_at_tick = tick_count + cycles;  // one cycle per tick
  const double t0 = cpu_seconds();
  run.sb_startClick();
  const double t = cpu_seconds() - t0;
  const uint64_t done = (pics[0]->cycle_count - first) * uint64_t(chips);
  c.free_devices();
  return done ? t / double(done) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t cycles = 2000000;
  int rounds = 5;
  const char* only = nullptr;
  const char* program = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--cycles")) cycles = std::strtoull(argv[i + 1], nullptr, 10);
    else if (!std::strcmp(argv[i], "--rounds")) rounds = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
    else if (!std::strcmp(argv[i], "--program")) program = argv[i + 1];
  }
  if (program && std::strcmp(program, "quiet") && std::strcmp(program, "busy")) {
    std::fprintf(stderr, "--program is quiet or busy\n");
    return 2;
  }
  Trecording_host host;
  set_host(&host);
  if (only) {
    const Tcase k{program && !std::strcmp(program, "busy"), std::atoi(only),
                  std::strchr(only, 'w')   ? Twiring::chain
                  : std::strchr(only, 'r') ? Twiring::ring
                                           : Twiring::apart};
    std::printf("%s chips=%d %s ns_per_chip_cycle=%.3f\n", k.busy ? "busy" : "quiet", k.chips, wiring_name(k.wiring),
                run_once(k, cycles) * 1e9);
    return 0;
  }
  std::vector<Tcase> cases;
  for (const bool busy : {false, true}) {
    if (program && busy != !std::strcmp(program, "busy")) continue;
    cases.push_back({busy, 1, Twiring::apart});
    for (const Twiring w : {Twiring::apart, Twiring::chain, Twiring::ring})
      for (const int32_t chips : {2, 5, 10, 20}) cases.push_back({busy, chips, w});
  }
  for (int r = 0; r < rounds; ++r)
    for (Tcase& k : cases) {
      const double t = run_once(k, cycles);
      if (t > 0 && t < k.best) k.best = t;
    }
  double lone = 1;
  for (const Tcase& k : cases) {
    if (k.chips == 1) lone = k.best;
    std::printf("%-5s chips=%-2d %-5s ns_per_chip_cycle=%.3f ratio=%.3f\n", k.busy ? "busy" : "quiet", k.chips,
                wiring_name(k.wiring), k.best * 1e9, k.best / lone);
  }
  set_host(nullptr);
  return 0;
}
