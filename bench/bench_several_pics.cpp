// Cost per chip and cycle of several busy PIC16F628 (4 MHz crystal) in one
// circuit, against one alone: 1, 2, 5, 10 and 20 chips, with nothing
// attached, and with each chip's PORTB wired to the next chip's PORTA
// inputs. Each chip runs a main loop that counts and reads PORTA, and a
// TMR0 interrupt (1:2, every 512 cycles) that toggles PORTB. The circuits
// run in turn, round after round, in CPU time; each keeps its best round.
//
//   bench_several_pics [--cycles N] [--rounds R] [--only CHIPS[w]]
//
// --only runs one circuit once (for callgrind: scripts/bench-pics --callgrind);
// a trailing w wires it.
#include "circuit.h"
#include "device_factory.h"
#include "host.h"
#include "pic14_coreform.h"
#include "run_control.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
const uint16_t program[] = {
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

std::vector<tPIC_14_coreform*> build(Tcircuit& c, int32_t chips, bool wired) {
  std::vector<tPIC_14_coreform*> pics;
  for (int32_t k = 0; k < chips; ++k) {
    create_device(c, type_628);
    auto& pic = dynamic_cast<tPIC_14_coreform&>(*c.devices[c.device_count]);
    pic.set_crystal("4000000");
    for (size_t i = 0; i < std::size(program); ++i) pic.program[i] = program[i];
    pic.predecode();
    pics.push_back(&pic);
  }
  if (wired)
    for (int32_t k = 1; k < chips; ++k)
      for (int32_t p = 0; p < 5; ++p) c.connect_input(pics[size_t(k)]->pins[size_t(p)], k, first_rb + p);
  return pics;
}

// CPU seconds per chip and cycle.
double run_once(int32_t chips, bool wired, uint64_t cycles) {
  Tcircuit& c = circuit();
  const std::vector<tPIC_14_coreform*> pics = build(c, chips, wired);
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

struct Tcase {
  int32_t chips;
  bool wired;
  double best = 1e300;
};

}  // namespace

int main(int argc, char** argv) {
  uint64_t cycles = 2000000;
  int rounds = 5;
  const char* only = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--cycles")) cycles = std::strtoull(argv[i + 1], nullptr, 10);
    else if (!std::strcmp(argv[i], "--rounds")) rounds = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
  }
  Trecording_host host;
  set_host(&host);
  if (only) {
    const int32_t chips = std::atoi(only);
    const bool wired = std::strchr(only, 'w') != nullptr;
    std::printf("chips=%d%s ns_per_chip_cycle=%.3f\n", chips, wired ? " wired" : "",
                run_once(chips, wired, cycles) * 1e9);
    return 0;
  }
  std::vector<Tcase> cases{{1, false}};
  for (const bool wired : {false, true})
    for (const int32_t chips : {2, 5, 10, 20}) cases.push_back({chips, wired});
  for (int r = 0; r < rounds; ++r)
    for (Tcase& k : cases) {
      const double t = run_once(k.chips, k.wired, cycles);
      if (t > 0 && t < k.best) k.best = t;
    }
  for (const Tcase& k : cases)
    std::printf("chips=%-2d %-7s ns_per_chip_cycle=%.3f ratio=%.3f\n", k.chips, k.wired ? "wired" : "apart",
                k.best * 1e9, k.best / cases[0].best);
  set_host(nullptr);
  return 0;
}
