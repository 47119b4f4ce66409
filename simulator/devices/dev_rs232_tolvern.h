#pragma once
// The serial line between a PIC running the interpreter firmware and the
// interpreter's terminal: 1200 bit/s, sampled once per tick. The device also
// keeps the terminal's transmit queue with its flow control and the
// read-back of programs and variables; the terminal window shows and types.

#include "device.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the device hands to its terminal window; no-ops without a window.
class Itolvern_terminal {
public:
  virtual ~Itolvern_terminal() = default;
  // A received character for the terminal (backspace removes one).
  virtual void show_character(uint8_t c) { (void)c; }
  virtual void editor_cleared() {}
  virtual void editor_line(const std::string& line) { (void)line; }
  virtual void variables_cleared() {}
  virtual void variables_line(const std::string& line) { (void)line; }
  virtual void read_back_ended() {}
  // The window's own settings file, written and read with the circuit.
  virtual void write_settings() {}
  virtual void read_settings() {}
};

inline Itolvern_terminal no_terminal;

class Tdevice_RS232_tolvern : public Tdevice {
public:
  Tdevice_RS232_tolvern(int32_t index, int32_t type_number);

  static constexpr int32_t queue_size = 10000;
  static constexpr uint8_t wait_none = 0, wait_prompt = 255;
  static constexpr const char* caption_prefix = "Tolvern Terminal (V0.5xx)";

  Itolvern_terminal* terminal = &no_terminal;

  // Receiver.
  int32_t receive_state = 0;  // 0 idle, 1 receiving, 2 framing-error wait
  int32_t bit_counter = 0;
  int32_t receive_countdown = 0;
  uint32_t shift_register = 0;
  // Transmitter.
  uint8_t current_character = 0;
  uint16_t frame = 0;
  int32_t bits_remaining = 0;
  int32_t transmit_countdown = 0;
  int32_t ticks_per_bit = 0;
  // Transmit queue and flow control.
  std::array<uint8_t, queue_size> queue_characters{};
  std::array<uint8_t, queue_size> queue_waits{};
  int32_t write_index = 0, read_index = 0;
  int32_t wait_counter = 0;
  int32_t prompt_state = 0;
  // Read-back of programs and variables.
  bool reading = false;
  bool variables_mode = false;
  int32_t read_back_state = 0;
  std::string line_buffer;
  // Terminal window size (the base items place it) and its port settings.
  int32_t terminal_width = 220, terminal_height = 230;
  int32_t port_number = -1, baud_rate = 1200;
  bool dtr_inverting = true;
  std::string file_name;

  std::string caption() const;
  bool queue_empty() const { return write_index == read_index; }
  // A full queue (9999 characters) refuses more rather than wrapping round
  // to empty; false when c was refused. The command that queued it reports
  // the loss once.
  bool queue(uint8_t c, uint8_t wait);
  // Queues c to wait for the prompt; the prompt must then arrive anew.
  void queue_for_prompt(uint8_t c);
  // Prompt detector and wait counter, for every received character.
  void flow_control(uint8_t c);
  // A correctly framed character from the line.
  void received(uint8_t c);

  // The terminal's requests, as the interpreter's commands.
  // False when the queue could not take the whole program.
  bool write_to_pic(const std::vector<std::string>& lines);
  void read_from_pic();
  void get_variables();
  void run_program();
  void single_step();
  void stop_program();
  // A program that did not fit is not run.
  void write_and_run(const std::vector<std::string>& lines);
  void type_character(uint8_t c);
  void type_enter() { type_character(13); }

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  bool execute2() override;

private:
  void report_refused();
  bool refused_ = false;
};

inline constexpr const char* tolvern_queue_full = "The terminal's send queue is full: the rest was not sent";
