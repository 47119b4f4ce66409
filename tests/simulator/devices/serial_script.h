#pragma once
// A processor stand-in for the serial converters: a script of chip select,
// clock and data levels, one entry per tick, played by a probe.

#include <cstdint>
#include <vector>

struct Tserial_levels {
  int32_t cs, clock, data;  // data 4: released
};

class Tserial_script {
public:
  std::vector<Tserial_levels> ticks;
  Tserial_script& select() { return hold(0, 0, 4, 1); }
  Tserial_script& deselect() { return hold(1, 0, 4, 1); }
  Tserial_script& hold(int32_t cs, int32_t clock, int32_t data, int n) {
    for (int i = 0; i < n; ++i) ticks.push_back({cs, clock, data});
    return *this;
  }
  // One byte, most significant bit first: each bit one tick with the clock
  // high and the data set, then one tick low.
  Tserial_script& byte(int32_t b) {
    for (int i = 7; i >= 0; --i) {
      const int32_t bit = (b >> i) & 1;
      hold(0, 1, bit, 1);
      hold(0, 0, bit, 1);
    }
    return *this;
  }
  // n clock pulses with the data line released (a read).
  Tserial_script& pulses(int n) {
    for (int i = 0; i < n; ++i) hold(0, 1, 4, 1).hold(0, 0, 4, 1);
    return *this;
  }
  const Tserial_levels& at(uint64_t t) const { return ticks[t < ticks.size() ? t : ticks.size() - 1]; }
};
