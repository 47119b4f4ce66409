#include "pick_lists.h"

#include "base/ini.h"
#include "base/numbers.h"
#include "base/paths.h"
#include "circuit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

bool is_output_kind(uint8_t k) {
  return k == pin_digital_out || k == pin_tristate || k == pin_analog_out || k == pin_analog_bidir;
}
bool is_analog_kind(uint8_t k) { return k == pin_analog_in || k == pin_analog_out || k == pin_analog_bidir; }

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string hex2(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X", unsigned(v));
  return buf;
}

void sort_by_text(std::vector<Tpick_node>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const Tpick_node& a, const Tpick_node& b) { return lower(a.text) < lower(b.text); });
}

Tpick_node group(const std::string& text, int32_t device, int32_t mark = 0) {
  Tpick_node n;
  n.text = text;
  n.device = device;
  n.value = mark;
  return n;
}

// A node that selects something by its role.
Tpick_node role_node(const std::string& text, int32_t device, Tpick_node::Trole role, int32_t value = 0) {
  Tpick_node n = group(text, device, value);
  n.role = role;
  return n;
}

Tpick_node pin_node(tio_pin& pin, int32_t device) {
  Tpick_node n;
  n.text = pick_pin_name(pin);
  n.role = Tpick_node::pin;
  n.device = device;
  n.io = &pin;
  n.value = pin.index;
  return n;
}

// One group root of the source picker: each device 1..n with the pins that
// pass `offered`, under its name.
Tpick_node source_group(const Tcircuit& c, const std::string& text,
                        const std::function<bool(const tio_pin&)>& offered) {
  Tpick_node root = group(text, -1);
  for (int32_t i = 1; i <= c.device_count; ++i) {
    Tdevice& d = *c.devices[size_t(i)];
    Tpick_node dev = group(pick_device_name(d), i);
    for (tio_pin& p : d.pins)
      if (offered(p)) dev.children.push_back(pin_node(p, i));
    if (!dev.children.empty()) root.children.push_back(std::move(dev));
  }
  return root;
}

Tpick_node named_child(const std::string& text, int32_t device, int32_t value) {
  return role_node(text, device, Tpick_node::pic_named, value);
}

Tpick_node pic_signals(const Tcircuit& c, int32_t i) {
  Tdevice& d = *c.devices[size_t(i)];
  const Iprogram_device* pic = d.as_program();
  Tpick_node root = group(pick_device_name(d), i);
  root.children.push_back(role_node("ProgCount", i, Tpick_node::pic_progcount, signal_pc));
  root.children.push_back(role_node("StackPointer", i, Tpick_node::pic_stackpointer));

  Tpick_node regs = group("Registers", i);
  auto* mcu = dynamic_cast<tMCU_device*>(&d);
  std::set<std::string> seen;
  for (int32_t a = 0; a < 128 && mcu; ++a)
    for (int32_t b = 0; b < 4; ++b) {
      std::string n;
      mcu->signal_name(b, a, n);
      if (n.empty() || !seen.insert(n).second) continue;
      regs.children.push_back(named_child(n, i, b * 128 + a));
    }
  sort_by_text(regs.children);
  root.children.push_back(std::move(regs));

  Tpick_node vars = group("PROG vars", i);
  if (pic && !pic->program_file().empty()) {
    const std::string listing = base::change_extension(pic->program_file(), ".asm");
    std::error_code ec;
    if (std::filesystem::is_regular_file(listing, ec)) {
      std::vector<std::pair<std::string, int32_t>> entries;
      if (listing.find("jal") != std::string::npos) entries = listing_variables(listing);
      // Today's JAL compiler writes no mapping block, only its "v_name EQU"
      // lines, which the chip reads into its own list.
      if (entries.empty())
        for (const auto& [name, address] : pic->program_variables())
          entries.emplace_back("$" + hex2(address) + ": " + name, address);
      for (const auto& [text, address] : entries) vars.children.push_back(named_child(text, i, address));
    }
  }
  root.children.push_back(std::move(vars));

  root.children.push_back(role_node("Unnamed Registers", i, Tpick_node::pic_unnamed));
  root.children.push_back(role_node("data EEPROM", i, Tpick_node::pic_eeprom));
  Tpick_node pins = group("IO pins", i);
  for (tio_pin& p : d.pins) pins.children.push_back(pin_node(p, i));
  root.children.push_back(std::move(pins));
  return root;
}

Tpick_node rcx_signals(const Tcircuit& c, int32_t i) {
  Tdevice& d = *c.devices[size_t(i)];
  auto* mcu = dynamic_cast<tMCU_device*>(&d);
  Tpick_node root = group(pick_device_name(d), i);
  Tpick_node pcs = group("Prog Counters", i, signal_pc);
  for (int32_t n = 0; n <= 10; ++n)
    pcs.children.push_back(role_node("PC " + std::to_string(n), i, Tpick_node::rcx_pc, n));
  root.children.push_back(std::move(pcs));
  Tpick_node vars = group("NQC vars", i);
  for (int32_t n = 0; n < 48 && mcu; ++n) {
    std::string name;
    mcu->variable_name(n, name);
    if (name.empty()) continue;
    vars.children.push_back(role_node(name + " (" + std::to_string(n) + ")", i, Tpick_node::rcx_variable, n));
  }
  if (!vars.children.empty()) {
    sort_by_text(vars.children);
    root.children.push_back(std::move(vars));
  }
  Tpick_node regs = group("Registers", i, signal_rcx_registers);
  for (int32_t r = 0; r <= 36 && mcu; ++r) {
    std::string name;
    mcu->signal_name(signal_rcx_registers, r, name);
    if (name.empty()) continue;
    regs.children.push_back(role_node(name, i, Tpick_node::rcx_register, r));
  }
  root.children.push_back(std::move(regs));
  Tpick_node pins = group("IO pins", i, signal_io_pins);
  for (tio_pin& p : d.pins)
    if (is_output_kind(p.kind)) pins.children.push_back(pin_node(p, i));
  root.children.push_back(std::move(pins));
  return root;
}

}  // namespace

std::string pick_device_name(const Tdevice& device) { return device.name + " (" + std::to_string(device.index) + ")"; }
std::string pick_pin_name(const tio_pin& pin) { return pin.name + " (" + std::to_string(pin.index + 1) + ")"; }

std::string source_label(const Tcircuit& c, int32_t d, int32_t p) {
  const Tdevice* dev = c.device(d);
  if (!dev || p < 0 || p >= dev->pin_count) return {};
  return pick_device_name(*dev) + "  / " + pick_pin_name(dev->pins[size_t(p)]);
}

std::vector<Tpick_node> source_tree(const Tcircuit& c, const tio_pin& asking) {
  std::vector<Tpick_node> roots;
  Tdevice& supply = c.power_supply();
  Tpick_node ps = group(pick_device_name(supply), 0);
  for (tio_pin& p : supply.pins) {
    Tpick_node n = pin_node(p, 0);
    n.text = p.name + " (=" + std::to_string(p.index) + ")";
    ps.children.push_back(n);
  }
  roots.push_back(std::move(ps));
  const auto other = [&](const tio_pin& p) { return &p != &asking; };
  Tpick_node all = source_group(c, "ALL Outputs", [&](const tio_pin& p) {
    return other(p) && ((is_output_kind(p.kind) && !p.connection) || c.is_pic(p.owner));
  });
  all.expanded = true;
  roots.push_back(std::move(all));
  roots.push_back(
      source_group(c, "Digital Outputs", [&](const tio_pin& p) { return other(p) && p.kind == pin_digital_out; }));
  roots.push_back(source_group(c, "Digital TriState", [&](const tio_pin& p) {
    return other(p) && p.kind == pin_tristate &&
           (!p.connection || (p.connection->kind != pin_digital_out && p.connection->kind != pin_tristate));
  }));
  roots.push_back(
      source_group(c, "Analog Outputs", [&](const tio_pin& p) { return other(p) && p.kind == pin_analog_out; }));
  roots.push_back(source_group(c, "Analog IO's", [&](const tio_pin& p) {
    return other(p) && p.kind == pin_analog_bidir && (!p.connection || asking.kind == pin_analog_in);
  }));
  return roots;
}

std::vector<Tpick_node> signal_tree(const Tcircuit& c) {
  std::vector<Tpick_node> roots;
  for (int32_t i = 1; i <= c.device_count; ++i) {
    const Tdevice* d = c.devices[size_t(i)];
    if (c.is_pic(d)) roots.push_back(pic_signals(c, i));
    else if (c.is_rcx(d)) roots.push_back(rcx_signals(c, i));
  }
  for (int32_t i = 1; i <= c.device_count; ++i) {
    Tdevice& d = *c.devices[size_t(i)];
    if (dynamic_cast<tMCU_device*>(&d)) continue;
    Tpick_node root = group(pick_device_name(d), i);
    for (tio_pin& p : d.pins)
      if (is_output_kind(p.kind)) root.children.push_back(pin_node(p, i));
    if (!root.children.empty()) roots.push_back(std::move(root));
  }
  return roots;
}

std::vector<Tpick_node> variable_tree(const Tcircuit& c) {
  std::vector<Tpick_node> roots;
  for (int32_t i = 1; i <= c.device_count; ++i) {
    Tdevice& d = *c.devices[size_t(i)];
    const Iprogram_device* pic = d.as_program();
    if (!pic || !c.is_pic(&d)) continue;
    Tpick_node root = group(pick_device_name(d), i);
    root.expanded = true;
    Tpick_node regs = group("Registers", i);
    for (const auto& [name, address] : pic->register_names()) {
      std::string upper = name;
      for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      regs.children.push_back(named_child(upper, i, address));
    }
    Tpick_node vars = group("PROG vars", i);
    for (const auto& [name, address] : pic->program_variables()) vars.children.push_back(named_child(name, i, address));
    root.children.push_back(std::move(regs));
    root.children.push_back(std::move(vars));
    roots.push_back(std::move(root));
  }
  return roots;
}

std::string variable_label(const Tcircuit& c, int32_t d, const std::string& name) {
  const Tdevice* dev = d >= 0 ? c.device(d) : nullptr;
  if (!dev || name.empty()) return {};
  return pick_device_name(*dev) + "  / " + name;
}

std::vector<std::pair<std::string, int32_t>> listing_variables(const std::string& listing_file) {
  std::vector<std::pair<std::string, int32_t>> out;
  // The chip's own reading of the listing reports a refused file.
  const auto text = base::read_file(listing_file);
  if (!text) return out;
  std::istringstream in(*text);
  bool in_map = false;
  std::string name;
  int32_t address = -1, bit = 0;
  const auto add_pending = [&] {
    if (address < 0) return;
    out.emplace_back(bit == 0 ? "$" + hex2(address) + ": " + name
                              : "$" + hex2(address) + ":" + std::to_string(bit) + " " + name,
                     address);
  };
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!in_map) {
      in_map = line.find("; ********** variable mapping") != std::string::npos;
      continue;
    }
    if (line.empty()) continue;
    const std::string rest = trim(line.substr(1));
    if (rest.empty()) continue;
    if (!std::isdigit(static_cast<unsigned char>(rest[0]))) {
      name = rest.substr(0, rest.find(' '));
      continue;
    }
    add_pending();
    std::string text = trim(rest.substr(0, rest.find(';')));
    if (!text.empty()) text.pop_back();
    const size_t colon = text.find(':');
    const std::string a = colon == std::string::npos ? text : text.substr(0, colon);
    const std::string b = colon == std::string::npos ? "" : text.substr(colon + 1);
    const auto parsed = base::parse_integer_32("$" + trim(a));
    address = parsed && !trim(a).empty() ? *parsed : -1;
    bit = base::str_to_int32_def(trim(b), 0);
  }
  add_pending();
  return out;
}

bool resolve_variable_pick(const Tcircuit& c, const Tpick_node& node, const Tpick_questions& ask, Tpick_result& out) {
  out = Tpick_result{};
  out.device = node.device;
  switch (node.role) {
    case Tpick_node::none: return false;
    case Tpick_node::pic_progcount: out.number = 0, out.bank = signal_pc, out.width = 14, out.kind = 6; return true;
    case Tpick_node::pic_stackpointer: out.number = 0, out.kind = 5; return true;
    case Tpick_node::pic_unnamed: {
      int32_t bank = 0, reg = 0;
      if (!ask.register_number || !ask.register_number(false, bank, reg)) return false;
      out.number = bank * 128 + reg;
      out.bank = out.number / 128;
      out.kind = 1;
      return true;
    }
    case Tpick_node::pic_eeprom: {
      int32_t bank = 0, reg = 0;
      if (!ask.register_number || !ask.register_number(true, bank, reg)) return false;
      const int32_t value = bank * 128 + reg;
      out.bank = value / 128;
      out.number = value % 128;
      out.kind = 2;
      return true;
    }
    case Tpick_node::pin: {
      if (!node.io) return false;
      out.device = node.io->owner ? node.io->owner->index : node.device;
      out.number = node.io->index;
      // Processor pins count analog inputs too; other devices offer outputs only.
      const Tdevice* owner = node.io->owner;
      const bool processor = owner && (c.is_pic(owner) || c.is_rcx(owner));
      const bool analog = processor ? is_analog_kind(node.io->kind)
                                    : node.io->kind == pin_analog_out || node.io->kind == pin_analog_bidir;
      out.kind = analog ? 4 : 0;
      return true;
    }
    case Tpick_node::pic_named: {
      out.bank = node.value / 128;
      out.number = node.value % 128;
      out.kind = 6;
      out.width = 8;
      const size_t colon = node.text.find(':');
      out.name = trim(colon == std::string::npos ? node.text : node.text.substr(colon + 1));
      return true;
    }
    case Tpick_node::rcx_pc: out.number = node.value, out.bank = signal_pc, out.kind = 6, out.width = 13; return true;
    case Tpick_node::rcx_register: {
      const std::string answer = ask.range_index ? ask.range_index(node.text) : "0";
      out.number = base::str_to_int32_def(trim(answer), 0);
      out.bank = node.value;
      out.kind = 6;
      out.width = 16;
      return true;
    }
    case Tpick_node::rcx_variable: out.number = node.value, out.bank = 0, out.kind = 6, out.width = 16; return true;
  }
  return false;
}
