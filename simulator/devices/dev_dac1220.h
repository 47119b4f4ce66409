#pragma once
// Tdevice_DAC1220: a digital-to-analog converter written by a simulated
// processor through chip select, a serial clock and a data input. It turns
// the 16- or 20-bit code of its data register into a voltage and drives
// three analog outputs: the whole code, its upper and its lower 10 bits.

#include "command_log.h"
#include "device.h"
#include "pin_marker_state.h"

#include <cstdint>
#include <string>
#include <vector>

class Tdevice_DAC1220 : public Tdevice {
public:
  enum : int32_t {
    pin_vref = 0,
    pin_ground = 1,
    pin_cs = 2,
    pin_sclk = 3,
    pin_sdio = 4,
    pin_vout_full = 5,
    pin_vout_high = 6,
    pin_vout_low = 7,
  };
  Tdevice_DAC1220(int32_t index, int32_t type_number);

  bool inputs_connected = false;
  int32_t bit_counter = 0, shift = 0;
  bool selected = false, read_instruction = false;
  int32_t instruction_address = 0, instruction_count = 1;
  bool drop_transfer = false;
  int32_t transfer[4] = {};
  int32_t transfer_bytes = 0;
  int32_t high_clock = 0;
  uint8_t registers[16] = {};
  bool lsb_first = false, data_updated = false, resolution_16 = true, twos_complement = true;
  uint32_t last_display_ms = 0;

  // What the window shows.
  std::string caption;
  int32_t active_page = 0;
  int32_t gauge = 0;           // 0..500
  double voltage = 0;          // Label_value, five decimals
  bool display_valid = false;  // the display was updated at least once
  Tcommand_log memo;           // Memo_commands
  Tpin_marker markers[8];

  void clearClick();
  void plus200Click();
  // The command-register fields as the "Settings" page shows them.
  struct Tsettings {
    std::string adaptive_filter, calibration_pin, sample_hold, calibration_reset, resolution, clear, data_format,
        fast_settling, byte_order, bit_order, mode;
  };
  Tsettings settings() const;
  // Applies the transfer in `transfer` (instruction byte and n data bytes).
  void apply_transfer();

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
};
