#include "dev_rs232_tolvern.h"

#include "base/numbers.h"
#include "circuit.h"
#include "device_common.h"
#include "host.h"
#include "sim_values.h"

#include <algorithm>

Tdevice_RS232_tolvern::Tdevice_RS232_tolvern(int32_t index_, int32_t type_number_) : Tdevice(index_, type_number_, 2) {
  name = "Tolvern Terminal";
  param_count = base_param_count + 2;
  param_description = "width, height";
  pins[0].name = "RxD";
  pins[0].kind = pin_digital_in;
  pins[1].name = "TxD";
  pins[1].kind = pin_digital_out;
  pins[1].state = 1;
  do_reset();
}

std::string Tdevice_RS232_tolvern::caption() const {
  return std::string(caption_prefix) + "    [" + std::to_string(index) + "]";
}

// Queue and flow control

bool Tdevice_RS232_tolvern::queue(uint8_t c, uint8_t wait) {
  const int32_t next = (write_index + 1) % queue_size;
  if (next == read_index) {
    refused_ = true;
    return false;
  }
  queue_characters[size_t(write_index)] = c;
  queue_waits[size_t(write_index)] = wait;
  write_index = next;
  return true;
}

void Tdevice_RS232_tolvern::report_refused() {
  if (!refused_) return;
  refused_ = false;
  host().show_message(tolvern_queue_full);
}

void Tdevice_RS232_tolvern::type_character(uint8_t c) {
  queue(c, wait_none);
  report_refused();
}

void Tdevice_RS232_tolvern::queue_for_prompt(uint8_t c) {
  prompt_state = 0;
  queue(c, wait_prompt);
}

void Tdevice_RS232_tolvern::flow_control(uint8_t c) {
  switch (prompt_state) {
    case 0:
      if (c == 10) prompt_state = 2;
      break;
    case 2: prompt_state = c == '>' ? 1 : 0; break;
    case 1: prompt_state = c == ' ' ? 3 : 0; break;
    default: break;  // 3 holds until a prompt wait is queued
  }
  if (wait_counter == wait_prompt) {
    if (prompt_state == 3) wait_counter = 0;
  } else if (wait_counter > 0) {
    --wait_counter;
  }
}

void Tdevice_RS232_tolvern::received(uint8_t c) {
  if (!reading) terminal->show_character(c);
  flow_control(c);
  switch (read_back_state) {
    case 0:
      if (reading) read_back_state = 1;
      break;
    case 1:
      if (c == 13) read_back_state = 2;
      break;
    default:
      if (c == 10) break;
      if (c == 13) {
        if (variables_mode) {
          const size_t first = line_buffer.find_first_not_of(' ');
          const size_t last = line_buffer.find_last_not_of(' ');
          terminal->variables_line(first == std::string::npos ? "" : line_buffer.substr(first, last - first + 1));
        } else {
          terminal->editor_line(line_buffer.size() > 2 ? line_buffer.substr(2) : "");
        }
        line_buffer.clear();
      } else if (c == '>' && line_buffer.empty()) {
        read_back_state = 0;
        reading = false;
        terminal->read_back_ended();
      } else {
        line_buffer += char(c);
      }
  }
}

// Commands

bool Tdevice_RS232_tolvern::write_to_pic(const std::vector<std::string>& lines) {
  queue('E', 1);
  queue(13, 4);
  for (const std::string& line : lines) {
    for (char c : line) queue(uint8_t(c), 1);
    if (!line.empty()) queue(13, 4);
  }
  const bool complete = !refused_;
  report_refused();
  return complete;
}

void Tdevice_RS232_tolvern::read_from_pic() {
  terminal->editor_cleared();
  line_buffer.clear();
  read_back_state = 0;
  reading = true;
  variables_mode = false;
  queue('A', wait_none);
  queue(13, wait_none);
  report_refused();
}

void Tdevice_RS232_tolvern::get_variables() {
  terminal->variables_cleared();
  line_buffer.clear();
  reading = true;
  variables_mode = true;
  queue('W', wait_none);
  queue(13, wait_none);
  report_refused();
}

void Tdevice_RS232_tolvern::run_program() {
  queue('R', 1);
  queue_for_prompt(13);
  queue('G', 1);
  queue(13, 4);
  report_refused();
}

void Tdevice_RS232_tolvern::single_step() {
  queue_for_prompt(13);
  get_variables();
}

void Tdevice_RS232_tolvern::stop_program() {
  queue(3, wait_none);
  report_refused();
}

void Tdevice_RS232_tolvern::write_and_run(const std::vector<std::string>& lines) {
  if (write_to_pic(lines)) run_program();
}

// Device operations

void Tdevice_RS232_tolvern::presets_to_file(std::vector<std::string>& list) {
  Tdevice::presets_to_file(list);
  terminal->write_settings();
  list.push_back(std::to_string(terminal_width));
  list.push_back(std::to_string(terminal_height));
}

void Tdevice_RS232_tolvern::presets_from_file(const std::vector<std::string>& list) {
  Tdevice::presets_from_file(list);
  terminal->read_settings();
  // The circuit's size overrides the one of the window's settings file.
  terminal_width = list.size() > 2 ? base::str_to_int32_def(list[2], 100) : 100;
  terminal_height = list.size() > 3 ? base::str_to_int32_def(list[3], 80) : 80;
  window->changed();
}

void Tdevice_RS232_tolvern::update_connection(int32_t pin, int32_t source_device, int32_t source_pin) {
  // TxD is an output: only RxD takes a source.
  if (pin == 0) apply_connection(*this, 0, source_device, source_pin);
}

void Tdevice_RS232_tolvern::device_deleted(int32_t deleted_index) {
  if (index >= deleted_index) window->set_caption(caption());
  show_connections_again(*this, 0, 1);
}

bool Tdevice_RS232_tolvern::execute1() {
  ticks_per_bit = base::round_half_even_32(double(simulation_frequency) / 1200.0);
  const tio_pin* source = pins[0].connection;
  if (!source) return true;
  const int32_t level = source->state;
  switch (receive_state) {
    case 0:
      if (level <= 0) {
        shift_register = 0;
        bit_counter = 10;
        receive_countdown = ticks_per_bit / 2;
        receive_state = 1;
      }
      break;
    case 1: {
      if (--receive_countdown > 0) break;
      shift_register >>= 1;
      if (level == 0) shift_register |= 512;
      if (--bit_counter != 0) {
        receive_countdown = ticks_per_bit;
        break;
      }
      // The samples were taken inverted; the first one was the start bit.
      const uint32_t bits = (~shift_register) >> 1;
      if (bits & 0x100) {
        receive_state = 0;
        received(uint8_t(bits & 0xFF));
      } else {
        receive_countdown = ticks_per_bit;
        receive_state = 2;
      }
      break;
    }
    default:
      // The countdown stops at 0; from then on the next low level ends the wait.
      if (receive_countdown > 0 && --receive_countdown > 0) break;
      if (level <= 0) receive_state = 0;
  }
  return true;
}

bool Tdevice_RS232_tolvern::execute2() {
  if (bits_remaining == 0 && !queue_empty() && wait_counter == 0) {
    current_character = queue_characters[size_t(read_index)];
    wait_counter = queue_waits[size_t(read_index)];
    read_index = (read_index + 1) % queue_size;
    frame = uint16_t((uint32_t(current_character) << 1) | 0xFE00);
    bits_remaining = 15;
    transmit_countdown = 0;
  }
  if (bits_remaining == 0) {
    pins[1].state = 1;
    return true;
  }
  if (--transmit_countdown >= 1) return true;
  --bits_remaining;
  pins[1].state = frame & 1;
  transmit_countdown = ticks_per_bit;
  frame >>= 1;
  return true;
}
