#pragma once
// Simple plug-in device (types 2001..2999): its behaviour comes from a
// plug-in library; its window is drawn from the pins the library declares.

#include "device_common.h"
#include "pin_marker_state.h"
#include "plugin_exchange.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class T_DLL_device_simple : public Tplugin_device {
public:
  // Instances made in this program run; numbers are never reused.
  static inline int32_t instances_created = 0;
  static bool can_create() { return instances_created < max_instances; }

  T_DLL_device_simple(int32_t index, int32_t type_number);
  ~T_DLL_device_simple() override;

  std::string caption() const { return name + " [" + std::to_string(index) + "]"; }

  std::string help_page;
  int32_t window_width = 100, window_height = 80;
  std::vector<Tpin_marker> markers;

  // Where build_window puts pin i: the left column holds the first
  // (pin count + 1) / 2 pins.
  struct Tslot {
    bool right;
    int32_t row;
  };
  Tslot slot_of(int32_t pin) const;
  // Inputs open the source picker; outputs have no click action.
  bool marker_clickable(int32_t pin) const;

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void do_reset() override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  bool execute2() override;

private:
  T_DLL_device_simple(int32_t index, int32_t type_number, std::unique_ptr<Tplugin_start> start);
  static std::unique_ptr<Tplugin_start> load(int32_t index, int32_t type_number);

  T_DLL_instance_call destroy_ = nullptr, do_reset_ = nullptr;
  T_DLL_execute execute1_ = nullptr, execute2_ = nullptr;
};
