#include "dev_rs232.h"

#include "base/numbers.h"
#include "device_common.h"
#include "device_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

const char* const Tdevice_RS232::port_baud_items[14] = {"NOT connected", "300",    "600",    "1200",  "2400",
                                                        "4800",          "9600",   "19200",  "38400", "57600",
                                                        "115200",        "230400", "460800", "920000"};

namespace {
std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

int64_t word_value(const std::string& w) { return base::str_to_int_def(w, -1); }

}  // namespace

Tdevice_RS232::Tdevice_RS232(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 2) {
  name = "RS232 Terminal";
  param_count = 2 + 9;
  param_description = "width, height, baud, deviation, TA, TI, T1, T2, RA, RI, split";
  pins[pin_rxd].name = "RxD";
  pins[pin_rxd].kind = pin_digital_in;
  pins[pin_txd].name = "TxD";
  pins[pin_txd].kind = pin_digital_out;
  apply_settings();
  do_reset();
}

Tdevice_RS232::~Tdevice_RS232() = default;

std::string Tdevice_RS232::caption() const { return device_caption("RS232 Terminal", index); }

void Tdevice_RS232::visible_state(Tvisible_state& out) const {
  std::string text;
  for (size_t i = 0; i < receive_lines.size(); ++i) text += (i ? "\n" : "") + receive_lines[i];
  out.emplace_back("received", text);
}

void Tdevice_RS232::set_port(Iserial_port* p) { port_ = p ? p : &no_serial_port; }

void Tdevice_RS232::apply_settings() {
  // An idle TxD shows the chosen polarity at once, so that a receiver wired
  // to it sees no start edge before the first tick.
  if (bits_remaining == 0) pins[pin_txd].state = transmit_inverted ? 1 : 0;
  deviation_entered();
  status_transmit = std::string("TxD: ") + (transmit_hex ? " HEX" : " ASCII") + (transmit_inverted ? " Invert" : "") +
                    " top";
  status_receive = std::string("RxD: ") + (receive_hex ? " HEX" : " ASCII") + (receive_inverted ? " Invert" : "") +
                   " bottom";
  port_baud_chosen(real_port_baud_text);
  if (real_port_number > 0) choose_port(real_port_number <= 8 ? real_port_number : 0);
  window->changed();
}

void Tdevice_RS232::baud_entered() {
  baud_rate = base::str_to_int32_def(trimmed(baud_text), 1200);
  if (baud_rate < 300) baud_rate = 1200;
  baud_text = std::to_string(baud_rate);
  ticks_per_bit = base::round_half_even_32(double(simulation_frequency) / baud_rate);
  show_deviation();
}

void Tdevice_RS232::deviation_entered() {
  std::string text;
  for (char c : deviation_text)
    if (c != '%' && c != ' ') text.push_back(c);
  const double d = parse_real(text, 0);
  double ticks = (d / 100 + 1) * simulation_frequency / baud_rate;
  // A deviation no bit length can have (infinite, or beyond the counters)
  // reads as 0 %, like any other text that is no number.
  if (!std::isfinite(ticks) || std::fabs(ticks) > 1e9) ticks = double(simulation_frequency) / baud_rate;
  ticks_per_bit = base::round_half_even_32(ticks);
  show_deviation();
}

void Tdevice_RS232::deviation_step(bool up) {
  ticks_per_bit += up ? 1 : -1;
  show_deviation();
}

void Tdevice_RS232::show_deviation() {
  const double bit = 1.0 / baud_rate;
  const double deviation = (double(ticks_per_bit) / simulation_frequency - bit) * 100 / bit;
  // The division leaves noise in the last digits (-0.400000000000005); a
  // whole tick moves the value by far more than a billionth of a percent.
  deviation_text = format_real(std::nearbyint(deviation * 1e9) / 1e9) + " %";
  window->changed();
}

void Tdevice_RS232::queue(uint8_t byte) {
  const int32_t next = (ring_write + 1) % ring_size;
  // A full ring keeps what it holds rather than wrap onto itself and lose
  // every queued byte.
  if (next == ring_read) return;
  ring[size_t(ring_write)] = byte;
  ring_write = next;
}

void Tdevice_RS232::queue_line_end() {
  if (send_crlf >= 1) queue(13);
  if (send_crlf == 2) queue(10);
}

void Tdevice_RS232::key_typed(char key, const std::string& last_line) {
  const bool enter = key == '\r' || key == '\n';
  if (send_mode == 0) {
    if (!transmit_hex) {
      queue(enter ? 13 : uint8_t(key));
      return;
    }
    if (!enter && key != ' ') return;
    if (!(enter && !last_line.empty() && last_line.back() == ' ')) {
      const std::vector<std::string> w = words(trimmed(last_line));
      const int64_t v = w.empty() ? -1 : word_value(w.back());
      if (v > 0) queue(uint8_t(v & 0xFF));
    }
    if (enter) queue_line_end();
    return;
  }
  if (!enter) return;
  if (!transmit_hex) {
    for (char c : last_line) queue(uint8_t(c));
  } else {
    for (const std::string& w : words(trimmed(last_line)))
      if (const int64_t v = word_value(w); v >= 0) queue(uint8_t(v & 0xFF));
  }
  queue_line_end();
}

void Tdevice_RS232::choose_port(int32_t number) {
  real_port_number = number;
  if (port_->is_open()) port_->close();
  if (number >= 1 && number <= 8) {
    port_->select(number);
    port_->open();
  }
}

void Tdevice_RS232::port_baud_chosen(const std::string& text) {
  const bool was_open = port_->is_open();
  if (was_open) port_->close();
  port_->set_baud_rate(base::str_to_int32_def(trimmed(text), 19200));
  real_port_baud_text = text;
  if (was_open) port_->open();
}

void Tdevice_RS232::port_received(const uint8_t* data, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    transmit_echo += " $" + hex2(data[i]);
    queue(data[i]);
  }
  if (count) window->changed();
}

void Tdevice_RS232::received(uint8_t c) {
  splitter_colour = splitter_ok;
  port_->send(c);
  const size_t width = size_t(std::max(1, chars_per_line));
  if (!receive_hex && c == 13) {
    receive_lines.emplace_back();
  } else {
    if (receive_lines.back().size() >= width) receive_lines.emplace_back();
    if (receive_hex) receive_lines.back() += " $" + hex2(c);
    else receive_lines.back().push_back(char(c));
  }
  window->changed();
}

void Tdevice_RS232::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(window_width));
  list.push_back(std::to_string(window_height));
  list.push_back(std::to_string(baud_rate));
  std::string deviation;
  for (char c : deviation_text)
    if (c != '%') deviation.push_back(c);
  list.push_back(without_commas(trimmed(deviation)));
  list.push_back(std::string(transmit_hex ? "H" : "A") + (transmit_inverted ? "I" : "N") + std::to_string(send_mode) +
                 std::to_string(send_crlf));
  list.push_back(std::string(receive_hex ? "H" : "A") + (receive_inverted ? "I" : "N"));
  list.push_back(std::to_string(receive_height));
  list.push_back(std::to_string(real_port_number));
  list.push_back(without_commas(real_port_baud_text));
}

void Tdevice_RS232::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  window_width = param_int(list, 2, 100);
  window_height = param_int(list, 3, 80);
  baud_rate = param_int(list, 4, 1200);
  if (baud_rate < 300) baud_rate = 1200;
  baud_text = std::to_string(baud_rate);
  deviation_text = param_text(list, 5) + " %";
  auto flags = [&](size_t i, size_t width) {
    std::string f = param_text(list, i);
    if (f.size() < width) f.append(width - f.size(), ' ');
    return f;
  };
  auto digit = [](char c, int32_t items) {
    const int32_t d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0;
    return d < items ? d : 0;
  };
  const std::string tx = flags(6, 4), rx = flags(7, 2);
  transmit_hex = tx[0] == 'H';
  transmit_inverted = tx[1] == 'I';
  send_mode = digit(tx[2], 2);
  send_crlf = digit(tx[3], 3);
  receive_hex = rx[0] == 'H';
  receive_inverted = rx[1] == 'I';
  receive_height = param_int(list, 8, 30);
  real_port_number = param_int(list, 9, 2400);
  real_port_baud_text = trimmed(param_text(list, 10));
  apply_settings();
}

void Tdevice_RS232::timing_changed() {
  deviation_text = "0";
  apply_settings();
}

void Tdevice_RS232::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  if (pin != pin_rxd) return;
  apply_connection(*this, pin, source_device, source_pin);
}

void Tdevice_RS232::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, 0, 1);
}

bool Tdevice_RS232::execute1() {
  const tio_pin* source = pins[pin_rxd].connection;
  if (!source) return true;
  const bool low = source->state == 0;
  const bool start_level = receive_inverted ? source->state <= 0 : source->state > 0;
  switch (receive_state) {
    case 0:
      if (start_level) {
        shift_register = 0;
        bit_counter = 10;
        receive_countdown = ticks_per_bit / 2;
        receive_state = 1;
      }
      break;
    case 1:
      if (--receive_countdown > 0) break;
      shift_register >>= 1;
      if (low) shift_register |= 512;
      if (--bit_counter != 0) {
        receive_countdown = ticks_per_bit;
        break;
      }
      if (receive_inverted) shift_register = ~shift_register;
      shift_register >>= 1;
      if (shift_register & 0x100) {
        received(uint8_t(shift_register & 0xFF));
        receive_state = 0;
      } else {
        splitter_colour = splitter_error;
        window->changed();
        receive_countdown = ticks_per_bit;
        receive_state = 2;
      }
      break;
    default:
      // The countdown stops at 0 so that a line that stays put never
      // overflows it.
      if (receive_countdown > 0 && --receive_countdown > 0) break;
      if (start_level) receive_state = 0;
      break;
  }
  return true;
}

bool Tdevice_RS232::execute2() {
  tio_pin& txd = pins[pin_txd];
  if (bits_remaining == 0 && !ring_empty()) {
    current_char = ring[size_t(ring_read)];
    ring_read = (ring_read + 1) % ring_size;
    frame = uint16_t(current_char << 1 | 0xFE00);
    bits_remaining = 15;
    transmit_countdown = 0;
  }
  if (bits_remaining == 0) {
    txd.state = transmit_inverted ? 1 : 0;
    return true;
  }
  if (--transmit_countdown >= 1) return true;
  --bits_remaining;
  const int32_t bit = frame & 1;
  txd.state = transmit_inverted ? bit : 1 - bit;
  transmit_countdown = ticks_per_bit;
  frame = uint16_t(frame >> 1);
  return true;
}
