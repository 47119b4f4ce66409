// What the scope and the windows ask of the chip: its signals by kind and
// number, a variable's location by name, and the watch that sends the
// plain writes of the scope's words through the slow write.
#include "pic14_core.h"

#include "pic_text.h"
#include "scope_link.h"

#include <array>

void tPIC_14_core::signal_name(int32_t kind, int32_t number, std::string& out) {
  if (kind == signal_pc) out = "PC";
  else out = register_name(number, kind);
}

void tPIC_14_core::find_variable(const std::string& name, int32_t& bank, int32_t& address) {
  const std::string key = lower_text(name);
  for (const auto* list : {&program_variables, &register_names}) {
    auto it = list->find(key);
    if (it != list->end() && it->second >= 0) {
      bank = it->second / 128;
      address = it->second % 128;
      return;
    }
  }
  bank = -1;
}

int32_t tPIC_14_core::signal_value(int32_t kind, int32_t number) {
  if (kind == signal_pc) return pc;
  // An address above 0x7F goes to the model, which warns and stops the run.
  if (kind < 0 || kind > 3 || number < 0) return 0;
  return peek_register(kind, number);
}

void tPIC_14_core::watch_plain_writes(Tplain_record& r, bool on) {
  if (on && (r.entries_version != access_version || r.entries_of != this)) {
    // The plain write entries that reach a location of a memory word.
    std::array<bool, 512> watched{};
    const uintptr_t base = reinterpret_cast<uintptr_t>(regs.data());
    for (const Tplain_record::Tword* w = r.first_word; w != r.first_tail; ++w) {
      const uintptr_t at = reinterpret_cast<uintptr_t>(w->at);
      if (at < base || at >= base + regs.size()) continue;
      for (size_t b = 0; b < 8; ++b)
        if ((w->mask >> (8 * b)) & 0xFF) watched[at - base + b] = true;
    }
    r.entries.clear();
    for (size_t i = 0; i < access.size(); ++i) {
      const Taccess& a = access[i];
      if (a.write1 < map_slow && (watched[a.write1] || watched[a.write2])) r.entries.push_back(uint16_t(i));
    }
    r.entries_version = access_version;
    r.entries_of = this;
  }
  // Watched, an entry takes the slow write, and no plain form (which needs
  // map_echo, kept in write2 meanwhile).
  for (const uint16_t i : r.entries) {
    Taccess& a = access[i];
    if (on) {
      a.write1 = uint16_t(a.write1 | map_slow | map_watched);
      a.write2 = uint16_t(a.write2 | (a.read & map_echo));
      a.read = uint16_t(a.read & ~map_echo);
    } else {
      a.read = uint16_t(a.read | (a.write2 & map_echo));
      a.write1 = uint16_t(a.write1 & map_loc);
      a.write2 = uint16_t(a.write2 & map_loc);
    }
  }
}
