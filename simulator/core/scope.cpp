#include "scope.h"

#include "base/numbers.h"
#include "host.h"
#include "pic/pic14_core.h"
#include "pin_levels.h"
#include "run_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

int32_t round_int(double v) { return base::round_half_even_32(v); }

std::string hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

std::string strip_blanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

int32_t whole_number_or(const std::string& text, int32_t def) {
  const auto v = base::parse_integer(text);
  return v && *v >= INT32_MIN && *v <= INT32_MAX ? int32_t(*v) : def;
}

const char* const colour_keys[7] = {"background", "high", "low", "analog", "ana_baseline", "left_marker", "right_marker"};
const int32_t colour_defaults[7] = {0, 255, 65280, 16776960, 65535, 32768, 255};

}  // namespace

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

uint32_t tsignals::draw_mask() const {
  switch (k) {
    case signal_kind_register: return 128;
    case signal_kind_eeprom: return 0;
    case signal_kind_stack: return 8;
    case signal_kind_mcu: return uint32_t(1) << (draw_bits() - 1);
    default: return 1;
  }
}

void parse_condition(const std::string& text, bool analog_pin, int32_t& mask, int32_t& value) {
  const std::string t = strip_blanks(text);
  if (analog_pin) {
    if (t.empty()) {
      mask = -1;
      value = 0;
      return;
    }
    const int32_t v = whole_number_or(t, 1);
    if (v >= 0) {
      mask = 0;
      value = v;
    } else {
      mask = 1;
      value = v == INT32_MIN ? INT32_MAX : -v;
    }
    return;
  }
  uint32_t m = 0, val = 0;
  for (char c : t) {
    m <<= 1;
    val <<= 1;
    if (c == '0') m |= 1;
    else if (c == '1') m |= 1, val |= 1;
  }
  mask = int32_t(m);
  value = int32_t(val);
}

int32_t sample_reduction_of(int32_t q) {
  q = std::clamp(q, 0, 14);
  int32_t r = 1;
  for (int32_t i = 0; i < q / 3; ++i) r *= 10;
  if (q % 3 == 1) r *= 2;
  if (q % 3 == 2) r *= 5;
  return r;
}

Tscope::Tscope(Tcircuit& c, Trun_control* run) : circuit_(c), run_(run) {}

void Tscope::ensure_history(int32_t n) {
  if (histories[size_t(n)].empty()) histories[size_t(n)].assign(scope_history, 0);
}

void Tscope::press_stop() {
  if (run_) run_->sb_stopClick();
  else if (circuit_.has_processor()) step_request = true;
  else stop_request = true;
}

bool Tscope::add_signal(int32_t d, int32_t p, int32_t k, int32_t bank, int32_t bitsize, const std::string& name) {
  if (signal_count >= scope_max_signals) {
    host().show_message("The scope holds at most 100 signals");
    return false;
  }
  view_->table_changing();
  ensure_history(signal_count);
  probes_[size_t(signal_count)].last = histories[size_t(signal_count)][size_t(write_index)];
  probes_[size_t(signal_count)].changes = 0;
  tsignals& s = table[size_t(signal_count++)];
  s = tsignals{};
  s.d = d;
  s.p = p;
  s.k = k;
  s.bank = bank;
  s.set_bitsize(bitsize);
  s.naam = name;
  bind_sources();
  rebuild_header();
  return true;
}

void Tscope::bind_sources() {
  for (int32_t n = 0; n < signal_count; ++n) {
    tsignals& s = table[size_t(n)];
    Tdevice* dev = circuit_.device(s.d);
    s.pin = dev && s.p >= 0 && s.p < dev->pin_count ? &dev->pins[size_t(s.p)] : nullptr;
    s.mcu = dynamic_cast<tMCU_device*>(dev);
    s.pic = dynamic_cast<tPIC_14_core*>(dev);
    Tprobe& p = probes_[size_t(n)];
    p.pin = s.pin;
    p.pic = s.pic;
    p.mcu = s.mcu;
    p.ring = histories[size_t(n)].data();
    switch (s.k) {
      case signal_kind_analog: p.read = s.pin ? Tread::pin_state : Tread::zero; break;
      case signal_kind_register:
        p.read = s.pic ? Tread::register_byte : Tread::zero;
        p.a = s.p / 128;
        p.b = s.p % 128;
        break;
      case signal_kind_eeprom: p.read = Tread::zero; break;
      case signal_kind_stack: p.read = s.pic ? Tread::stack : Tread::zero; break;
      case signal_kind_mcu:
        p.read = s.pic && s.bank >= 0 && s.bank < 4 ? Tread::peek : s.mcu ? Tread::mcu_value : Tread::zero;
        p.a = s.bank;
        p.b = s.p;
        break;
      default: p.read = s.pin ? Tread::pin_level : Tread::zero;
    }
  }
}

void Tscope::erase_signal(int32_t i, bool move_history) {
  for (int32_t j = i; j + 1 < signal_count; ++j) {
    table[size_t(j)] = std::move(table[size_t(j + 1)]);
    if (move_history) {
      histories[size_t(j)] = histories[size_t(j + 1)];
      last_analog[size_t(j)] = last_analog[size_t(j + 1)];
      probes_[size_t(j)] = probes_[size_t(j + 1)];
    }
  }
  --signal_count;
  bind_sources();
}

void Tscope::delete_signal(int32_t n) {
  if (n < 1 || n > signal_count) return;
  const tsignals& s = table[size_t(n - 1)];
  if (s.d > 0 &&
      host().ask("Delete Signal dev/pin=" + std::to_string(s.d) + "/" + std::to_string(s.p) + "\nAre you sure ?", false,
                 Tanswer::no) != Tanswer::yes)
    return;
  const bool was_running = simulation_running;
  if (was_running) press_stop();
  view_->table_changing();
  erase_signal(n - 1, !was_running);
  rebuild_header();
  if (was_running) press_stop();
  else redraw();
}

void Tscope::move_signal(int32_t from, int32_t to) {
  if (from < 1 || to < 1 || from > signal_count || to > signal_count || from == to) return;
  view_->table_changing();
  auto rotate = [&](auto& arr) {
    auto first = arr.begin();
    if (from < to) std::rotate(first + (from - 1), first + from, first + to);
    else std::rotate(first + (to - 1), first + (from - 1), first + from);
  };
  rotate(table);
  if (!simulation_running) {
    rotate(histories);
    rotate(last_analog);
    rotate(probes_);
  }
  bind_sources();
  rebuild_header();
  if (!simulation_running) {
    redraw();
    redraw_markers();
  }
}

void Tscope::toggle_analog(int32_t n) {
  if (n < 1 || n > signal_count) return;
  view_->table_changing();
  table[size_t(n - 1)].d2a = !table[size_t(n - 1)].d2a;
  rebuild_header();
}

std::string Tscope::section_text(int32_t n) const {
  const tsignals& s = table[size_t(n - 1)];
  Tdevice* dev = circuit_.device(s.d);
  if (!dev) return "x";
  std::string name;
  switch (s.k) {
    case signal_kind_register:
      if (s.pic) s.pic->signal_name(s.p / 128, s.p % 128, name);
      if (name.empty()) name = "r($" + hex(uint32_t(s.p), 2) + ")";
      break;
    case signal_kind_eeprom: name = "eeprom"; break;
    case signal_kind_stack: name = "sp"; break;
    case signal_kind_mcu:
      name = s.naam;
      if (name.empty() && s.mcu) s.mcu->signal_name(s.bank, s.p, name);
      if (name.empty()) name = "R($" + hex(uint32_t(s.bank), 2) + ",$" + hex(uint32_t(s.p), 4) + ")";
      break;
    default:
      if (!s.pin) return "x";
      name = s.pin->name;
  }
  return std::to_string(s.d) + "-" + strip_blanks(name);
}

std::string Tscope::names_line() const {
  std::string line = " ";
  for (int32_t n = 1; n <= signal_count; ++n) line += section_text(n) + "    ";
  return line;
}

void Tscope::set_sample_reduction_position(int32_t q) {
  spin_sample_reduction = std::clamp(q, 0, 14);
  sample_reduction = sample_reduction_of(spin_sample_reduction);
}

void Tscope::resolve_name(tsignals& s) {
  if (s.k != signal_kind_mcu || s.naam.empty()) return;
  auto* pic = dynamic_cast<tPIC_14_core*>(circuit_.device(s.d));
  if (!pic) return;
  int32_t bank = -1, address = 0;
  pic->find_variable(s.naam, bank, address);
  if (bank < 0) return;
  s.bank = bank;
  s.p = address;
}

void Tscope::resolve_signal_names() {
  for (int32_t n = 0; n < signal_count; ++n) resolve_name(table[size_t(n)]);
}

void Tscope::set_running(bool starting) {
  const int32_t c = whole_number_or(edit_compression_sampling, 1003);
  display_compression = uint32_t(std::max(c, 1));
  if (starting) {
    view_->run_starting();
    for (Tbreak_set& b : sets) b.fired = 0;
    bind_sources();
    run_samples = 0;
    for (int32_t n = 0; n < signal_count; ++n) {
      Tprobe& p = probes_[size_t(n)];
      p.last = p.ring[write_index];
      p.changes = 0;
    }
  }
  view_position = round_int(double(scope_history - image_height) * image_height / scope_history);
  if (simulation_running) {
    forget_markers();
    view_->run_started();
  } else {
    redraw();
  }
}

int32_t Tscope::read_probe(const Tprobe& p) const {
  switch (p.read) {
    case Tread::pin_level: return digital_input_level(*p.pin);
    case Tread::pin_state: return p.pin->state;
    case Tread::register_byte: return p.pic->peek_register(p.a, p.b) & 255;
    case Tread::zero: return 0;
    case Tread::stack: return p.pic->stack_depth;
    case Tread::peek: return p.pic->peek_register(p.a, p.b);
    case Tread::mcu_value:
      // A PIC's program counter is its field: no virtual call per sample.
      if (p.pic && p.a == signal_pc) return p.pic->pc;
      return p.mcu->signal_value(p.a, p.b);
  }
  return 0;
}

bool Tscope::draw_due() {
  const uint32_t t = uint32_t(tick_count);
  if (t == 0 || t != draw_tick_ + 1 || display_compression != draw_compression_) {
    draw_compression_ = display_compression;
    draw_phase_ = t % draw_compression_;
  } else if (++draw_phase_ == draw_compression_) {
    draw_phase_ = 0;
  }
  draw_tick_ = t;
  return draw_phase_ == 0;
}

void Tscope::sample_tick() {
  if (--reduction_countdown > 0) return;
  reduction_countdown = sample_reduction;
  const int32_t nsets = break_count;
  bool any_set = false;
  for (int32_t b = 0; b < nsets; ++b) any_set |= candidate_[size_t(b)] = sets[size_t(b)].enabled;
  const bool draw = draw_due();
  if (++write_index >= scope_history) write_index = 0;
  ++run_samples;
  const size_t w = size_t(write_index);
  for (Tprobe *p = probes_.data(), *end = p + signal_count; p != end; ++p) {
    int32_t v;
    // The switch of read_probe, here so that the common reads stay inline.
    switch (p->read) {
      case Tread::pin_level: v = digital_input_level(*p->pin); break;
      case Tread::pin_state: v = p->pin->state; break;
      default: v = read_probe(*p);
    }
    p->ring[w] = v;
    if (v != p->last) {
      p->last = v;
      ++p->changes;
    }
  }
  if (any_set) {
    for (int32_t n = 0; n < signal_count; ++n) {
      const tsignals& s = table[size_t(n)];
      const int32_t v = probes_[size_t(n)].ring[w];
      if (s.k == signal_kind_analog) {
        for (int32_t b = 0; b < nsets; ++b) {
          if (!sets[size_t(b)].enabled) continue;
          const int32_t m = s.cond_mask[size_t(b)];
          if ((m == 0 && v < s.cond_value[size_t(b)]) || (m == 1 && v >= s.cond_value[size_t(b)])) candidate_[size_t(b)] = false;
        }
      } else {
        for (int32_t b = 0; b < nsets; ++b) {
          const Tbreak_set& set = sets[size_t(b)];
          const int32_t m = s.cond_mask[size_t(b)];
          if (!set.enabled || m == 0) continue;
          const bool equal = (v & m) == s.cond_value[size_t(b)];
          if (equal == set.inverted) candidate_[size_t(b)] = false;
        }
      }
    }
  }
  if (draw) {
    row_sample[size_t(live_row) % row_sample.size()] = write_index;
    ++rows_drawn;
    if (++live_row >= image_height) live_row = 0;
  }
  if (!scope_triggered) {
    for (int32_t b = 0; b < nsets; ++b) {
      if (!sets[size_t(b)].enabled || !candidate_[size_t(b)]) continue;
      scope_triggered = true;
      scope_break_number = b + 1;
      sets[size_t(b)].fired = sets[size_t(b)].inverted ? 2 : 1;
    }
  }
  if (scope_triggered && ++posttrigger_counter > posttrigger_count) press_stop();
}

bool Tscope::needs_every_tick() const {
  if (signal_count > 0 || scope_triggered) return true;
  for (int32_t b = 0; b < break_count; ++b)
    if (sets[size_t(b)].enabled) return true;
  return false;
}

void Tscope::pass_ticks(uint64_t n) {
  // Ticks first .. first + n - 1 ended without a sample_tick. With nothing
  // to record, a sample only moves the write index and, on a draw tick, the
  // live row; the loop passes at most the ticks up to its next special
  // tick, so the low half of tick_count does not wrap inside them.
  if (n == 0) return;
  const uint64_t first = tick_count - n;
  const uint64_t r = uint64_t(std::max(sample_reduction, 1));
  // The first of these ticks that samples, counted from `first`.
  const uint64_t j0 = reduction_countdown > 1 ? uint64_t(reduction_countdown) - 1 : 0;
  if (n <= j0) {
    reduction_countdown -= int32_t(n);
    return;
  }
  const uint64_t samples = 1 + (n - 1 - j0) / r;
  const uint64_t last = j0 + (samples - 1) * r;
  const int32_t index0 = write_index;
  const uint32_t dc = std::max<uint32_t>(display_compression, 1);
  // Draw ticks are those whose low half is a multiple of dc; of them, the
  // ones that sample draw.
  const uint32_t low0 = uint32_t(first + j0);
  for (uint64_t j = j0 + (dc - low0 % dc) % dc; j <= last; j += dc) {
    if ((j - j0) % r != 0) continue;
    const int32_t index = int32_t((uint64_t(index0) + 1 + (j - j0) / r) % scope_history);
    row_sample[size_t(live_row) % row_sample.size()] = index;
    ++rows_drawn;
    if (++live_row >= image_height) live_row = 0;
  }
  write_index = int32_t((uint64_t(index0) + samples) % scope_history);
  run_samples += samples;
  reduction_countdown = int32_t(r - (n - 1 - last));
  // The next sample_tick follows on from the last tick passed.
  draw_tick_ = uint32_t(tick_count - 1);
  draw_compression_ = dc;
  draw_phase_ = uint32_t(tick_count - 1) % dc;
}

void Tscope::remove_device_signals(int device_index) {
  view_->table_changing();
  for (int32_t n = signal_count - 1; n >= 0; --n)
    if (table[size_t(n)].d == device_index) erase_signal(n, true);
  for (int32_t n = 0; n < signal_count; ++n)
    if (table[size_t(n)].d > device_index) --table[size_t(n)].d;
  bind_sources();
  rebuild_header();
}

// Break sets

void Tscope::parse_break_conditions() {
  for (int32_t b = 0; b < break_count; ++b) sets[size_t(b)].inverted = false;
  for (int32_t n = 0; n < signal_count; ++n) {
    tsignals& s = table[size_t(n)];
    for (int32_t b = 0; b < break_count; ++b)
      parse_condition(s.break_conditions[size_t(b)], s.k == signal_kind_analog, s.cond_mask[size_t(b)], s.cond_value[size_t(b)]);
  }
}

void Tscope::add_break_set() {
  if (break_count >= scope_break_sets) return;
  const size_t b = size_t(break_count++);
  sets[b] = Tbreak_set{};
  for (tsignals& s : table) {
    s.break_conditions[b].clear();
    s.cond_mask[b] = s.cond_value[b] = 0;
  }
}

bool Tscope::remove_break_set(int32_t set) {
  if (set < 1 || set > break_count) return false;
  if (host().ask("Remove Breakpoint (" + std::to_string(set) + ")?\nAre you sure", false, Tanswer::no) != Tanswer::yes)
    return false;
  for (int32_t b = set - 1; b + 1 < scope_break_sets; ++b) {
    sets[size_t(b)] = sets[size_t(b + 1)];
    for (tsignals& s : table) {
      s.break_conditions[size_t(b)] = s.break_conditions[size_t(b + 1)];
      s.cond_mask[size_t(b)] = s.cond_mask[size_t(b + 1)];
      s.cond_value[size_t(b)] = s.cond_value[size_t(b + 1)];
    }
  }
  sets[scope_break_sets - 1] = Tbreak_set{};
  for (tsignals& s : table) {
    s.break_conditions[scope_break_sets - 1].clear();
    s.cond_mask[scope_break_sets - 1] = s.cond_value[scope_break_sets - 1] = 0;
  }
  --break_count;
  return true;
}

void Tscope::set_enabled(int32_t set, bool enabled) {
  if (set < 1 || set > scope_break_sets) return;
  Tbreak_set& b = sets[size_t(set - 1)];
  if (b.enabled == enabled) return;
  b.inverted = false;
  b.enabled = enabled;
}

void Tscope::toggle_inverted_set(int32_t set) {
  if (set < 1 || set > scope_break_sets) return;
  Tbreak_set& b = sets[size_t(set - 1)];
  if (b.invert) b.inverted = !b.inverted;
}

std::string Tscope::set_caption(int32_t set) const {
  return sets[size_t(set - 1)].inverted ? "-" + std::to_string(set) : std::to_string(set);
}

void Tscope::commit_posttrigger() { posttrigger_count = whole_number_or(edit_posttrigger, 100); }
void Tscope::commit_compression() {
  display_compression = uint32_t(std::max(whole_number_or(edit_compression_sampling, 100), 1));
}
void Tscope::commit_texts() {
  commit_compression();
  commit_posttrigger();
}

void Tscope::commit_breakpoint_grid() {
  view_->commit_breakpoint_grid();
  commit_texts();
}

// View

int32_t Tscope::first_sample_of_view() const {
  const int32_t h = std::max(image_height, 1);
  return int32_t((int64_t(round_int(double(view_position) * scope_history / h)) + write_index) % scope_history + scope_history) %
         scope_history;
}

int32_t Tscope::position_bar_length() const {
  return round_int(double(image_height) * zoom_value * image_height / scope_history);
}

void Tscope::clamp_view() {
  if (view_position < 0) view_position = 0;
  const int32_t length = position_bar_length();
  if (view_position + length > image_height) view_position = image_height - length;
  if (view_position < 0) view_position = 0;
}

void Tscope::updown_click(int32_t position) {
  const int32_t limit = scope_history / std::max(image_height, 1);
  if (simulation_running) {
    // The arrows' position stays with the zoom, so that the first click
    // after the run zooms one step from where the view was.
    const bool up = position > updown_position;
    display_compression = up ? display_compression * 2 : display_compression / 2;
    display_compression = std::clamp<uint32_t>(display_compression, 1, uint32_t(std::max(limit, 1)));
    return;
  }
  updown_position = std::max(position, -5);
  zoom_value = std::ldexp(1.0, updown_position);
  if (round_int(zoom_value) > limit) {
    updown_position = round_int(std::log2(double(limit)));
    zoom_value = std::ldexp(1.0, updown_position);
  }
  redraw();
  redraw_markers();
}

std::string Tscope::compression_caption() const {
  return zoom_value >= 1 ? "C=" + std::to_string(round_int(zoom_value)) : "C=1/" + std::to_string(round_int(1 / zoom_value));
}

void Tscope::page(bool down) {
  const int32_t step = std::max(1, round_int(double(image_height) * image_height * zoom_value / scope_history));
  view_position += down ? step : -step;
  clamp_view();
  redraw();
  redraw_markers();
}

std::string Tscope::values_line(int32_t index, bool left_line) {
  std::string line;
  const auto& hist = histories;
  for (int32_t n = 0; n < signal_count; ++n) {
    tsignals& s = table[size_t(n)];
    const int32_t v = hist[size_t(n)][size_t(index)];
    switch (s.k) {
      case signal_kind_pin: line += std::to_string(v & 1) + "   "; break;
      case signal_kind_register:
      case signal_kind_eeprom: line += "$" + hex(uint32_t(v) & 0xFF, 2) + "   "; break;
      case signal_kind_analog: {
        std::string f = "   " + std::to_string(v);
        if (f.size() < 17) f.resize(17, ' ');
        line += f;
        break;
      }
      case signal_kind_stack: line += "       $" + hex(uint32_t(v) & 0xF, 1) + "         "; break;
      case signal_kind_mcu:
        line += "     $" + hex(uint32_t(v) & 0xFFFF, 4) + "        ";
        if (left_line && s.mcu) s.mcu->show_location(s.bank, s.p, v);
        break;
      default: break;
    }
  }
  return line;
}

void Tscope::draw_marker(bool left_button, int32_t y) {
  y = std::clamp(y, 0, std::max(image_height - 2, 0));
  const int32_t h = std::max(image_height, 1);
  const int64_t sum = round_int(double(int64_t(y * zoom_value)) + double(view_position) * scope_history / h);
  const int32_t index = int32_t(((sum + write_index) % scope_history + scope_history) % scope_history);
  if (left_button) {
    if (!left_marker_active) {
      shape_left_colour = 65280;
      shape_right_colour = 128;
      left_marker_active = true;
    }
    left_marker = y;
    label_left = values_line(index, true);
  } else {
    if (left_marker_active) {
      shape_left_colour = 32768;
      shape_right_colour = 255;
      left_marker_active = false;
    }
    right_marker = y;
    label_right = values_line(index, false);
  }
  if (left_marker >= 0 && right_marker >= 0) {
    const double a = std::abs(right_marker - left_marker);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", a * sample_reduction * zoom_value * 1000000.0 / simulation_frequency);
    status_time = std::string("Time (usec)= ") + buf;
    status_samples = "Samples= " + std::to_string(round_int(sample_reduction * a * zoom_value));
  }
  view_->markers_changed();
}

void Tscope::arrow(bool up) {
  const int32_t step = zoom_value >= 1 ? 1 : round_int(1 / zoom_value);
  const int32_t row = left_marker_active ? left_marker : right_marker;
  draw_marker(left_marker_active, std::max(row, 0) + (up ? -step : step));
}

void Tscope::redraw_markers() {
  const int32_t l = left_marker, r = right_marker;
  left_marker = right_marker = -1;
  left_marker_active = false;
  draw_marker(false, r < 0 ? 0 : r);
  draw_marker(true, l < 0 ? 0 : l);
}

void Tscope::show_stop_result(int row_offset) {
  if (scope_triggered) {
    status_break = "Break=" + std::to_string(scope_break_number);
    if (scope_break_number >= 1 && scope_break_number <= scope_break_sets && sets[size_t(scope_break_number - 1)].invert)
      toggle_inverted_set(scope_break_number);
  } else {
    status_break = "Manual Stop";
  }
  const int32_t h = std::max(image_height, 1);
  const int64_t i = int64_t(round_int(double(view_position) * scope_history / h)) + write_index + row_offset;
  label_left = values_line(int32_t((i % scope_history + scope_history) % scope_history), true);
  view_->result_shown();
}

// File sections

void Tscope::save_settings(base::Tini_document& doc) {
  view_->store_placement();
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
  doc.write_integer(in, "aantal", signal_count);
  doc.write_integer(in, "breaks", break_count);
  for (int32_t n = 1; n <= signal_count; ++n) {
    const tsignals& s = table[size_t(n - 1)];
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
    doc.write_bool(in, "br" + std::to_string(m), sets[size_t(m - 1)].enabled);
    doc.write_bool(in, "bi" + std::to_string(m), sets[size_t(m - 1)].invert);
  }
}

void Tscope::load_settings(const base::Tini_document& doc) {
  auto int32_of = [&](const char* sec, const std::string& key, int32_t def) {
    const int64_t v = doc.read_integer(sec, key, def);
    return v >= INT32_MIN && v <= INT32_MAX ? int32_t(v) : def;
  };
  left = int32_of("Scope Form", "left", left);
  top = int32_of("Scope Form", "top", top);
  width = int32_of("Scope Form", "width", width);
  height = int32_of("Scope Form", "height", height);
  edit_compression_sampling = doc.read_string("Scope Form", "Edit_compression_sampling", "1003");
  edit_posttrigger = doc.read_string("Scope Form", "Edit_posttrigger", "10");
  set_sample_reduction_position(int32_of("Scope Form", "spin_sample_reduction", 0));
  for (int i = 0; i < 7; ++i) colours[size_t(i)] = int32_of("Scope Colors", colour_keys[i], colour_defaults[i]);
  const char* in = "Scope_inputs";
  // Larger counts than the table holds are clipped to it.
  const int32_t count = std::clamp(int32_of(in, "aantal", 0), 0, int32_t(scope_max_signals));
  break_count = std::clamp(int32_of(in, "breaks", 0), 0, int32_t(scope_break_sets));
  signal_count = 0;
  for (int32_t n = 1; n <= count; ++n) {
    const std::string i = std::to_string(n);
    ensure_history(signal_count);
    tsignals& s = table[size_t(signal_count++)];
    s = tsignals{};
    s.d = int32_of(in, "d" + i, 1);
    s.p = int32_of(in, "p" + i, 1);
    s.bank = int32_of(in, "bank" + i, 0);
    s.set_bitsize(int32_of(in, "bitsize" + i, 8));
    s.k = int32_of(in, "k" + i, 0);
    s.d2a = int32_of(in, "d2a" + i, 0) != 0;
    s.naam = doc.read_string(in, "naam" + i, "");
    resolve_name(s);
    for (int32_t m = 1; m <= break_count; ++m)
      s.break_conditions[size_t(m - 1)] = doc.read_string(in, "b" + i + "a" + std::to_string(m), "");
  }
  for (int32_t m = 1; m <= scope_break_sets; ++m) {
    Tbreak_set& b = sets[size_t(m - 1)];
    b = Tbreak_set{};
    if (m <= break_count) {
      b.enabled = int32_of(in, "br" + std::to_string(m), 1) != 0;
      b.invert = int32_of(in, "bi" + std::to_string(m), 0) != 0;
    }
  }
  bind_sources();
  rebuild_header();
  view_->settings_loaded();
  parse_break_conditions();
}
