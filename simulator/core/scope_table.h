#pragma once
// The scope's signal table: up to 100 signal records with their break
// conditions, the ten break sets, and what the scope keeps in the
// simulation file besides them (window placement, the edits' texts, the
// sample reduction's position, the colours), with the file sections.
// Standard C++ only.

#include "base/ini.h"
#include "circuit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t scope_max_signals = 100, scope_history = 20000, scope_break_sets = 10;
enum : int32_t {
  signal_kind_pin = 0,
  signal_kind_register = 1,
  signal_kind_eeprom = 2,
  signal_kind_3 = 3,
  signal_kind_analog = 4,
  signal_kind_stack = 5,
  signal_kind_mcu = 6
};

struct tsignals {
  int32_t d = 0;
  int32_t p = 0;
  int32_t bank = 0;
  int32_t bitsize = 8;
  uint32_t top_bit = 128;
  bool d2a = false;
  int32_t k = 0;
  std::string naam;
  std::array<std::string, scope_break_sets> break_conditions;
  std::array<int32_t, scope_break_sets> cond_mask{};
  std::array<int32_t, scope_break_sets> cond_value{};

  // Sources bound before sampling (never stored).
  const tio_pin* pin = nullptr;
  Irecording_device* rec = nullptr;
  tMCU_device* mcu = nullptr;

  void set_bitsize(int32_t bits);
  bool analog() const { return k == signal_kind_analog || d2a; }
  // Bits drawn and their top-bit mask by the kind.
  int32_t draw_bits() const;
  uint32_t draw_mask() const;
};

struct Tbreak_set {
  bool enabled = false;
  bool invert = false;    // "Toggle invert-breakpoint"
  bool inverted = false;  // current polarity
  int32_t fired = 0;      // 0 none, 1 fired, 2 fired while inverted
};

// Condition text into mask and value (digital rule, or the analog threshold).
void parse_condition(const std::string& text, bool analog_pin, int32_t& mask, int32_t& value);
// 1, 2, 5, 10, 20, 50, ... for positions 0..14.
int32_t sample_reduction_of(int32_t position);
// The text as a whole number in 32 bits, else `def`.
int32_t whole_number_or(const std::string& text, int32_t def);
// Upper-case hexadecimal with at least `digits` digits.
std::string scope_hex(uint32_t value, int digits);

class Tscope_table {
public:
  explicit Tscope_table(Tcircuit& circuit) : circuit_(circuit) {}

  int32_t count = 0;
  std::array<tsignals, scope_max_signals> records;
  int32_t break_count = 0;
  std::array<Tbreak_set, scope_break_sets> sets;

  // Texts and positions of the controls the file stores.
  std::string edit_compression_sampling = "1003";
  std::string edit_posttrigger = "1003";
  int32_t spin_sample_reduction = 0;
  int32_t left = 100, top = 100, width = 436, height = 430;
  // background, high, low, analog, ana_baseline, left_marker, right_marker
  std::array<int32_t, 7> colours{};

  // A new record at the end (there must be room), conditions empty.
  tsignals& append(int32_t d, int32_t p, int32_t k, int32_t bank, int32_t bitsize, const std::string& name);
  // Record i (0-based) out; the later ones move down.
  void erase(int32_t i);
  // Record `from` (1-based) taken out and put in at `to`; the ones between
  // move one place towards the gap. Also for arrays kept beside the table.
  template <class T>
  static void rotate(T& records, int32_t from, int32_t to) {
    auto first = records.begin();
    if (from < to) std::rotate(first + (from - 1), first + from, first + to);
    else std::rotate(first + (to - 1), first + (from - 1), first + from);
  }
  // Each record's device, pin and processor, as the circuit holds them now.
  void bind_records();
  // A named signal of a PIC at the address the processor gives its name now.
  void resolve_name(tsignals& s) const;

  // Header section of signal n (1-based), and the names line.
  std::string section_text(int32_t n) const;
  std::string names_line() const;

  // Break sets.
  void parse_break_conditions();
  void add_break_set();
  void remove_break_set(int32_t set);  // 1-based
  void set_enabled(int32_t set, bool enabled);
  void toggle_inverted_set(int32_t set);
  std::string set_caption(int32_t set) const;

  // The file sections. Loading reads the records anew (each named one
  // resolved) and the break sets, and returns a line for each value it
  // could not take as it stands (a number that is none or out of range, a
  // count beyond the table) and each key the sections do not hold.
  void save(base::Tini_document& doc) const;
  std::vector<std::string> load(const base::Tini_document& doc);

private:
  Tcircuit& circuit_;
};
