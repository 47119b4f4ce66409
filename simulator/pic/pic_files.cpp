// Program files of a PIC: the Intel HEX image and the listing's variables.
#include "pic14_core.h"

#include "base/ini.h"
#include "base/paths.h"
#include "host.h"
#include "pic_text.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace {

std::optional<uint32_t> hex_field(const std::string& line, size_t pos, size_t len) {
  if (pos + len > line.size() || len == 0) return std::nullopt;
  uint32_t v = 0;
  for (size_t i = pos; i < pos + len; ++i) {
    const char ch = line[i];
    int digit;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    else return std::nullopt;
    v = v * 16 + uint32_t(digit);
  }
  return v;
}

std::optional<int32_t> hex_number(const std::string& text) {
  // Leading zeros do not count against the seven digits that fit.
  const size_t first = text.find_first_not_of('0');
  const size_t digits = first == std::string::npos ? 1 : text.size() - first;
  if (text.empty() || digits > 7) return std::nullopt;
  auto v = hex_field(text, text.size() - digits, digits);
  if (!v) return std::nullopt;
  return int32_t(*v);
}

// One line of the file without its line end.
bool next_line(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// A variable line of the JAL compiler's own listing:
//   v_counter      EQU 0x0021  ; counter
//   v_flag         EQU 0x002d  ; flag-->_bitbucket:0
// named by its comment up to "-->" (what it lives in), or by the symbol
// without "v_". Constants are written in decimal ("v_true EQU 1") and are
// not variables; nor is anything that is not an EQU of "0x" and hex digits.
std::optional<std::pair<std::string, int32_t>> equ_variable(const std::string& line) {
  const std::string text = lower_text(trim_text(line));
  if (text.rfind("v_", 0) != 0) return std::nullopt;
  std::istringstream words(text.substr(0, text.find(';')));
  std::string symbol, equ, value;
  if (!(words >> symbol >> equ >> value) || equ != "equ" || value.rfind("0x", 0) != 0) return std::nullopt;
  const auto address = hex_number(value.substr(2));
  if (!address) return std::nullopt;
  std::string name;
  if (const size_t semi = text.find(';'); semi != std::string::npos) {
    name = text.substr(semi + 1);
    name = trim_text(name.substr(0, name.find("-->")));
  }
  if (name.empty()) name = symbol.substr(2);
  return std::pair{name, *address};
}

void hex_line(std::string& out, uint32_t address, uint8_t type, const uint8_t* data, size_t n) {
  uint32_t sum = uint32_t(n) + (address >> 8) + (address & 0xFF) + type;
  out += ':' + hex_digits(uint32_t(n), 2) + hex_digits(address & 0xFFFF, 4) + hex_digits(type, 2);
  for (size_t i = 0; i < n; ++i) {
    out += hex_digits(data[i], 2);
    sum += data[i];
  }
  out += hex_digits((0x100 - (sum & 0xFF)) & 0xFF, 2) + "\n";
}

}  // namespace

void tPIC_14_core::bad_line(int32_t line_number) {
  load_error = "Hex file " + hex_file + ", line " + std::to_string(line_number) +
               ": not a valid Intel HEX line; reading stopped";
  host().show_message(load_error);
}

void tPIC_14_core::load_hex() {
  load_error.clear();
  std::string error;
  const auto text = base::read_file(hex_file, &error);
  if (!text) {
    load_error = "Cannot open hex file " + hex_file + ": " + error;
    host().show_message(load_error);
    return;
  }
  std::istringstream in(*text);
  std::fill(program.begin(), program.end(), uint16_t(0x3FFF));
  highest_loaded = 0;
  std::string line;
  int32_t line_number = 0, data_records = 0;
  std::set<std::string> unknown_types;
  // The byte address that records of types 02 and 04 place the next ones at.
  uint32_t base = 0;
  // The records the chip cannot hold, each by the first word address it has
  // no memory for; told in one message, so that a program for a larger chip
  // does not bring a box per record.
  std::vector<uint32_t> refused;
  auto tell_refused = [&] {
    if (refused.empty()) return;
    constexpr size_t shown = 8;
    std::string text;
    for (size_t i = 0; i < refused.size() && i < shown; ++i)
      text += (i ? "\n" : "") + std::string("Address [$") + hex_digits(refused[i], 4) + "] too large for this PIC";
    if (refused.size() > shown)
      text += "\n... and " + std::to_string(refused.size() - shown) + " more records the chip has no memory for";
    host().show_message(text);
  };
  while (next_line(in, line)) {
    ++line_number;
    const auto count = hex_field(line, 1, 2);
    const auto load_address = hex_field(line, 3, 4);
    if (!count || !load_address) {
      tell_refused();
      bad_line(line_number);
      return;
    }
    if (line.compare(7, 2, "00") != 0 || line.size() < 9) {
      // 01 to 05 end the file or place addresses; any other type is none of Intel's.
      const auto type = hex_field(line, 7, 2);
      if (!type || *type > 5) unknown_types.insert(line.substr(7, 2));
      // An extended segment (02) or linear (04) address moves the records after it.
      const auto upper = hex_field(line, 9, 4);
      if (type && upper && *count == 2 && (*type == 2 || *type == 4)) base = *type == 2 ? *upper << 4 : *upper << 16;
      continue;
    }
    const int32_t n = int32_t(*count);
    if (n > 0) ++data_records;
    uint8_t data[256];
    bool valid = true;
    for (int32_t i = 0; i < n && valid; ++i) {
      const auto b = hex_field(line, size_t(9 + 2 * i), 2);
      if (b) data[i] = uint8_t(*b);
      else valid = false;
    }
    if (!valid) {
      tell_refused();
      bad_line(line_number);
      return;
    }
    // Word by word into the memory that holds it: program memory, the
    // configuration and ID words, the data EEPROM (the low byte of each
    // word). A word none of them has is refused, and the record named.
    const uint32_t w = (base + *load_address) / 2;
    bool named = false;
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t a = w + uint32_t(i / 2);
      const bool low = i % 2 == 0;
      if (a < uint32_t(program_size)) {
        uint16_t& word = program[a];
        if (low) {
          word = data[i];
          highest_loaded = std::max(highest_loaded, int32_t(a));
        } else {
          word = uint16_t(word + data[i] * 256);
        }
      } else if (a >= 0x2000 && a <= 0x2007) {
        uint16_t& word = config_words[a - 0x2000];
        if (low) {
          word = data[i];
          config_loaded = uint8_t(config_loaded | (1 << (a - 0x2000)));
        } else {
          word = uint16_t(word + data[i] * 256);
        }
      } else if (a >= 0x2100 && a < 0x2100 + uint32_t(eeprom_size)) {
        if (low) eeprom[a - 0x2100] = data[i];
      } else if (!named) {
        named = true;
        refused.push_back(a);
      }
    }
  }
  tell_refused();
  if (data_records > 0) return;
  // The chip would otherwise run an erased program without a word.
  load_error = "Hex file " + hex_file + " holds no program: it has no data records";
  if (!unknown_types.empty()) {
    std::string types;
    for (const std::string& t : unknown_types) types += (types.empty() ? "" : ", ") + t;
    load_error += " (records of unknown types: " + types + ")";
  }
  host().show_message(load_error);
}

std::string tPIC_14_core::hex_text() const {
  std::string out;
  uint8_t data[16];
  for (int32_t b = 0; b + 8 <= program_size; b += 8) {
    bool used = false;
    for (int32_t i = 0; i < 8; ++i) {
      const uint16_t word = program[size_t(b + i)];
      used = used || word != 0x3FFF;
      data[2 * i] = uint8_t(word & 0xFF);
      data[2 * i + 1] = uint8_t((word >> 8) & 0x3F);
    }
    if (used) hex_line(out, uint32_t(b * 2), 0, data, 16);
  }
  for (int32_t i = 0; i < 8; ++i) {
    // A word no file ever gave is written erased, as a programmer reads it.
    const uint16_t word = (config_loaded >> i) & 1 ? config_words[size_t(i)] : 0x3FFF;
    data[2 * i] = uint8_t(word & 0xFF);
    data[2 * i + 1] = uint8_t((word >> 8) & 0x3F);
  }
  hex_line(out, 0x4000, 0, data, 16);
  for (int32_t b = 0; b + 8 <= eeprom_size; b += 8) {
    bool used = false;
    for (int32_t i = 0; i < 8; ++i) {
      const uint8_t v = eeprom[size_t(b + i)];
      used = used || v != 0xFF;
      data[2 * i] = v;
      data[2 * i + 1] = 0;
    }
    if (used) hex_line(out, uint32_t((0x2100 + b) * 2), 0, data, 16);
  }
  out += ":00000001FF\n";
  return out;
}

void tPIC_14_core::read_variable_map(std::map<std::string, int32_t>& list) const {
  list.clear();
  if (hex_file.empty()) return;
  const std::string listing = base::change_extension(hex_file, ".asm");
  std::string error;
  const auto text = base::read_file(listing, &error);
  std::error_code ec;
  if (!text && std::filesystem::exists(listing, ec))
    host().show_message("Cannot read listing " + listing + ": " + error);
  if (!text) return;
  std::istringstream in(*text);
  // Locations beyond the register file name nothing the chip has.
  auto enter = [&list](const std::string& name, int32_t number) {
    if (name.empty() || number > 511) return;
    list.emplace(name, number);
  };
  std::string line;
  if (!next_line(in, line)) return;
  const bool first_style = line.find("jal") != std::string::npos;
  in.clear();
  in.seekg(0);
  if (first_style) {
    bool collecting = false;
    std::string name;
    int32_t pending = -1;
    while (next_line(in, line)) {
      if (!collecting) {
        if (line.find("; ********** variable mapping") == std::string::npos) {
          if (const auto variable = equ_variable(line)) enter(variable->first, variable->second);
          continue;
        }
        collecting = true;
      }
      if (line.empty()) continue;
      const std::string text = lower_text(trim_text(std::string_view(line).substr(1)));
      if (text.empty() || text[0] < '0' || text[0] > '9') {
        name = text.substr(0, text.find(' '));
        continue;
      }
      if (pending >= 0) enter(name, pending);
      const size_t semi = text.find(';');
      std::string a = trim_text(semi == std::string::npos ? std::string() : text.substr(0, semi));
      if (!a.empty()) a.pop_back();
      a = trim_text(a);
      const size_t colon = a.find(':');
      pending = hex_number(trim_text(a.substr(0, colon))).value_or(-1);
    }
    if (pending >= 0) enter(name, pending);
    return;
  }
  bool in_block = false;
  while (next_line(in, line)) {
    if (line.rfind("prog_data ", 0) == 0) {
      in_block = true;
      continue;
    }
    if (!in_block) continue;
    if (line.empty() || line[0] != ' ') {
      in_block = false;
      continue;
    }
    const std::string text = lower_text(trim_text(line));
    const size_t blank = text.find(' ');
    const std::string address = text.substr(0, blank);
    const std::string name = blank == std::string::npos ? std::string() : trim_text(text.substr(blank));
    enter(name, hex_number(address).value_or(-1));
  }
}
