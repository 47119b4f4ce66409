#pragma once
// Full plug-in device (types 1001..1999): a plug-in library supplies both
// its behaviour and its window; the host forwards every device operation to
// the library and moves pin data around each step.

#include "plugin_exchange.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The library's window as the engine sees it: only whether there is one.
// The library owns it; the host never frees it.
class Tplugin_window : public Idevice_window {
public:
  void* handle = nullptr;
  bool exists() const override { return handle != nullptr; }
};

class TTest_DLL_device : public Tplugin_device {
public:
  static inline int32_t instances_created = 0;
  static bool can_create() { return instances_created < max_instances; }

  TTest_DLL_device(int32_t index, int32_t type_number);
  ~TTest_DLL_device() override;

  Tplugin_window plugin_window;

  // The device's file tab was selected.
  void focus();
  void fill_exchange();
  void apply_exchange();

  void presets_to_file(std::vector<std::string>& list) override;
  void presets_from_file(const std::vector<std::string>& list) override;
  void do_reset() override;
  void go_fast() override;
  void update_connection(int32_t pin, int32_t source_device, int32_t source_pin) override;
  void device_deleted(int32_t deleted_index) override;
  bool execute1() override;
  bool execute2() override;

private:
  TTest_DLL_device(int32_t index, int32_t type_number, std::unique_ptr<Tplugin_start> start);
  static std::unique_ptr<Tplugin_start> load(int32_t index, int32_t type_number);

  T_DLL_instance_call focus_ = nullptr, destroy_ = nullptr, go_fast_ = nullptr, do_reset_ = nullptr,
                      device_deleted_ = nullptr;
  T_DLL_execute execute1_ = nullptr, execute2_ = nullptr;
  T_DLL_presets presets_to_file_ = nullptr, presets_from_file_ = nullptr;
  T_DLL_update_connection update_connection_ = nullptr;
};
