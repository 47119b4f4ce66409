#pragma once
// Reads up to four bytes of processor variables by name and combines them
// into one number, shown in the window and put on an analog output pin.

#include "device.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Tdevice_byte4_conversion : public Tdevice {
public:
  static constexpr int32_t pin_result = 4;
  enum : int32_t { type_integer = 0, type_cardinal = 1, type_single = 2 };
  static const char* const type_names[3];

  Tdevice_byte4_conversion(int32_t index, int32_t type_number);

  std::array<int32_t, 4> bytes{};
  int32_t bound_count = 0;  // leading bound byte pins
  int32_t type = type_integer;
  // What the window's edits show after a run.
  std::array<std::string, 4> byte_texts;
  std::string result_text;

  std::string caption() const;
  // The first bound_count bytes, least significant first.
  uint32_t raw_value() const;
  // The value as the chosen type reads it, as text.
  std::string value_text() const;
  // The state of the result pin: the value as far as a pin state can carry
  // it (never negative, which would read as a named link).
  int32_t combined_value() const;
  void set_type(int32_t t);

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void timing_changed() override;
  void link_by_name(int32_t pin, int32_t processor_index, const std::string& variable) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  Ttick_needs tick_needs() const override { return {Tticks::every, Tticks::never}; }
  void stopped() override;

private:
  void count_bound();
};
