#include "pic_registers.h"

Tregister_map::Tregister_map(std::initializer_list<std::span<const Tsfr_def>> sfrs, std::span<const Tram_def> ram) {
  for (const std::span<const Tsfr_def>& part : sfrs) sfrs_.insert(sfrs_.end(), part.begin(), part.end());
  // Everything not named is missing, and reads as 0.
  for (uint32_t loc = 0; loc < 512; ++loc) slots_[loc].home = uint16_t(loc);
  for (const Tram_def& r : ram)
    for (uint32_t loc = r.first; loc <= r.last; ++loc) {
      Tslot& s = slots_[loc];
      s.kind = Tsfr::ram;
      s.home = uint16_t(r.home + (loc - r.first));
      s.shared = r.shared;
    }
  for (const Tsfr_def& d : sfrs_) {
    const uint32_t address = d.home & 0x7F;
    for (uint32_t bank = 0; bank < 4; ++bank) {
      const uint32_t loc = bank * 128 + address;
      if (loc != d.home && !((d.banks >> bank) & 1)) continue;
      slots_[loc] = Tslot{d.home, d.kind, d.arg, d.mask, false, d.name};
    }
  }
}

void Tregister_map::apply_reset(std::array<uint8_t, 512>& regs, bool power_on) const {
  for (const Tsfr_def& d : sfrs_) {
    uint8_t& r = regs[d.home];
    r = power_on ? d.por : uint8_t((r & d.keep) | (d.reset & ~d.keep));
    r &= d.mask;
  }
}
