// The RCX brick's share of the tick loop: one brick running a counting loop,
// measured per simulated tick (every tenth raises the 0.1 ms flag, every
// hundredth the 1 ms flag, as the tick loop does at 100 kHz).

#include "rcx_device.h"
#include "sim_values.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts heap allocations, so that the run reports how many a tick makes.
static std::atomic<uint64_t> allocations{0};
void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

static void BM_rcx_tick(benchmark::State& state) {
  tRCX_device brick(1, 12);
  // var 0 |= 1 (a sum would overflow 16 bits and end the task); jump back;
  // a second task sets motor A on and waits.
  const std::vector<uint8_t> image = {'R',  'C',  'X',  'I', 2, 1,    2, 0,    0,    0,    0, 0, 0,  0,
                                      7,    0,    0x94, 0,   2, 1,    0, 0x27, 0x86, 0,    0, 1, 10, 0,
                                      0x21, 0x81, 0x32, 0,   3, 0x43, 2, 1,    0,    0x71, 0, 0};
  brick.load_image(image);
  brick.tasks[1].state = rcx_task_running;
  stop_request = false;
  uint64_t tick = 0;
  const uint64_t before = allocations;
  for (auto _ : state) {
    ++tick;
    flag_100us = tick % 10 == 0;
    flag_1ms = tick % 100 == 0;
    brick.execute1();
    brick.execute2();
  }
  benchmark::DoNotOptimize(brick.variables[0]);
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["allocations"] = double(allocations - before);
}
BENCHMARK(BM_rcx_tick);

BENCHMARK_MAIN();
