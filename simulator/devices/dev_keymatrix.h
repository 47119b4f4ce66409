#pragma once
// A keypad of up to 25 keys in C columns and R rows. A clicked key stays
// closed for a set duration (with optional bounce) and meanwhile joins its
// row line to its column line; idle lines sit at a weak pull-up or
// pull-down level. Pending keys wait in a ring; the window shows the keys
// and forwards clicks.

#include "device.h"

#include <array>
#include <cstdint>
#include <string>

class Tdevice_Keymatrix : public Tdevice {
public:
  static constexpr int32_t line_count = 25;
  static constexpr int32_t ring_size = 25;

  Tdevice_Keymatrix(int32_t index, int32_t type_number);

  std::string caption() const;
  int32_t columns() const { return columns_; }
  int32_t rows() const { return rows_; }
  // Takes a layout; rows are cut to 25 div columns when the keys would
  // exceed 25. Line pins become bidirectional, the others inputs, and the
  // lines take their idle level.
  void set_layout(int32_t columns, int32_t rows);
  int32_t key_count() const { return columns_ * rows_; }
  int32_t row_line(int32_t key) const { return key / columns_; }
  int32_t column_line(int32_t key) const { return rows_ + key % columns_; }

  int32_t duration = 200;  // ms
  int32_t bouncing = 0;    // ms
  bool pull_up = true;

  struct Tslot {
    int32_t key = 0;
    uint32_t release = 0, bounce_open = 0, bounce_close = 0;
    bool closed = false;
    bool bounces = false;
  };
  std::array<Tslot, ring_size> ring{};
  int32_t read_index = 0, write_index = 0;
  int32_t pending() const { return (write_index - read_index + ring_size) % ring_size; }
  bool is_pending(int32_t key) const;
  // Keys shown down: from the click until the release time.
  std::array<bool, line_count> key_down{};

  // A click on key k. False when nothing was queued (no such key, already
  // pending, or the ring is full; a key refused for a full ring stays up).
  bool click(int32_t key);

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  bool execute2() override;
  Ttick_needs tick_needs() const override { return {Tticks::on_1ms, Tticks::on_1ms}; }

private:
  int32_t idle_state() const { return pull_up ? state_weak_high : state_weak_low; }
  int32_t columns_ = 1, rows_ = 1;
};
