#pragma once
// Serial EEPROM of the 24LC00..24LC256 family on an I2C bus: follows the bus
// bit by bit, answers to its chip address, takes page writes (stored after a
// write delay during which it does not acknowledge) and serves sequential
// reads. The memory is kept in a text file in the hexadecimal listing.

#include "device.h"
#include "device_file_guard.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Tdevice_I2C_mem : public Tdevice {
public:
  static constexpr int32_t pin_sda = 0, pin_scl = 1, pin_a0 = 2;
  static constexpr int32_t page_size = 64, log_limit = 200;
  static const char* const device_names[10];
  static const char* const delay_names[3];

  Tdevice_I2C_mem(int32_t index, int32_t type_number);

  std::vector<uint8_t> memory;
  int32_t size = 0;
  int32_t sda = 1, scl = 1, previous_sda = 1, previous_scl = 1;
  int32_t bit_state = 0;
  int32_t shift = 0;
  int32_t bit_count = 0;
  int32_t byte_state = 0;
  int32_t last_byte_state = 0;
  int32_t last_byte = 0;
  uint8_t acknowledge = 0;
  int32_t address = 0;
  int32_t page_start = 0;
  std::array<uint8_t, page_size> page_buffer{};
  int32_t page_count = 0;     // bytes buffered, at most 64
  int32_t page_received = 0;  // data bytes of this write
  uint8_t busy = 0;
  uint32_t write_countdown = 0;
  std::vector<std::string> log;

  // What the window's controls set.
  int32_t device_choice = 4;  // 0..9
  int32_t delay_choice = 1;   // 0..2: 0, 5, 10 ms per 8-byte block
  bool ascii_view = false;
  std::string file_name;  // relative to the program folder
  int32_t window_width = 370, window_height = 185;
  // The memory listing of the current view.
  std::vector<std::string> listing;

  static int32_t size_of_choice(int32_t choice) { return choice <= 0 ? 16 : 64 << choice; }
  std::string caption() const;
  void set_device_choice(int32_t choice);
  void set_ascii_view(bool ascii);
  void clear_log() {
    log.clear();
    window->changed();
  }
  void clear_memory();
  std::vector<std::string> hex_listing() const;
  std::vector<std::string> ascii_listing() const;
  // Reads listing lines into the memory: lines whose address lies outside
  // it are skipped, fields that are not bytes read as 0xFF.
  void parse_listing(const std::vector<std::string>& lines);
  // Whether a file's text is such a listing (an empty file counts).
  static bool is_memory_listing(std::string_view text);
  // Writes the hexadecimal listing to the memory file (nothing without a
  // name); false, after a message, when it cannot be written or the file
  // is not one this device may write (device_file_guard.h; said once).
  bool save_memory_file();
  void load_memory_file();

  // The control byte of a write the chip answers to (1010 A2 A1 A0 0).
  int32_t answer_address() const;
  // One line: the address the chip answers to, its address inputs that are
  // not wired, and the latest call to another address of the family that it
  // did not answer.
  std::string address_text() const;
  // A control byte 1010xxxx that named another chip address; -1 none since
  // the chip last answered.
  int32_t unanswered_call = -1;

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  Ttick_needs tick_needs() const override { return {Tticks::every, Tticks::never}; }
  void stopped() override;
  // answers: the control byte of a write it answers to; address_inputs;
  // unanswered: the latest call it did not answer; memory lines holding a
  // written byte, as "mem" + address = 16 bytes.
  void visible_state(Tvisible_state& out) const override;

private:
  void add_log(const std::string& entry);
  Tdevice_file_guard file_guard_{"a memory listing", is_memory_listing};
  int32_t address_bit(int32_t pin) const;
  void handle_byte(int32_t byte);
  void clock_fell();
};
