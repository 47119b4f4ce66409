#pragma once
// What the three pickers offer and what a choice in them means, without a
// window: the trees of the source picker, the scope-signal picker and the
// processor-variable picker, the variable map read from a compiler
// listing, and the result of a selection in the last two.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Tcircuit;
class Tdevice;
class tio_pin;

struct Tpick_node {
  // What selecting the node means.
  enum Trole {
    none,  // a group or device node: no selection
    pin,   // a pin: source picker, or a signal of any device
    pic_progcount,
    pic_stackpointer,
    pic_unnamed,  // asks a register number
    pic_eeprom,   // asks an EEPROM location
    pic_named,    // a child of "Registers" or "PROG vars"
    rcx_pc,
    rcx_register,  // asks a range index
    rcx_variable,
  };
  std::string text;
  Trole role = none;
  int32_t device = -1;    // the device the node belongs to
  tio_pin* io = nullptr;  // role pin
  int32_t value = 0;      // a number, an address, or a group mark (50, 51, 52)
  bool expanded = false;
  std::vector<Tpick_node> children;
};

struct Tpick_result {
  int32_t device = -1;
  int32_t number = 0;
  int32_t bank = 0;
  int32_t width = 8;
  int32_t kind = 0;  // 0 digital pin, 4 analog pin, 1 numbered register, 2 EEPROM, 5 stack pointer, 6 named
  std::string name;
};

// "name (i)" and "name (j)" of the picker texts.
std::string pick_device_name(const Tdevice& device);
std::string pick_pin_name(const tio_pin& pin);

// The source picker: the label of the current source (empty when d names
// no device or p no pin of it) and the tree offered for `asking`.
std::string source_label(const Tcircuit& circuit, int32_t d, int32_t p);
std::vector<Tpick_node> source_tree(const Tcircuit& circuit, const tio_pin& asking);

// The scope-signal picker's tree and the processor-variable picker's tree.
std::vector<Tpick_node> signal_tree(const Tcircuit& circuit);
std::vector<Tpick_node> variable_tree(const Tcircuit& circuit);
// "name (i)  / name" of the variable picker; empty when d < 0 or no name.
std::string variable_label(const Tcircuit& circuit, int32_t d, const std::string& name);

// The entries of the variable map of a compiler listing, as "$20: name" or
// "$20:3 name" with the address; empty when the file is missing or has no map.
std::vector<std::pair<std::string, int32_t>> listing_variables(const std::string& listing_file);

// The questions a selection may ask: a register number (`eeprom` false) or
// an EEPROM location; bank and register in, out after OK (false: Cancel).
// And a range index for an RCX register, with the register's name as the
// caption; the answer's text.
struct Tpick_questions {
  std::function<bool(bool eeprom, int32_t& bank, int32_t& reg)> register_number;
  std::function<std::string(const std::string& caption)> range_index;
};
// The result of selecting `node` in variable mode; false when the node gives
// no selection (the picker stays open).
bool resolve_variable_pick(const Tcircuit& circuit, const Tpick_node& node, const Tpick_questions& ask,
                           Tpick_result& out);
