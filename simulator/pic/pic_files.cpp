// Program files of a PIC: the Intel HEX image and the listing's variables.
#include "pic14_core.h"

#include "base/ini.h"
#include "base/paths.h"
#include "host.h"
#include "pic_text.h"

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
  while (next_line(in, line)) {
    ++line_number;
    const auto count = hex_field(line, 1, 2);
    const auto load_address = hex_field(line, 3, 4);
    if (!count || !load_address) {
      bad_line(line_number);
      return;
    }
    if (line.compare(7, 2, "00") != 0 || line.size() < 9) {
      // 01 to 05 end the file or place addresses; any other type is none of Intel's.
      const auto type = hex_field(line, 7, 2);
      if (!type || *type > 5) unknown_types.insert(line.substr(7, 2));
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
      bad_line(line_number);
      return;
    }
    const int32_t w = int32_t(*load_address / 2);
    if (w < program_size) {
      for (int32_t i = 0; i < n; ++i) {
        const int32_t a = w + i / 2;
        if (a >= program_store) break;  // past the store: dropped
        uint16_t& word = program[size_t(a)];
        if (i % 2 == 0) {
          word = data[i];
          if (a > highest_loaded) highest_loaded = a;
        } else {
          word = uint16_t(word + data[i] * 256);
        }
      }
      const int32_t end = w + n / 2;
      if (end > program_size) program_size = end < program_store ? end : program_store;
    } else if (w >= 0x2000 && w <= 0x2007) {
      for (int32_t i = 0; i < n; ++i) {
        const int32_t a = w - 0x2000 + i / 2;
        if (a >= 8) break;
        if (i % 2 == 0) {
          config_words[size_t(a)] = data[i];
          config_loaded = uint8_t(config_loaded | (1 << a));
        } else {
          config_words[size_t(a)] = uint16_t(config_words[size_t(a)] + data[i] * 256);
        }
      }
    } else if (w >= 0x2100 && w < 0x2100 + eeprom_size) {
      for (int32_t i = 0; i < n; i += 2) {
        const int32_t a = w - 0x2100 + i / 2;
        if (a >= eeprom_size) break;
        eeprom[size_t(a)] = data[i];
      }
    } else {
      host().show_message("Address [$" + hex_digits(uint32_t(w), 4) + "] too large for this PIC");
    }
  }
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
