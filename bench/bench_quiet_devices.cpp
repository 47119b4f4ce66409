// Cost per PIC cycle of quiet devices: a 16F628 (20 MHz crystal) in a busy
// loop that drives PORTB, alone and with 5 and with 19 devices from the
// factory (LED bars and seven-segment displays on PORTB, DIP switches and
// push buttons feeding PORTA). The circuits run in turn, round after round,
// and each keeps its best round; the ratios to the PIC alone are printed.
//
//   bench_quiet_devices [--cycles N] [--rounds R] [--only 0|5|19]
//
// --only runs one circuit once (for callgrind instruction counts).
#include "circuit.h"
#include "device_factory.h"
#include "host.h"
#include "pic14_coreform.h"
#include "run_control.h"

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : int32_t { type_628 = 2, type_ledbar = 6, type_dip = 9, type_7segment = 28, type_push = 30 };
constexpr int32_t first_rb = 8;  // RA0..RA7 are pins 0..7, RB0..RB7 pins 8..15

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

tPIC_14_coreform& add_pic(Tcircuit& c) {
  create_device(c, type_628);
  auto& pic = dynamic_cast<tPIC_14_coreform&>(*c.devices[c.device_count]);
  // bsf STATUS,RP0; clrf TRISB; bcf STATUS,RP0; loop: incf PORTB,f; goto loop
  const uint16_t words[] = {0x1683, 0x0186, 0x1283, 0x0A86, 0x2803};
  for (size_t i = 0; i < std::size(words); ++i) pic.program[i] = words[i];
  pic.predecode();
  return pic;
}

// Device kinds in the order they are added, as many as asked.
void add_quiet_devices(Tcircuit& c, int32_t count) {
  const int32_t kinds[] = {type_ledbar, type_7segment, type_dip, type_push};
  for (int32_t k = 0; k < count; ++k) {
    const int32_t type = kinds[k % 4];
    create_device(c, type);
    const int32_t d = c.device_count;
    Tdevice& dev = *c.devices[d];
    switch (type) {
      case type_ledbar:
        for (int32_t p = 0; p < 8; ++p) c.connect_input(dev.pins[size_t(p)], 1, first_rb + p);
        break;
      case type_7segment:
        for (int32_t p = 0; p < 8; ++p) c.connect_input(dev.pins[size_t(p)], 1, first_rb + p);
        for (int32_t p = 8; p < 12; ++p) c.connect_input(dev.pins[size_t(p)], 0, 1);
        break;
      default:  // switch rows: PIC RA0..RA3 read the first outputs
        if (k < 8) c.connect_input(c.devices[1]->pins[size_t(k / 2)], d, 2);
    }
  }
}

struct Tresult {
  int32_t devices;
  double best_per_cycle = 1e300;
};

double run_once(int32_t devices, uint64_t cycles) {
  // Devices connect through the program's circuit.
  Tcircuit& c = circuit();
  tPIC_14_coreform& pic = add_pic(c);
  add_quiet_devices(c, devices);
  Trun_control run(c);
  run.stop_at_tick = tick_count + 1000;  // settle: TRISB written
  run.sb_startClick();
  const uint64_t first = pic.cycle_count;
  run.stop_at_tick = tick_count + cycles;  // one cycle per tick at 20 MHz
  const double t0 = cpu_seconds();
  run.sb_startClick();
  const double t = cpu_seconds() - t0;
  const uint64_t done = pic.cycle_count - first;
  c.free_devices();
  return done ? t / double(done) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t cycles = 20000000;
  int rounds = 5;
  int only = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--cycles")) cycles = std::strtoull(argv[i + 1], nullptr, 10);
    else if (!std::strcmp(argv[i], "--rounds")) rounds = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--only")) only = std::atoi(argv[i + 1]);
  }
  Trecording_host host;
  set_host(&host);
  if (only >= 0) {
    std::printf("devices=%d ns_per_cycle=%.3f\n", only, run_once(only, cycles) * 1e9);
    return 0;
  }
  std::vector<Tresult> results = {{0}, {5}, {19}};
  for (int r = 0; r < rounds; ++r)
    for (Tresult& res : results) {
      const double t = run_once(res.devices, cycles);
      if (t > 0 && t < res.best_per_cycle) res.best_per_cycle = t;
    }
  for (const Tresult& res : results)
    std::printf("devices=%d ns_per_cycle=%.3f ratio=%.3f\n", res.devices, res.best_per_cycle * 1e9,
                res.best_per_cycle / results[0].best_per_cycle);
  set_host(nullptr);
  return 0;
}
