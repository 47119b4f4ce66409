#pragma once
// Tdevice_divider: counts the chosen edges of its clock input down from a
// preset and toggles its output each time the count runs out.

#include "device.h"
#include "pin_marker_state.h"

#include <cstdint>
#include <string>

class Tdevice_divider : public Tdevice {
public:
  Tdevice_divider(int32_t index, int32_t type_number);

  int32_t preset = 0;
  int32_t count = 0;     // edges still to count
  bool fast = false;     // the count is not shown
  bool falling = false;  // falling edges are counted
  int32_t last_level = 0;
  // The output level lives in next_outputs[1].

  // What the window shows. Label1 shows label_count unless label_empty.
  std::string caption;
  std::string preset_text;
  int32_t label_count = 0;
  bool label_empty = true;
  Tpin_marker markers[2];

  // The window's handlers.
  void Edit_presetEnter(const std::string& text);
  void knop_resetClick(const std::string& text);
  void knop_edge_upClick(bool down);
  void knop_fastClick(bool down);

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void do_reset() override;
  void go_fast() override { knop_fastClick(true); }
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  // count: what the window's count shows (empty while it shows none).
  void visible_state(Tvisible_state& out) const override;
  bool execute1() override;
  bool execute2() override;

  static constexpr const char* help_page = "Benchora_devices_counters.htm";

private:
  void set_caption();
};
