#include "dev_i2c_mem.h"

#include "base/ini.h"
#include "base/numbers.h"
#include "host.h"
#include "device_common.h"
#include "device_text.h"
#include "pin_levels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

const char* const Tdevice_I2C_mem::device_names[10] = {"24LC00 (16*8)",  "24LC01 (128*8)", "24LC02 (256*8)",
                                                       "24LC04 (512*8)", "24LC08 (1k*8)",  "24LC16 (2k*8)",
                                                       "24LC32 (4k*8)",  "24LC64 (8k*8)",  "24LC128 (16k*8)",
                                                       "24LC256 (32k*8)"};
const char* const Tdevice_I2C_mem::delay_names[3] = {"0   msec", "5   msec", "10 msec"};

namespace {
const char* const keep_memory = "The memory stays in the device; choose a file with Browse to keep it.";

std::string hex_address(int32_t a) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%03X", unsigned(a));
  return buffer;
}

// A hexadecimal byte of the listing, or -1.
int32_t hex_byte(const std::string& text) {
  if (text.empty() || text.size() > 2) return -1;
  int32_t v = 0;
  for (char c : text) {
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                  : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                              : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}
}  // namespace

Tdevice_I2C_mem::Tdevice_I2C_mem(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 5) {
  name = "I2C Memory";
  param_count = 2 + 6;
  param_description = "width, heigth, device, format, file, delay";
  static const char* const pin_names[5] = {"Data", "Clock", "A0", "A1", "A2"};
  for (int32_t i = 0; i < 5; ++i) {
    pins[size_t(i)].name = pin_names[i];
    pins[size_t(i)].kind = pin_digital_in;
  }
  pins[pin_sda].kind = pin_tristate;
  pins[pin_sda].state = state_weak_high;
  stopped();
}

std::string Tdevice_I2C_mem::caption() const { return device_caption("I2C memory", index); }

void Tdevice_I2C_mem::set_device_choice(int32_t choice) {
  device_choice = std::clamp(choice, 0, 9);
  stopped();
}

void Tdevice_I2C_mem::set_ascii_view(bool ascii) {
  ascii_view = ascii;
  stopped();
}

void Tdevice_I2C_mem::clear_memory() {
  std::fill(memory.begin(), memory.end(), 0xFF);
  page_buffer.fill(0xFF);
  page_count = 0;
  stopped();
}

void Tdevice_I2C_mem::stopped() {
  size = size_of_choice(device_choice);
  memory.resize(size_t(size), 0xFF);
  listing = ascii_view ? ascii_listing() : hex_listing();
  window->changed();
}

std::vector<std::string> Tdevice_I2C_mem::ascii_listing() const {
  std::vector<std::string> lines;
  const int32_t per_line = std::min(64, size);
  for (int32_t a = 0; a < size; a += per_line) {
    std::string line = hex_address(a) + ":  ";
    for (int32_t i = a; i < std::min(size, a + per_line); ++i)
      line.push_back(memory[size_t(i)] == 0xFF ? ' ' : char(memory[size_t(i)]));
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> Tdevice_I2C_mem::hex_listing() const {
  std::vector<std::string> lines;
  for (int32_t a = 0, line_number = 0; a < size; a += 16, ++line_number) {
    if (line_number % 16 == 0) {
      if (line_number > 0) lines.emplace_back();
      std::string header = "xxx:  ";
      for (int32_t c = 0; c < 16; ++c) header += hex2(c) + "  ";
      lines.push_back(header);
      std::string rule;
      for (int k = 0; k < 17; ++k) rule += "----";
      lines.push_back(rule);
    }
    std::string line = hex_address(a) + ":  ";
    for (int32_t i = a; i < std::min(size, a + 16); ++i)
      line += memory[size_t(i)] == 0xFF ? std::string("    ") : hex2(memory[size_t(i)]) + "  ";
    lines.push_back(std::move(line));
  }
  return lines;
}

void Tdevice_I2C_mem::parse_listing(const std::vector<std::string>& lines) {
  for (std::string line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("xxx", 0) == 0 || line.rfind("---", 0) == 0) continue;
    const size_t colon = line.find(':');
    const std::string head = trimmed(line.substr(0, colon));
    int64_t a = 0;
    if (auto v = base::parse_integer("$" + head); v && !head.empty() && *v >= 0) a = *v;
    if (a >= size || colon == std::string::npos) continue;
    const std::string rest = line.substr(colon + 1);
    for (int32_t f = 0; f < 16; ++f) {
      if (a + f >= size) break;
      const std::string field = size_t(f) * 4 < rest.size() ? trimmed(rest.substr(size_t(f) * 4, 4)) : std::string();
      const int32_t v = hex_byte(field);
      memory[size_t(a + f)] = uint8_t(v < 0 ? 0xFF : v);
    }
  }
}

bool Tdevice_I2C_mem::is_memory_listing(std::string_view text) {
  auto is_hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = trimmed(std::string(text.substr(from, end - from)));
    from = end + 1;
    if (line.empty() || line.rfind("xxx", 0) == 0 || line.rfind("---", 0) == 0) continue;
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos) return false;
    for (size_t i = 0; i < line.size(); ++i)
      if (i != colon && !is_hex(line[i]) && (i < colon || line[i] != ' ')) return false;
  }
  return true;
}

bool Tdevice_I2C_mem::save_memory_file() {
  if (trimmed(file_name).empty()) return true;
  std::string text;
  for (const std::string& line : hex_listing()) text += line + "\r\n";
  const std::string path = absolute_path(file_name);
  if (!file_guard_.may_write(path, caption(), keep_memory)) return false;
  try {
    base::write_file_atomic(path, text);
  } catch (const std::exception& e) {
    host().show_message("Memory file " + path + " could not be written: " + e.what());
    return false;
  }
  return true;
}

void Tdevice_I2C_mem::load_memory_file() {
  if (trimmed(file_name).empty()) return;
  const auto text = base::read_file(absolute_path(file_name));
  if (!text) return;
  std::vector<std::string> lines;
  size_t from = 0;
  while (from <= text->size()) {
    const size_t nl = text->find('\n', from);
    lines.push_back(text->substr(from, nl == std::string::npos ? std::string::npos : nl - from));
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  parse_listing(lines);
  stopped();
}

void Tdevice_I2C_mem::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(window_width));
  list.push_back(std::to_string(window_height));
  list.push_back(std::to_string(device_choice));
  list.push_back(ascii_view ? "A" : "H");
  list.push_back(without_commas(file_name));
  list.push_back(std::to_string(delay_choice));
  save_memory_file();
}

void Tdevice_I2C_mem::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  window_width = param_int(list, 2, 400);
  window_height = param_int(list, 3, 200);
  device_choice = param_int(list, 4, 4);
  if (device_choice < 0 || device_choice > 9) device_choice = 4;
  ascii_view = param_text(list, 5) == "A";
  const std::string stored = trimmed(param_text(list, 6));
  file_name = stored.empty() ? std::string() : relative_path(absolute_path(stored));
  delay_choice = param_int(list, 7, 1);
  if (delay_choice < 0 || delay_choice > 2) delay_choice = 1;
  stopped();
  load_memory_file();
  // Said now, while the user can still choose another file.
  if (!file_name.empty()) file_guard_.warn_if_refused(absolute_path(file_name), caption(), keep_memory);
}

void Tdevice_I2C_mem::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  apply_connection(*this, pin, source_device, source_pin);
}

void Tdevice_I2C_mem::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, 0, pin_count);
}

void Tdevice_I2C_mem::add_log(const std::string& entry) {
  if (int32_t(log.size()) >= log_limit) return;
  log.push_back(entry);
  window->changed();
}

int32_t Tdevice_I2C_mem::address_bit(int32_t pin) const {
  const tio_pin* s = pins[size_t(pin)].connection;
  return !s || s->state == 1 ? 1 : 0;
}

int32_t Tdevice_I2C_mem::answer_address() const {
  return 0xA0 | address_bit(pin_a0 + 2) << 3 | address_bit(pin_a0 + 1) << 2 | address_bit(pin_a0) << 1;
}

std::string Tdevice_I2C_mem::address_text() const {
  std::string text = "Answers to 0x" + hex2(answer_address());
  std::string unwired;
  for (int32_t a = 0; a < 3; ++a)
    if (!pins[size_t(pin_a0 + a)].connection) unwired += (unwired.empty() ? "A" : ", A") + std::to_string(a);
  // The data sheet asks for the address inputs on Vss or Vcc and gives no
  // level for an open one.
  if (unwired.size() > 6) unwired = "A0-A2";
  if (!unwired.empty()) text += " (" + unwired + " not wired: 1)";
  if (unanswered_call >= 0) text += "; 0x" + hex2(unanswered_call & 0xFE) + " unanswered";
  return text;
}

void Tdevice_I2C_mem::visible_state(Tvisible_state& out) const {
  out.emplace_back("answers", "0x" + hex2(answer_address()));
  std::string inputs;
  for (int32_t a = 0; a < 3; ++a) {
    const bool wired = pins[size_t(pin_a0 + a)].connection != nullptr;
    inputs += (a ? " " : "") + std::string("A") + std::to_string(a) + "=" + std::to_string(address_bit(pin_a0 + a)) +
              (wired ? "" : "(not wired)");
  }
  out.emplace_back("address_inputs", inputs);
  if (unanswered_call >= 0) out.emplace_back("unanswered", "0x" + hex2(unanswered_call & 0xFE));
  for (int32_t a = 0; a < size; a += 16) {
    const auto from = memory.begin() + a, to = memory.begin() + std::min(size, a + 16);
    if (std::all_of(from, to, [](uint8_t b) { return b == 0xFF; })) continue;
    std::string bytes;
    for (auto it = from; it != to; ++it) bytes += (bytes.empty() ? "" : " ") + hex2(*it);
    char name[16];
    std::snprintf(name, sizeof name, "mem%04X", unsigned(a));
    out.emplace_back(name, bytes);
  }
}

void Tdevice_I2C_mem::handle_byte(int32_t byte) {
  last_byte = byte;
  last_byte_state = byte_state;
  acknowledge = 0;
  switch (byte_state) {
    case 0: {
      if ((byte & 0xFE) != answer_address()) {
        if ((byte & 0xF0) == 0xA0 && unanswered_call != byte) {
          unanswered_call = byte;
          window->changed();
        }
        break;
      }
      if (unanswered_call >= 0) {
        unanswered_call = -1;
        window->changed();
      }
      if ((byte & 0xF1) == 0xA0) {
        acknowledge = 1;
        if (size > 4095) {
          byte_state = 1;
        } else {
          address = 0;
          byte_state = 2;
        }
      } else if ((byte & 0xF1) == 0xA1) {
        acknowledge = 1;
        byte_state = 4;
      }
      break;
    }
    case 1:
      address = byte * 256;
      acknowledge = 1;
      byte_state = 2;
      break;
    case 2:
      address += byte;
      acknowledge = 1;
      byte_state = 3;
      break;
    case 3:
      acknowledge = 1;
      if (page_count == 0) page_start = address;
      // More than a page of data rolls over within the buffer; the buffer
      // never holds more than 64 bytes.
      page_buffer[size_t(page_received % page_size)] = uint8_t(byte);
      ++page_received;
      page_count = std::min(page_received, page_size);
      break;
    default: break;
  }
}

void Tdevice_I2C_mem::clock_fell() {
  tio_pin& data = pins[pin_sda];
  switch (bit_state) {
    case 1:
      shift = 0;
      bit_count = 0;
      bit_state = 3;
      break;
    case 2: bit_state = 0; break;
    case 3:
      shift = ((shift << 1) | (previous_sda ? 1 : 0)) & 0xFF;
      if (++bit_count == 8) {
        handle_byte(shift);
        if (acknowledge) data.state = state_low;
        bit_state = 4;
      }
      break;
    case 4:
      data.state = state_weak_high;
      if (!acknowledge) {
        if (last_byte_state == 3) add_log("WW=" + hex2(last_byte));
        else add_log("gs=" + std::to_string(last_byte_state) + "?=" + hex2(last_byte));
      } else if (byte_state == 4) {
        add_log("C=A1");
        page_start = size > 0 ? address % size : 0;
        shift = memory[size_t(page_start)];
        page_start = (page_start + 1) % size;
        add_log("R=" + hex2(shift));
        data.state = (shift >> 7) & 1;
        shift = (shift << 1) & 0xFF;
        bit_count = 1;
        bit_state = 6;
      } else {
        static const char* const prefixes[5] = {"C=", "H=", "L=", "W=", "R="};
        add_log(prefixes[std::clamp(last_byte_state, 0, 4)] + hex2(last_byte));
        shift = 0;
        bit_count = 0;
        bit_state = 3;
      }
      break;
    case 6:
      data.state = (shift >> 7) & 1;
      shift = (shift << 1) & 0xFF;
      if (++bit_count == 9) {
        data.state = state_weak_high;
        bit_state = 5;
      }
      break;
    case 5:
      if (previous_sda) {
        bit_state = 0;
        byte_state = 0;
      } else {
        shift = memory[size_t(page_start)];
        add_log("R=" + hex2(shift));
        data.state = (shift >> 7) & 1;
        shift = (shift << 1) & 0xFF;
        bit_count = 1;
        page_start = (page_start + 1) % size;
        bit_state = 6;
      }
      break;
    default: break;
  }
}

bool Tdevice_I2C_mem::execute1() {
  tio_pin& data = pins[pin_sda];
  sda = data.connection ? digital_input_level(data) : 1;
  scl = pins[pin_scl].connection ? digital_input_level(pins[pin_scl]) : 1;
  if (scl == 1 && sda != previous_sda) {
    if (sda < previous_sda) {
      add_log("start");
      if (!busy) {
        data.state = state_weak_high;
        bit_state = 1;
        byte_state = 0;
      }
    } else {
      add_log("end");
      data.state = state_weak_high;
      if (!busy) {
        bit_state = 2;
        if (byte_state == 3) {
          acknowledge = 0;
          busy = 1;
          static const uint32_t delays[3] = {0, 5, 10};
          const int64_t blocks = (int64_t(page_start) + page_count - 1) / 8 - page_start / 8 + 1;
          write_countdown = uint32_t(delays[delay_choice] * uint64_t(std::max<int64_t>(blocks, 0)));
          for (int32_t i = 0; i < page_count; ++i) memory[size_t((page_start + i) % size)] = page_buffer[size_t(i)];
          page_count = 0;
          page_received = 0;
        } else {
          byte_state = 0;
        }
      }
    }
  }
  if (!busy && scl == 0 && previous_scl == 1) clock_fell();
  previous_sda = sda;
  previous_scl = scl;
  if (busy) {
    if (flag_1ms && write_countdown > 0) --write_countdown;
    if (write_countdown == 0) {
      busy = 0;
      acknowledge = 1;
      byte_state = 0;
      add_log("written");
    }
  }
  return true;
}
