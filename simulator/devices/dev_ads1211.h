#pragma once
// Tdevice_ADS1211: a four-input analog-to-digital converter that a simulated
// processor drives through chip select, a serial clock and one
// bidirectional data line, with a data-ready output. The processor writes
// the command register (channel, gain, rate) and reads the data register.

#include "command_log.h"
#include "device.h"
#include "pin_marker_state.h"

#include <cstdint>
#include <string>
#include <vector>

class Tdevice_ADS1211 : public Tdevice {
public:
  enum : int32_t {
    pin_vref_out = 0,
    pin_vref_in = 1,
    pin_vin1 = 2,
    pin_cs = 6,
    pin_clock = 7,
    pin_dio = 8,
    pin_rdy = 9,
    pin_xout = 10,
    pin_xin = 11,
    pin_sync = 12,
    pin_dout = 13,
  };
  Tdevice_ADS1211(int32_t index, int32_t type_number);

  double data_rate = 0;
  static constexpr uint32_t default_crystal = 10000000;
  uint32_t crystal = default_crystal;
  int32_t turbo = 0;
  int32_t decimation = 0;
  int32_t newest_sample = 0;
  int32_t gain = 1;
  int32_t countdown = 0, half_period = 0, period = 1;
  bool data_ready = false, read_done = false;
  int32_t bit_counter = 0, shift = 0;
  bool selected = false;
  int32_t channel = 0, requested_channel = 0;
  int32_t bytes_remaining = 0, read_address = 0, bit_index = 0;
  bool read_active = false, read_pending = false, clock_now = false, clock_counting = false;
  bool ignore = false, read_instruction = false;
  int32_t instruction_address = 0, instruction_count = 1;
  int32_t transfer[5] = {};
  int32_t transfer_bytes = 0;
  int32_t high_clock = 0;
  uint8_t registers[4][16] = {};

  // What the window shows and edits.
  std::string caption;
  int32_t active_page = 0;
  int32_t freq_index = 0;  // rg_freq: "*1", "*10", "*100"
  std::string xtal_text = "Fixed 10 MHz";
  std::string rate_text;  // L23
  Tcommand_log memo;      // Memo_commands
  Tpin_marker markers[14];
  Tpin_marker marker_dio_b;  // Shape_IO8b

  // Handlers of the window.
  void Edit_XtalEnter(const std::string& text);
  void rg_freqClick(int32_t index);
  void clearClick();
  void plus200Click();
  // The command-register fields as the "Settings" page shows them.
  struct Tsettings {
    std::string bias, reference, data_format, polarity, byte_order, bit_order, output, mode, gain, channel, turbo;
  };
  Tsettings settings() const;

  // Applies the transfer in `transfer` (instruction byte and n data bytes);
  // returns its log text.
  std::string apply_transfer();

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  void do_reset() override;
  bool execute1() override;
  bool execute2() override;

  static constexpr const char* help_page = "Benchora_devices_AD_DA.htm";

private:
  void set_caption();
  void log(const std::string& line);
  void recompute_rate();
  int32_t sample_now() const;
  uint8_t register_at(int32_t address) const;
};
