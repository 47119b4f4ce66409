// What core sees of the chip: the values the scope reads straight from its
// memory, and its program with the listing's names.
#include "pic14_coreform.h"

using Tview = tPIC_14_coreform::Tcore_view;

const uint64_t& Tview::change_stamp() const { return chip_.cycle_count; }

const uint8_t* Tview::plain_register(int32_t bank, int32_t address) const {
  if (bank < 0 || bank > 3 || address < 1 || address > 0x7F) return nullptr;
  const uint16_t r = chip_.access[size_t(bank * 128 + address)].read;
  return r < tPIC_14_core::map_status ? &chip_.regs[size_t(r & tPIC_14_core::map_loc)] : nullptr;
}

int32_t Tview::peek(int32_t bank, int32_t address) { return chip_.peek_register(bank, address); }

bool Tview::counts_unseen(int32_t bank, int32_t address) const {
  // Registers whose value moves without a write the chip could note: the
  // timers count, INDF follows FSR.
  switch (chip_.registers.slot(uint32_t(bank * 128 + address)).kind) {
    case Tsfr::indf:
    case Tsfr::tmr0:
    case Tsfr::tmr1l:
    case Tsfr::tmr1h:
    case Tsfr::tmr2: return true;
    default: return false;
  }
}

const uint16_t& Tview::program_counter() const { return chip_.pc; }
const int32_t& Tview::stack_depth() const { return chip_.stack_depth; }

bool Tview::latch_pin(int32_t n, const uint8_t*& latch, int32_t& bit) const { return chip_.latch_pin(n, latch, bit); }
uint64_t Tview::latch_pins_signature() const { return chip_.latch_pins_signature(); }

const std::string& Tview::program_file() const { return chip_.hex_file; }

void Tview::take_program_file(const std::string& file) {
  chip_.hex_file = file;
  chip_.do_reset();
}

const std::map<std::string, int32_t>& Tview::program_variables() const { return chip_.program_variables; }
const std::map<std::string, int32_t>& Tview::register_names() const { return chip_.register_names; }
