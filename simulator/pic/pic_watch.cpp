// What the PIC's window shows of the chip: the watch rows, the register
// and EEPROM lists, and the trace of the last fetches.
#include "pic14_coreform.h"

#include "base/numbers.h"
#include "pic_text.h"

void tPIC_14_coreform::rebuild_watch_menu() {
  read_variable_map(program_variables);
  build_register_list(register_names);
  scope_names_changed = true;
}

void tPIC_14_coreform::build_register_list(std::map<std::string, int32_t>& list) {
  list.clear();
  for (int32_t a = 0; a < 128; ++a)
    for (int32_t b = 0; b < 4; ++b) {
      const std::string n = register_name(a, b);
      if (!n.empty()) list.emplace(lower_text(n), b * 128 + a);
    }
}

int32_t tPIC_14_coreform::resolve_name(const std::string& name, bool* bits) const {
  std::string n = lower_text(trim_text(name));
  const bool b = !n.empty() && n[0] == '-';
  if (b) n.erase(0, 1);
  if (bits) *bits = b;
  if (n.empty()) return -1;
  if (auto v = base::parse_integer(n)) return *v >= 0 && *v < 512 ? int32_t(*v) : -1;
  for (const auto* list : {&program_variables, &register_names}) {
    auto it = list->find(n);
    if (it != list->end() && it->second >= 0) return it->second;
  }
  return -1;
}

std::string tPIC_14_coreform::watch_value(int32_t row) {
  if (row < 0 || row >= int32_t(watch_names.size())) return {};
  bool bits = false;
  const int32_t n = resolve_name(watch_names[size_t(row)], &bits);
  if (n < 0) return {};
  const uint8_t v = peek_register(n / 128, n % 128);
  if (!bits) return hex_digits(v, 2);
  std::string s;
  for (int i = 7; i >= 0; --i) {
    s += char('0' + ((v >> i) & 1));
    if (i == 4) s += "  ";
  }
  return s;
}

std::string tPIC_14_coreform::register_list_line(int32_t address) {
  std::string line = hex_digits(uint32_t(address & 0x7F), 2) + ":";
  for (int32_t bank = 0; bank < 4; ++bank) {
    const uint8_t v = peek_register(bank, address & 0x7F);
    line += "\t";
    if (!not_available) line += hex_digits(v, 2);
  }
  not_available = shared = false;
  return line;
}

std::string tPIC_14_coreform::eeprom_list_line(int32_t i) const {
  std::string line = hex_digits(uint32_t(i / 2), 2) + ":";
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t p = 8 * i + k;
    line += "\t";
    if (p >= 0 && p < eeprom_size) line += hex_digits(eeprom[size_t(p)], 2);
  }
  return line;
}

void tPIC_14_coreform::resize_trace() {
  const size_t capacity = size_t(posttrigger_count > 1 ? posttrigger_count : 1);
  if (trace_ring.size() != capacity) {
    trace_ring.assign(capacity, Ttrace_entry{});
    clear_trace();
  }
}

void tPIC_14_coreform::set_trace(bool on) {
  trace_enabled = on;
  trace_columns.clear();
  trace_column_names.clear();
  for (const std::string& name : watch_names) {
    const int32_t n = resolve_name(name);
    if (n < 0) continue;
    trace_columns.push_back(n);
    const std::string t = lower_text(trim_text(name));
    trace_column_names.push_back(base::parse_integer(t) ? "[" + hex_digits(uint32_t(n), 3) + "]" : t);
  }
  trace_ring.clear();
  resize_trace();
  clear_trace();
}

void tPIC_14_coreform::trace_line() {
  const size_t capacity = trace_ring.size();
  if (capacity == 0) return;
  Ttrace_entry& e = trace_ring[(trace_start + trace_size) % capacity];
  if (trace_size == capacity) trace_start = (trace_start + 1) % capacity;
  else ++trace_size;
  e.address = current_address;
  const Tdecoded& d = decoded[current_address];
  e.operand_value = d.cls == 23 ? peek_register(current_bank, d.f) : 0;
  for (size_t i = 0; i < trace_columns.size() && i < e.values.size(); ++i)
    e.values[i] = peek_register(trace_columns[i] / 128, trace_columns[i] % 128);
  e.depth = uint8_t(stack_depth);
  e.stack = stack;
}

std::string tPIC_14_coreform::trace_header() const {
  std::string h = "PC\tInstruct\tOperand\t";
  for (const std::string& n : trace_column_names) h += n + "\t";
  return h + "Stack";
}

std::vector<std::string> tPIC_14_coreform::trace_lines() {
  std::vector<std::string> lines{trace_header()};
  const size_t capacity = trace_ring.size();
  for (size_t k = 0; k < trace_size; ++k) {
    const Ttrace_entry& e = trace_ring[(trace_start + k) % capacity];
    std::string s = disassemble_at(e.address, &e.operand_value);
    for (size_t i = 0; i < trace_columns.size() && i < e.values.size(); ++i) s += "\t" + hex_digits(e.values[i], 2);
    s += "\t" + hex_digits(e.depth, 2);
    for (int32_t level = 1; level <= e.depth; ++level) s += "\t" + hex_digits(e.stack[size_t((level + 7) & 7)], 4);
    lines.push_back(std::move(s));
  }
  return lines;
}
