#include "dev_dac1220.h"

#include "base/numbers.h"
#include "converter_common.h"
#include "device_common.h"
#include "device_text.h"
#include "pin_levels.h"

namespace {
const Tconverter_pin pin_table[8] = {
    {"Vref", pin_analog_in, colour_olive},       {"Ground", pin_analog_in, colour_olive},
    {"CS", pin_digital_in, colour_dark_green},   {"SCLK", pin_digital_in, colour_dark_green},
    {"SDIO", pin_digital_in, colour_dark_green}, {"Vout-full", pin_analog_out, colour_blue},
    {"Vout-high", pin_analog_out, colour_blue},  {"Vout-low", pin_analog_out, colour_blue},
};
uint8_t reversed(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = uint8_t((r << 1) | ((b >> i) & 1));
  return r;
}
}  // namespace

Tdevice_DAC1220::Tdevice_DAC1220(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 8) {
  set_caption();
  set_up_pins(*this, markers, pin_table);
  for (int i = 0; i <= pin_sdio; ++i) markers[i].hint = not_connected_hint;
  name = "DAC1220";
  param_count = 2 + 1;
  inputs_connected = false;
  do_reset();
}

void Tdevice_DAC1220::set_caption() {
  caption = device_caption("DAC1220", index);
  window->set_caption(caption);
}

void Tdevice_DAC1220::log(const std::string& line) {
  if (memo.add(line)) window->changed();
}

void Tdevice_DAC1220::clearClick() {
  memo.clear();
  window->changed();
}

void Tdevice_DAC1220::plus200Click() {
  memo.continue_200();
  window->changed();
}

void Tdevice_DAC1220::apply_transfer() {
  const int32_t instruction = transfer[0];
  const bool read = instruction & 0x80;
  const int32_t n = ((instruction >> 5) & 3) + 1;
  const int32_t address = instruction & 15;
  if (!read) {
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t a = address + k - 1;
      if (a > 15) continue;
      uint8_t b = uint8_t(transfer[k]);
      if (a <= 2 && lsb_first) b = reversed(b);
      registers[a] = b;
    }
  }
  if (covers(address, n, 0, 2)) data_updated = true;
  if (covers(address, n, 4, 5)) {
    resolution_16 = !(registers[5] & 0x80);
    twos_complement = !(registers[5] & 0x20);
    lsb_first = registers[5] & 0x04;
  }
  window->changed();
}

Tdevice_DAC1220::Tsettings Tdevice_DAC1220::settings() const {
  static const char* const modes[4] = {"normal", "Self Cal", "Sleep", "X"};
  const uint8_t r4 = registers[4], r5 = registers[5];
  Tsettings s;
  s.adaptive_filter = r4 & 0x80 ? "Off" : "On";
  s.calibration_pin = r4 & 0x40 ? "Output Connected" : "Output Isolated";
  s.sample_hold = r4 & 0x20 ? "Connected" : "Disconnected";
  s.calibration_reset = r4 & 0x02 ? "Reset Cal Regs" : "Off";
  s.resolution = r5 & 0x80 ? "20 Bit" : "16 Bit";
  s.clear = r5 & 0x40 ? "Data Reg = 0" : "Off";
  s.data_format = r5 & 0x20 ? "Binary" : "Offset 2's";
  s.fast_settling = r5 & 0x10 ? "Slow Settling" : "Fast Settling";
  s.byte_order = r5 & 0x08 ? "LSByte first" : "MSByte first";
  s.bit_order = r5 & 0x04 ? "LSBit first (data)" : "MSBit first (data)";
  s.mode = modes[r5 & 3];
  return s;
}

void Tdevice_DAC1220::do_reset() {
  transfer[0] = 0x24;  // write two bytes from address 4
  transfer[1] = 8;
  transfer[2] = 0;
  apply_transfer();
  transfer_bytes = 0;
  data_updated = true;
  last_display_ms = 0;
  execute2();
}

void Tdevice_DAC1220::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  list.push_back(std::to_string(active_page));
}

void Tdevice_DAC1220::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  active_page = base::str_to_int32_def(list.size() > 2 ? list[2] : "", 0);
  if (active_page < 0 || active_page > 2) active_page = 0;
  window->changed();
}

void Tdevice_DAC1220::update_connection(int32_t pin, int32_t d, int32_t p) {
  if (pin < 0 || pin >= pin_count || d == -2) return;
  apply_connection(*this, pin, d, p);
  const tio_pin* source = pins[pin].connection;
  // Output markers keep their colour.
  if (pin <= pin_sdio) {
    markers[pin].paint(source ? colour_light_green : colour_dark_green);
    markers[pin].hint = connection_hint(pins[pin]);
  }
  inputs_connected = pins[pin_cs].connection && pins[pin_sclk].connection && pins[pin_sdio].connection;
  window->changed();
}

void Tdevice_DAC1220::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) set_caption();
  show_connections_again(*this, 0, pin_count);
}

bool Tdevice_DAC1220::execute1() {
  if (!inputs_connected) return true;
  if (digital_input_level(pins[pin_cs]) == 1) {
    bit_counter = shift = 0;
    if (selected) log("--CS");
    selected = false;
    return true;
  }
  if (!selected) {
    transfer_bytes = high_clock = 0;
    log("CS");
  }
  selected = true;

  if (digital_input_level(pins[pin_sclk]) == 1) {
    ++bit_counter;
    high_clock = base::checked_add(high_clock, int32_t(1));
    if (high_clock > 32) return true;
    shift = (shift << 1) | (digital_input_level(pins[pin_sdio]) == 1 ? 1 : 0);
    if (bit_counter == 8) {
      transfer[transfer_bytes++] = shift & 0xFF;
      if (transfer_bytes == 1) {
        const int32_t b = transfer[0];
        const int32_t code = (b >> 5) & 3;
        drop_transfer = code == 3;
        instruction_count = code + 1;
        instruction_address = b & 15;
        read_instruction = b & 0x80;
      }
      if (drop_transfer) {
        transfer_bytes = 0;
      } else if (transfer_bytes > instruction_count) {
        apply_transfer();
        std::string line;
        for (int32_t k = 0; k < transfer_bytes; ++k) line += "  " + hex2(transfer[k]);
        log(line);
        transfer_bytes = 0;
      }
      bit_counter = shift = 0;
    }
  } else {
    if (high_clock > 32) {
      log("CH = " + std::to_string(base::round_half_even(1000000.0 / simulation_frequency * high_clock)) + " usec");
      bit_counter = shift = 0;
    }
    high_clock = 0;
  }
  return true;
}

bool Tdevice_DAC1220::execute2() {
  if (!data_updated) return true;
  data_updated = false;
  int32_t code, high;
  if (resolution_16) {
    code = registers[0] * 256 + registers[1];
    if (twos_complement) code = (code + 32768) & 65535;
    voltage = code / 32767.0 * 2.5;
    high = (code >> 6) & 1023;
  } else {
    code = (registers[0] * 65536 + registers[1] * 256 + registers[2]) & 1048575;
    if (twos_complement) code = (code + 524288) & 1048575;
    voltage = code / 524287.0 * 2.5;
    high = (code >> 10) & 1023;
  }
  if (ms_count - last_display_ms > 10) {
    last_display_ms = ms_count;
    gauge = base::round_half_even_32(voltage * 100);
    display_valid = true;
    window->changed();
  }
  pins[pin_vout_full].state = code;
  pins[pin_vout_high].state = high;
  pins[pin_vout_low].state = code & 1023;
  return true;
}
