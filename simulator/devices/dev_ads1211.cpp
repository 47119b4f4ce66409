#include "dev_ads1211.h"

#include "base/numbers.h"
#include "converter_common.h"
#include "device_common.h"
#include "device_text.h"
#include "pin_levels.h"

#include <cmath>

namespace {
const Tconverter_pin pin_table[14] = {
    {"Vref Out", pin_analog_out, colour_blue},   {"Vref In", pin_analog_in, colour_light_green},
    {"Vin-1", pin_analog_in, colour_olive},      {"Vin-2", pin_analog_in, colour_olive},
    {"Vin-3", pin_analog_in, colour_olive},      {"Vin-4", pin_analog_in, colour_olive},
    {"CS", pin_digital_in, colour_dark_green},   {"Clock", pin_digital_in, colour_dark_green},
    {"DIO", pin_tristate, colour_dark_green},    {"RDY", pin_digital_out, colour_red},
    {"Xout", pin_digital_out, colour_red},       {"Xin", pin_digital_in, colour_dark_green},
    {"Sync", pin_digital_in, colour_dark_green}, {"Dout", pin_digital_out, colour_red},
};
// A crystal text that is no frequency reads as the fixed 10 MHz.
uint32_t crystal_from_text(const std::string& text) {
  const auto v = base::parse_integer(text);
  return v && *v >= 0 && *v <= int64_t(UINT32_MAX) ? uint32_t(*v) : Tdevice_ADS1211::default_crystal;
}
bool is_input(uint8_t kind) { return kind == pin_digital_in || kind == pin_tristate || kind == pin_analog_in; }
}  // namespace

Tdevice_ADS1211::Tdevice_ADS1211(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 14) {
  set_caption();
  set_up_pins(*this, markers, pin_table);
  marker_dio_b.paint(colour_maroon);
  for (int i : {2, 3, 4, 5, 6, 7, 8, 11, 12}) markers[i].hint = "Not connected";
  marker_dio_b.hint = "Not connected";
  name = "ADS1211";
  param_count = 2 + 3;
  do_reset();
}

void Tdevice_ADS1211::set_caption() {
  caption = device_caption("ADS1211", index);
  window->set_caption(caption);
}

void Tdevice_ADS1211::log(const std::string& line) {
  if (memo.add(line)) window->changed();
}

void Tdevice_ADS1211::clearClick() {
  memo.clear();
  window->changed();
}

void Tdevice_ADS1211::plus200Click() {
  memo.continue_200();
  window->changed();
}

void Tdevice_ADS1211::recompute_rate() {
  data_rate = double(crystal) * std::ldexp(1.0, turbo) / (512.0 * (decimation + 1));
  rate_text = std::to_string(base::round_half_even(data_rate)) + " / " +
              std::to_string(base::round_half_even(data_rate / 6)) + " / " +
              std::to_string(base::round_half_even(data_rate / 9)) + " / " +
              std::to_string(base::round_half_even(data_rate / 12));
  const double ticks = double(simulation_frequency) / (std::pow(10.0, freq_index) * data_rate);
  // A crystal of 0 Hz never converts: the longest period the counter holds.
  period = !(ticks < 2147483647.0) ? 2147483647 : std::max<int32_t>(1, base::round_half_even_32(ticks));
  window->changed();
}

void Tdevice_ADS1211::Edit_XtalEnter(const std::string& text) {
  crystal = crystal_from_text(text);
  xtal_text = std::to_string(crystal);
  recompute_rate();
}

void Tdevice_ADS1211::rg_freqClick(int32_t i) {
  freq_index = i < 0 || i > 2 ? 0 : i;
  recompute_rate();
}

int32_t Tdevice_ADS1211::sample_now() const {
  const tio_pin* source = pins[pin_vin1 + channel].connection;
  return source ? base::checked_mul(source->state, gain) : 0;
}

uint8_t Tdevice_ADS1211::register_at(int32_t address) const {
  if (address < 0 || address > 15) return 0;
  return address <= 3 ? registers[channel][address] : registers[0][address];
}

std::string Tdevice_ADS1211::apply_transfer() {
  const int32_t instruction = transfer[0];
  const bool read = instruction & 0x80;
  const int32_t n = ((instruction >> 5) & 3) + 1;
  const int32_t address = instruction & 15;
  std::string text = read ? "R " : "W ";
  if (!read) {
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t a = address + k - 1;
      if (a > 2 && a <= 15) registers[0][a] = uint8_t(transfer[k]);
    }
  }
  if (covers(address, n, 0, 2)) {
    if (read) {
      registers[channel][0] = uint8_t(newest_sample & 0xFF);
      registers[channel][1] = uint8_t((newest_sample >> 8) & 0xFF);
      registers[channel][2] = uint8_t((newest_sample >> 16) & 0xFF);
    }
    text += "DOR ";
    for (int32_t k = 0; k < n; ++k) text += hex2(register_at(address + k));
  }
  if (covers(address, n, 4, 7)) {
    text += "CMD ";
    for (int32_t k = 0; k <= n; ++k) text += " " + hex2(transfer[k]);
    const int32_t g = (registers[0][5] >> 2) & 7;
    gain = g <= 4 ? 1 << g : 1;
    requested_channel = registers[0][5] & 3;
    if (requested_channel != channel) {
      channel = requested_channel;
      newest_sample = sample_now();
    }
    turbo = registers[0][6] >> 5;
    decimation = ((registers[0][6] & 0x1F) << 8) | registers[0][7];
    recompute_rate();
  }
  if (covers(address, n, 8, 10)) text += "OFF ";
  if (covers(address, n, 12, 14)) text += "FULL ";
  window->changed();
  return text;
}

Tdevice_ADS1211::Tsettings Tdevice_ADS1211::settings() const {
  static const char* const modes[8] = {"Normal",
                                       "Self Calibration",
                                       "Offset Calibartion",
                                       "FullScale Calibartion",
                                       "Pseudo Calibration",
                                       "Background Calibration",
                                       "Sleep",
                                       "Reserved"};
  const uint8_t r4 = registers[0][4], r5 = registers[0][5], r6 = registers[0][6];
  Tsettings s;
  s.bias = r4 & 0x80 ? "On" : "Off";
  s.reference = r4 & 0x40 ? "On" : "Off";
  s.data_format = r4 & 0x20 ? "Offset Binary" : "Two's complement";
  s.polarity = r4 & 0x10 ? "Unipolar" : "Bipolar";
  s.byte_order = r4 & 0x08 ? "LSByte first" : "MSByte first";
  s.bit_order = r4 & 0x04 ? "LSBit first (data)" : "MSBit first (data)";
  s.output = r4 & 0x02 ? "SDOUT" : "SDIO";
  s.mode = modes[r5 >> 5];
  s.gain = std::to_string(gain);
  s.channel = "chan " + std::to_string(requested_channel);
  const int32_t t = r6 >> 5;
  s.turbo = t > 4 ? "error" : std::to_string(1 << t);
  return s;
}

void Tdevice_ADS1211::do_reset() {
  gain = 1;
  transfer[0] = 0x24;  // write two bytes from address 4
  transfer[1] = 8;
  transfer[2] = 0;
  apply_transfer();
  transfer_bytes = 0;
  execute2();
}

void Tdevice_ADS1211::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(active_page));
  list.push_back(std::to_string(freq_index));
  list.push_back(std::to_string(crystal));
}

void Tdevice_ADS1211::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  auto item = [&](size_t i) { return i < list.size() ? list[i] : std::string(); };
  active_page = base::str_to_int32_def(item(2), 0);
  if (active_page < 0 || active_page > 2) active_page = 0;
  freq_index = base::str_to_int32_def(item(3), 0);
  if (freq_index < 0 || freq_index > 2) freq_index = 0;
  crystal = crystal_from_text(item(4));
  xtal_text = std::to_string(crystal);
  window->changed();
}

void Tdevice_ADS1211::update_connection(int32_t pin, int32_t d, int32_t p) {
  if (pin < 0 || pin >= pin_count || d == -2) return;
  apply_connection(*this, pin, d, p);
  const tio_pin* source = pins[pin].connection;
  const std::string hint = connection_hint(pins[pin]);
  // Output markers keep their colour.
  if (is_input(pins[pin].kind)) {
    const bool analog = pin >= pin_vin1 && pin < pin_vin1 + 4;
    markers[pin].paint(analog ? (source ? colour_yellow : colour_olive)
                              : (source ? colour_light_green : colour_dark_green));
    markers[pin].hint = hint;
    if (pin == pin_dio) marker_dio_b.hint = hint;
  }
  window->changed();
}

void Tdevice_ADS1211::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) set_caption();
  show_connections_again(*this, 0, pin_count);
}

bool Tdevice_ADS1211::execute1() {
  // Conversion timing.
  --countdown;
  if (data_ready) {
    if (countdown < half_period || read_done) {
      data_ready = false;
      read_done = false;
    }
  } else if (countdown <= 0) {
    countdown = period;
    half_period = period / 2;
    data_ready = true;
    newest_sample = sample_now();
  }

  if (digital_input_level(pins[pin_cs]) == 1) {
    bit_counter = shift = 0;
    ignore = read_instruction = false;
    bytes_remaining = bit_index = 0;
    read_active = false;
    pins[pin_dio].state = state_released;
    if (selected) log("--CS");
    selected = false;
    return true;
  }
  if (!selected) {
    transfer_bytes = high_clock = bit_counter = bit_index = 0;
    read_instruction = false;
    log("CS");
  }
  selected = true;

  const bool clock_before = clock_now;
  clock_now = digital_input_level(pins[pin_clock]) == 1;
  if (clock_now && read_pending) read_active = true;
  clock_counting = read_active ? clock_before : clock_now;

  if (clock_counting) {
    ++bit_counter;
    high_clock = base::checked_add(high_clock, int32_t(1));
    if (high_clock <= 40 && !ignore) shift = (shift << 1) | (digital_input_level(pins[pin_dio]) == 1 ? 1 : 0);
    if (bit_counter == 8) {
      transfer[transfer_bytes++] = shift & 0xFF;
      ignore = false;
      if (transfer_bytes == 1) {
        const int32_t b = transfer[0];
        instruction_count = ((b >> 5) & 3) + 1;
        instruction_address = b & 15;
        read_instruction = b & 0x80;
        if (instruction_address == 15 || b == 0) ignore = true;
        // An ignored instruction starts no read-out.
        if (read_instruction && !ignore) {
          bytes_remaining = instruction_count;
          read_address = instruction_address;
          bit_index = 8;
          read_pending = true;
        }
      }
      if (ignore) {
        transfer_bytes = 0;
      } else if (transfer_bytes > instruction_count) {
        log(apply_transfer());
        transfer_bytes = 0;
      }
      bit_counter = shift = 0;
    }
  } else {
    ignore = false;
    if (high_clock > 40) {
      log("CH = " + std::to_string(base::round_half_even(double(crystal) / simulation_frequency * high_clock)) +
          " clockcycli");
      bit_counter = shift = transfer_bytes = bit_index = 0;
      read_instruction = false;
    }
    high_clock = 0;
  }
  return true;
}

bool Tdevice_ADS1211::execute2() {
  tio_pin& dio = pins[pin_dio];
  if (!selected) {
    dio.state = state_released;
  } else if (clock_now && read_active) {
    if (!read_instruction) {
      dio.state = state_released;
    } else {
      if (--bit_index < 0) {
        if (--bytes_remaining > 0) {
          bit_index = 7;
          ++read_address;
        } else {
          dio.state = state_released;
          read_active = read_pending = false;
          channel = requested_channel;
          read_done = true;
        }
      }
      if (bit_index >= 0 && bit_index <= 7 && bytes_remaining >= 1 && bytes_remaining <= 4)
        dio.state = (registers[channel][bytes_remaining - 1] >> bit_index) & 1;
    }
    pins[pin_dout].state = dio.state;
  }
  pins[pin_rdy].state = data_ready ? 0 : 1;
  return true;
}
