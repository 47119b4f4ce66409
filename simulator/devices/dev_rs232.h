#pragma once
// Serial terminal wired to a processor's serial pins: receives 8N1
// characters on RxD by sampling once per tick and shows them as text or hex
// bytes; sends what the user types on TxD. The bit length follows a baud
// rate with a deviation in percent; both lines may be inverted; a real
// serial port can be bridged in.

#include "device.h"
#include "serial_port.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Tdevice_RS232 : public Tdevice {
public:
  static constexpr int32_t pin_rxd = 0, pin_txd = 1;
  static constexpr int32_t ring_size = 100;
  static constexpr int32_t splitter_ok = 16711680, splitter_error = 255;
  static const char* const port_baud_items[14];

  Tdevice_RS232(int32_t index, int32_t type_number);
  ~Tdevice_RS232() override;

  int32_t baud_rate = 1200;
  // Receiver.
  int32_t bit_counter = 0;
  int32_t receive_state = 0;  // 0 idle, 1 receiving, 2 framing-error wait
  int32_t receive_countdown = 0;
  uint32_t shift_register = 0;
  // Transmitter.
  uint8_t current_char = 0;
  uint16_t frame = 0;
  int32_t bits_remaining = 0;
  int32_t transmit_countdown = 0;
  int32_t ticks_per_bit = 83;
  // Transmit ring, filled by typing and by the real port; it holds at most
  // ring_size - 1 bytes, a byte beyond that is dropped.
  std::array<uint8_t, ring_size> ring{};
  int32_t ring_write = 0, ring_read = 0;

  // Settings the window edits.
  bool receive_inverted = false, transmit_inverted = false;
  bool receive_hex = false, transmit_hex = false;
  int32_t send_mode = 0;  // 0 "Direct", 1 "after CR"
  int32_t send_crlf = 0;  // 0 "no CR, LF", 1 "CR", 2 "CR + LF"
  std::string baud_text = "1200";
  std::string deviation_text = "1";
  int32_t window_width = 220, window_height = 230;
  int32_t receive_height = 30;
  int32_t real_port_number = 0;
  std::string real_port_baud_text;

  // What the window shows.
  std::vector<std::string> receive_lines{""};
  int32_t chars_per_line = 30;
  int32_t splitter_colour = splitter_ok;
  std::string status_transmit = "Transmit", status_receive = "Receive";
  // Bytes from the real port, as " $xx" texts for the transmit memo.
  std::string transmit_echo;

  std::string caption() const;
  // received: the receive memo's lines.
  void visible_state(Tvisible_state& out) const override;
  void set_port(Iserial_port* p);
  Iserial_port& port() const { return *port_; }

  // The settings handlers.
  void apply_settings();
  void baud_entered();           // Enter in the baud-rate edit
  void deviation_entered();      // Enter in the deviation edit
  void deviation_step(bool up);  // the up-down's arrows
  void show_deviation();
  // A key typed in the transmit memo (Enter is '\r'); `last_line` is the
  // memo's last line before the key goes in.
  void key_typed(char key, const std::string& last_line);
  void queue(uint8_t byte);
  bool ring_empty() const { return ring_read == ring_write; }
  // Real port: the radio buttons (0 none, 1..8), the baud box, received data.
  void choose_port(int32_t number);
  void port_baud_chosen(const std::string& text);
  void port_received(const uint8_t* data, size_t count);

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void timing_changed() override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  bool execute2() override;

private:
  void received(uint8_t c);
  void queue_line_end();
  Iserial_port* port_ = &no_serial_port;
};
