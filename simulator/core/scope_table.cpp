/*
 * Holds the scope's signals and break sets, and carries both to and from the sections of a saved
 * file. Loading appends one record per signal and looks its variable name up again. bind_records
 * then turns device and pin numbers into pointers, and parse_break_conditions turns condition
 * texts into mask and value pairs, so both must run again after the data they read has changed.
 * Each record keeps one condition per break set, so adding or removing a set edits the same column
 * in all records. Arrays count from 0, while file keys and set numbers passed in count from 1.
 */
#include "scope_table.h"

#include "base/numbers.h"
#include "sim_file.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

namespace {

// Drops only the space character; tabs and other white space stay.
std::string strip_blanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// The order is that of the colours array and of colour_defaults: save and load pair the three by
// index.
const char* const colour_keys[7] = {"background",   "high",        "low",         "analog",
                                    "ana_baseline", "left_marker", "right_marker"};
const int32_t colour_defaults[7] = {0, 255, 65280, 16776960, 65535, 32768, 255};

}  // namespace

// digits is a minimum width, not a limit: 5 with 2 digits gives "05", but 0x123 with 2 digits
// gives "123".
std::string scope_hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

// Text that is no number and a number beyond 32 bits both end in def; nothing is clamped.
int32_t whole_number_or(const std::string& text, int32_t def) {
  const auto v = base::parse_integer(text);
  return v && *v >= INT32_MIN && *v <= INT32_MAX ? int32_t(*v) : def;
}

// bitsize keeps the number as given; only the shift is clamped, to 0 to 31, so that it stays
// defined. 8 bits give a top_bit of 128, and 0 bits give 1.
void tsignals::set_bitsize(int32_t bits) {
  bitsize = bits;
  top_bit = uint32_t(1) << (std::clamp(bits, 1, 32) - 1);
}

int32_t tsignals::draw_bits() const {
  switch (k) {
    case signal_kind_register: return 8;
    case signal_kind_stack: return 4;
    case signal_kind_mcu: return std::clamp(bitsize, 1, 16);
    default: return 1;
  }
}

// The highest of the bits that draw_bits counts: 8 bits give 128, 4 give 8, and an mcu signal of
// 12 bits gives 2048. The eeprom kind is the exception, with one bit to draw but no mask. A change
// to one of the two functions usually needs the other changed too.
uint32_t tsignals::draw_mask() const {
  switch (k) {
    case signal_kind_register: return 128;
    case signal_kind_eeprom: return 0;
    case signal_kind_stack: return 8;
    case signal_kind_mcu: return uint32_t(1) << (draw_bits() - 1);
    default: return 1;
  }
}

// For an analog signal the mask is a marker, not bits: -1 for empty text, 0 for a number from 0
// up, 1 for a negative one, whose size goes into value. For the others each character is one bit,
// the last one the lowest: 0 and 1 are compared, and any other character leaves its bit out of the
// mask. So "1x0" gives mask 5 and value 4, and empty text gives 0 and 0.
void parse_condition(const std::string& text, bool analog_pin, int32_t& mask, int32_t& value) {
  const std::string t = strip_blanks(text);
  if (analog_pin) {
    if (t.empty()) {
      mask = -1;
      value = 0;
      return;
    }
    // Text that is not a number counts as 1, so it still makes a condition.
    const int32_t v = whole_number_or(t, 1);
    if (v >= 0) {
      mask = 0;
      value = v;
    } else {
      mask = 1;
      // The negative of INT32_MIN does not fit in 32 bits, so the largest value stands in for it.
      value = v == INT32_MIN ? INT32_MAX : -v;
    }
    return;
  }
  uint32_t m = 0, val = 0;
  for (char c : t) {
    // Both shift for every character, also one that is neither 0 nor 1, to keep the bit positions
    // aligned. Beyond 32 characters the first ones are shifted out.
    m <<= 1;
    val <<= 1;
    if (c == '0') m |= 1;
    else if (c == '1') m |= 1, val |= 1;
  }
  mask = int32_t(m);
  value = int32_t(val);
}

// Steps of 1, 2, 5 per decade: q = 7 gives 10 * 10 for 7 / 3 = 2, then times 2 for the remainder
// 1, so 200. The highest step, 14, gives 50000.
int32_t sample_reduction_of(int32_t q) {
  q = std::clamp(q, 0, 14);
  int32_t r = 1;
  for (int32_t i = 0; i < q / 3; ++i) r *= 10;
  if (q % 3 == 1) r *= 2;
  if (q % 3 == 2) r *= 5;
  return r;
}

// The caller makes sure that count is below the size of records. The slot may still hold what
// erase left there, so it is reset before it is filled. The reference stays with the slot, not
// with the signal: after an erase it may show a later signal.
tsignals& Tscope_table::append(int32_t d, int32_t p, int32_t k, int32_t bank, int32_t bitsize,
                               const std::string& name) {
  tsignals& s = records[size_t(count++)];
  s = tsignals{};
  s.d = d;
  s.p = p;
  s.k = k;
  s.bank = bank;
  s.set_bitsize(bitsize);
  s.naam = name;
  return s;
}

// i counts from 0 and must be below count. The later signals move down one place in order.
void Tscope_table::erase(int32_t i) {
  for (int32_t j = i; j + 1 < count; ++j) records[size_t(j)] = std::move(records[size_t(j + 1)]);
  --count;
}

void Tscope_table::bind_records() {
  for (int32_t n = 0; n < count; ++n) {
    tsignals& s = records[size_t(n)];
    Tdevice* dev = circuit_.device(s.d);
    // p is a pin index only for the pin kinds; for others it can be an address. Such an address
    // may fall within pin_count and yield a pin, so pin means something only together with k.
    s.pin = dev && s.p >= 0 && s.p < dev->pin_count ? &dev->pins[size_t(s.p)] : nullptr;
    s.mcu = dynamic_cast<tMCU_device*>(dev);
    s.rec = dev ? dev->as_recording() : nullptr;
  }
}

// Finds the device itself, so it works before bind_records. When the name is not found, the bank
// and address already in the record stay.
void Tscope_table::resolve_name(tsignals& s) const {
  if (s.k != signal_kind_mcu || s.naam.empty()) return;
  Tdevice* dev = circuit_.device(s.d);
  auto* mcu = dynamic_cast<tMCU_device*>(dev);
  if (!mcu || !circuit_.is_pic(dev)) return;
  // A bank still negative after the search means that the variable was not found.
  int32_t bank = -1, address = 0;
  mcu->find_variable(s.naam, bank, address);
  if (bank < 0) return;
  s.bank = bank;
  s.p = address;
}

// n counts from 1, and bind_records must have run, as the pin and the mcu come from the record. A
// missing device or pin gives "x".
std::string Tscope_table::section_text(int32_t n) const {
  const tsignals& s = records[size_t(n - 1)];
  Tdevice* dev = circuit_.device(s.d);
  if (!dev) return "x";
  std::string name;
  switch (s.k) {
    case signal_kind_register:
      // A register's p runs on through banks of 128: p = 200 is bank 1, offset 72. Without a name
      // it becomes "r($C8)".
      if (s.mcu && circuit_.is_pic(dev)) s.mcu->signal_name(s.p / 128, s.p % 128, name);
      if (name.empty()) name = "r($" + scope_hex(uint32_t(s.p), 2) + ")";
      break;
    case signal_kind_eeprom: name = "eeprom"; break;
    case signal_kind_stack: name = "sp"; break;
    case signal_kind_mcu:
      // The signal's own name goes first, then the device's name for the address, then bank and
      // address in hex.
      name = s.naam;
      if (name.empty() && s.mcu) s.mcu->signal_name(s.bank, s.p, name);
      if (name.empty()) name = "R($" + scope_hex(uint32_t(s.bank), 2) + ",$" + scope_hex(uint32_t(s.p), 4) + ")";
      break;
    default:
      if (!s.pin) return "x";
      name = s.pin->name;
  }
  // With its blanks removed a name cannot be mistaken for two entries of names_line, which
  // separates them by blanks.
  return std::to_string(s.d) + "-" + strip_blanks(name);
}

std::string Tscope_table::names_line() const {
  std::string line = " ";
  for (int32_t n = 1; n <= count; ++n) line += section_text(n) + "    ";
  return line;
}

// Break sets

void Tscope_table::parse_break_conditions() {
  // An inversion toggled earlier does not outlast a new parse.
  for (int32_t b = 0; b < break_count; ++b) sets[size_t(b)].inverted = false;
  for (int32_t n = 0; n < count; ++n) {
    tsignals& s = records[size_t(n)];
    for (int32_t b = 0; b < break_count; ++b)
      parse_condition(s.break_conditions[size_t(b)], s.k == signal_kind_analog, s.cond_mask[size_t(b)],
                      s.cond_value[size_t(b)]);
  }
}

// All records are cleared, not just those in use, so no slot keeps a condition from an earlier set
// at this index.
void Tscope_table::add_break_set() {
  if (break_count >= scope_break_sets) return;
  const size_t b = size_t(break_count++);
  sets[b] = Tbreak_set{};
  for (tsignals& s : records) {
    s.break_conditions[b].clear();
    s.cond_mask[b] = s.cond_value[b] = 0;
  }
}

// The later sets move down one with their column in every record, so of four sets, removing 2
// makes the old 3 the new 2.
void Tscope_table::remove_break_set(int32_t set) {
  if (set < 1 || set > break_count) return;
  for (int32_t b = set - 1; b + 1 < scope_break_sets; ++b) {
    sets[size_t(b)] = sets[size_t(b + 1)];
    for (tsignals& s : records) {
      s.break_conditions[size_t(b)] = s.break_conditions[size_t(b + 1)];
      s.cond_mask[size_t(b)] = s.cond_mask[size_t(b + 1)];
      s.cond_value[size_t(b)] = s.cond_value[size_t(b + 1)];
    }
  }
  // The shift copies the last set down but leaves it in place as well, so it is emptied here.
  sets[scope_break_sets - 1] = Tbreak_set{};
  for (tsignals& s : records) {
    s.break_conditions[scope_break_sets - 1].clear();
    s.cond_mask[scope_break_sets - 1] = s.cond_value[scope_break_sets - 1] = 0;
  }
  --break_count;
}

void Tscope_table::set_enabled(int32_t set, bool enabled) {
  if (set < 1 || set > scope_break_sets) return;
  Tbreak_set& b = sets[size_t(set - 1)];
  // Setting the state it already has keeps a toggled inversion; a real change drops it.
  if (b.enabled == enabled) return;
  b.inverted = false;
  b.enabled = enabled;
}

void Tscope_table::toggle_inverted_set(int32_t set) {
  if (set < 1 || set > scope_break_sets) return;
  Tbreak_set& b = sets[size_t(set - 1)];
  // inverted is the current state, invert the permission to toggle it.
  if (b.invert) b.inverted = !b.inverted;
}

std::string Tscope_table::set_caption(int32_t set) const {
  return sets[size_t(set - 1)].inverted ? "-" + std::to_string(set) : std::to_string(set);
}

// File sections

void Tscope_table::save(base::Tini_document& doc) const {
  // Sections are erased before writing, as keys are numbered per signal: three signals saved over
  // five would otherwise leave d4 and d5 behind.
  doc.erase_section("Scope Form");
  doc.write_integer("Scope Form", "left", left);
  doc.write_integer("Scope Form", "top", top);
  doc.write_integer("Scope Form", "width", width);
  doc.write_integer("Scope Form", "height", height);
  doc.write_string("Scope Form", "Edit_compression_sampling", edit_compression_sampling);
  doc.write_string("Scope Form", "Edit_posttrigger", edit_posttrigger);
  doc.write_integer("Scope Form", "spin_sample_reduction", spin_sample_reduction);
  doc.erase_section("Scope Colors");
  for (int i = 0; i < 7; ++i) doc.write_integer("Scope Colors", colour_keys[i], colours[size_t(i)]);
  const char* in = "Scope_inputs";
  doc.erase_section(in);
  doc.write_integer(in, "aantal", count);
  doc.write_integer(in, "breaks", break_count);
  for (int32_t n = 1; n <= count; ++n) {
    const tsignals& s = records[size_t(n - 1)];
    const std::string i = std::to_string(n);
    doc.write_integer(in, "d" + i, s.d);
    doc.write_integer(in, "p" + i, s.p);
    doc.write_integer(in, "bank" + i, s.bank);
    doc.write_integer(in, "bitsize" + i, s.bitsize);
    doc.write_integer(in, "k" + i, s.k);
    doc.write_bool(in, "d2a" + i, s.d2a);
    if (!s.naam.empty()) doc.write_string(in, "naam" + i, s.naam);
    for (int32_t m = 1; m <= break_count; ++m)
      doc.write_string(in, "b" + i + "a" + std::to_string(m), s.break_conditions[size_t(m - 1)]);
  }
  for (int32_t m = 1; m <= break_count; ++m) {
    // The current inverted state is not saved; a loaded set starts from a fresh Tbreak_set.
    doc.write_bool(in, "br" + std::to_string(m), sets[size_t(m - 1)].enabled);
    doc.write_bool(in, "bi" + std::to_string(m), sets[size_t(m - 1)].invert);
  }
}

// Bad input never stops the load: each problem adds a line to the result and a usable value takes
// its place. Pointers and condition masks are not made here, so bind_records and
// parse_break_conditions have to follow.
std::vector<std::string> Tscope_table::load(const base::Tini_document& doc) {
  std::vector<std::string> problems;
  auto bad = [&](const char* section, const std::string& key, const std::string& why) {
    problems.push_back(key_problem(section, key, doc.read_string(section, key, ""), why));
  };
  // A whole number from lo to hi, else a problem line and `def` (a number
  // outside the range: the nearest end when `nearest`); a missing key is
  // `def` without one.
  auto number = [&](const char* section, const std::string& key, int32_t def, int32_t lo = INT32_MIN,
                    int32_t hi = INT32_MAX, bool nearest = true) -> int32_t {
    if (!doc.value_exists(section, key)) return def;
    const auto v = base::parse_integer(doc.read_string(section, key, ""));
    if (!v) {
      bad(section, key, "not a number; " + std::to_string(def) + " is used");
      return def;
    }
    if (*v >= lo && *v <= hi) return int32_t(*v);
    const bool whole_range = lo == INT32_MIN && hi == INT32_MAX;
    // A bitsize of 40 becomes 16, the nearest end. Where the full 32-bit range is allowed, a
    // larger number gives def instead of an extreme value.
    const int32_t used = nearest && !whole_range ? int32_t(std::clamp<int64_t>(*v, lo, hi)) : def;
    bad(section, key,
        (whole_range ? std::string("more than 32 bits hold")
                     : "not from " + std::to_string(lo) + " to " + std::to_string(hi)) +
            "; " + std::to_string(used) + " is used");
    return used;
  };
  // A count beyond the table: the first ones are read. `counted` is false
  // for a count that is no number or out of range: the keys it would count
  // are not each named again.
  auto table_count = [&](const char* key, int32_t limit, const char* what, bool& counted) {
    // A missing key reads as "0" and so is a valid count of no entries.
    const auto v = base::parse_integer(doc.read_string("Scope_inputs", key, "0"));
    counted = v && *v >= 0 && *v <= limit;
    if (v && *v > limit) {
      bad("Scope_inputs", key,
          std::string("the scope holds ") + std::to_string(limit) + " " + what + "; only the first " +
              std::to_string(limit) + " are read");
      return limit;
    }
    return number("Scope_inputs", key, 0, 0, limit);
  };
  // Keys the writer does not write again would go at the next save.
  auto unknown_keys = [&](const char* section, const std::function<bool(const std::string&)>& known) {
    for (const std::string& key : doc.keys(section))
      if (!known(key)) bad(section, key, "the scope keeps no such key; it is not read");
  };
  const char* form = "Scope Form";
  // The present position and size are the defaults, so a file without these keys leaves them as
  // they are.
  left = number(form, "left", left);
  top = number(form, "top", top);
  width = number(form, "width", width);
  height = number(form, "height", height);
  edit_compression_sampling = doc.read_string(form, "Edit_compression_sampling", "1003");
  edit_posttrigger = doc.read_string(form, "Edit_posttrigger", "10");
  spin_sample_reduction = number(form, "spin_sample_reduction", 0, 0, 14);
  unknown_keys(form, [](const std::string& key) {
    for (const char* k :
         {"left", "top", "width", "height", "Edit_compression_sampling", "Edit_posttrigger", "spin_sample_reduction"})
      if (base::same_text_nocase(key, k)) return true;
    return false;
  });
  for (int i = 0; i < 7; ++i) colours[size_t(i)] = number("Scope Colors", colour_keys[i], colour_defaults[i]);
  unknown_keys("Scope Colors", [](const std::string& key) {
    return std::any_of(std::begin(colour_keys), std::end(colour_keys),
                       [&](const char* k) { return base::same_text_nocase(key, k); });
  });
  const char* in = "Scope_inputs";
  bool signals_counted = true, sets_counted = true;
  const int32_t loaded = table_count("aantal", scope_max_signals, "signals", signals_counted);
  break_count = table_count("breaks", scope_break_sets, "break sets", sets_counted);
  count = 0;
  for (int32_t n = 1; n <= loaded; ++n) {
    const std::string i = std::to_string(n);
    // In the order of the keys in the file, so are their problems.
    const int32_t d = number(in, "d" + i, 1), p = number(in, "p" + i, 1);
    const int32_t bank = number(in, "bank" + i, 0), bitsize = number(in, "bitsize" + i, 8, 1, 16);
    // Kinds are not a scale, so a number out of range becomes kind 0 and not the nearest kind.
    const int32_t k = number(in, "k" + i, 0, 0, signal_kind_mcu, false);
    tsignals& s = append(d, p, k, bank, bitsize, doc.read_string(in, "naam" + i, ""));
    s.d2a = number(in, "d2a" + i, 0) != 0;
    // A name that is found overrides the p and bank just read, so the circuit's devices must be
    // there before the table is loaded.
    resolve_name(s);
    for (int32_t m = 1; m <= break_count; ++m)
      s.break_conditions[size_t(m - 1)] = doc.read_string(in, "b" + i + "a" + std::to_string(m), "");
  }
  // Runs over all sets, beyond break_count too, so that nothing of the previous table remains.
  for (int32_t m = 1; m <= scope_break_sets; ++m) {
    Tbreak_set& b = sets[size_t(m - 1)];
    b = Tbreak_set{};
    if (m <= break_count) {
      b.enabled = number(in, "br" + std::to_string(m), 1) != 0;
      b.invert = number(in, "bi" + std::to_string(m), 0) != 0;
    }
  }
  unknown_keys(in, [&](const std::string& key) {
    if (base::same_text_nocase(key, "aantal") || base::same_text_nocase(key, "breaks")) return true;
    // With an unusable count every index from 1 up passes, so one bad count does not bring a
    // problem line for each signal key. The callers test n before the call, as it is dereferenced
    // unchecked.
    const auto signal = [&](const std::optional<int32_t>& n) { return *n >= 1 && (*n <= loaded || !signals_counted); };
    const auto set = [&](const std::optional<int32_t>& m) { return *m >= 1 && (*m <= break_count || !sets_counted); };
    // The first prefix that fits decides, and d2a is tried before d, so "d2a5" is taken as d2a of
    // signal 5.
    for (const char* prefix : {"d2a", "bitsize", "bank", "naam", "d", "p", "k"})
      if (const auto n = key_number(key, prefix)) return signal(n);
    for (const char* prefix : {"br", "bi"})
      if (const auto m = key_number(key, prefix)) return set(m);
    // "b" n "a" m
    const size_t a = key.find_first_of("aA", 1);
    // "b12a3" splits at the a into "b12" and "a3": signal 12, set 3. Both numbers must be in range
    // for the key to count as known.
    const auto n = a == std::string::npos ? std::nullopt : key_number(key.substr(0, a), "b");
    const auto m = n ? key_number(key.substr(a), "a") : std::nullopt;
    return n && m && signal(n) && set(m);
  });
  return problems;
}
