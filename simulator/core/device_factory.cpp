#include "device_factory.h"

#include "host.h"
#include "pic16f628.h"
#if __has_include("pic16f877.h")
#include "pic16f877.h"
#define FACTORY_HAS_87X 1
#endif

#ifdef FACTORY_HAS_DEVICES
#include "device_makers.h"
#if __has_include("rcx_device.h")
#include "rcx_device.h"
#define FACTORY_HAS_RCX 1
#endif
#if __has_include("plugin_simple.h") && __has_include("plugin_full.h")
#include "plugin_full.h"
#include "plugin_simple.h"
#define FACTORY_HAS_PLUGINS 1
#endif
#endif

#include <iterator>

namespace {

const Tdevice_kind kinds[] = {
    {1, 1, "Tdevice_divider", "divider"},
    {2, 2, "tPIC_16F628", "PIC16F628"},
    {3, 3, "tPIC_16F628", "PIC16F627"},
    {4, 4, "Tdevice_generator", "signal generator"},
    {5, 5, "Tdevice_RS232", "RS232 terminal"},
    {6, 6, "Tdevice_LEDbar", "LED bar"},
    {7, 7, "Tdevice_Keymatrix", "key matrix"},
    {8, 8, "Tdevice_LCD", "character LCD"},
    {9, 9, "Tdevice_DIPswitch", "DIP switches"},
    {10, 10, "Tdevice_DAC1220", "DAC1220 converter"},
    {11, 11, "Tdevice_stepper_motor", "stepper motor"},
    {12, 12, "tRCX_device", "RCX brick"},
    {13, 14, "Tdevice_ADS1211", "ADS1211 converter"},
    {15, 15, "Tdevice_data2file", "data recorder to file"},
    {16, 16, "Tdevice_file2data", "data player from file"},
    {17, 17, "Tdevice_photospectrometer", "photospectrometer"},
    {18, 18, "Tdevice_analog_RCV", "analog R-C-V sources"},
    {19, 19, "Tdevice_analog_NET", "analog net"},
    {20, 20, "Tdevice_test_adapter", "RCX sensor test adapter"},
    {21, 21, "Tdevice_RCX_amp1", "RCX sensor amplifier"},
    {22, 22, "Tdevice_byte_LEDbar", "register LED bar"},
    {23, 23, "Tdevice_byte4_conversion", "four-byte converter"},
    {24, 24, "tPIC_16F877", "PIC16F873"},
    {25, 25, "tPIC_16F877", "PIC16F874"},
    {26, 26, "tPIC_16F877", "PIC16F876"},
    {27, 27, "tPIC_16F877", "PIC16F877"},
    {28, 28, "Tdevice_7segment", "seven-segment display"},
    {29, 29, "Tdevice_I2C_mem", "I2C EEPROM"},
    {30, 30, "Tdevice_PUSH_switch", "push buttons"},
    {31, 31, "Tdevice_RS232_tolvern", "serial device of the Tolvern terminal"},
    {1001, 1999, "TTest_DLL_device", "full plug-in device"},
    {2001, 2999, "T_DLL_device_simple", "simple plug-in device"},
};

bool is_pic_type(int32_t type) { return type == 2 || type == 3 || (type >= 24 && type <= 27); }
bool is_full_plugin_type(int32_t type) { return type >= 1001 && type <= 1999; }
bool is_simple_plugin_type(int32_t type) { return type >= 2001 && type <= 2999; }


}  // namespace

const Tdevice_kind* device_kind_of(int32_t type) {
  for (const Tdevice_kind& k : kinds)
    if (type >= k.first_type && type <= k.last_type) return &k;
  return nullptr;
}

bool device_kind_built(int32_t type) {
#ifdef FACTORY_HAS_87X
  if (type >= 24 && type <= 27) return true;
#endif
#ifdef FACTORY_HAS_DEVICES
  if (device_kind_available(type)) return true;
#endif
#ifdef FACTORY_HAS_RCX
  if (type == 12) return true;
#endif
#ifdef FACTORY_HAS_PLUGINS
  if (is_full_plugin_type(type) || is_simple_plugin_type(type)) return true;
#endif
  return type == 2 || type == 3;
}

bool create_device(Tcircuit& circuit, int32_t type) {
  const Tdevice_kind* kind = device_kind_of(type);
  if (!kind) {
    host().show_message("Device number " + std::to_string(type) + " doesn't exists");
    return false;
  }
  if (!device_kind_built(type)) {
    host().show_message("Device number " + std::to_string(type) + " (" + kind->description +
                        ") is not available in this version");
    return false;
  }
  const bool processor_list_full = (is_pic_type(type) && circuit.pic_count >= Tcircuit::max_pics) ||
                                   (type == 12 && circuit.rcx_count >= Tcircuit::max_rcx);
  if (processor_list_full) return false;
  if (circuit.device_count >= Tcircuit::max_devices) {
    host().show_message("The circuit already holds " + std::to_string(Tcircuit::max_devices) +
                        " devices; device number " + std::to_string(type) + " is not added");
    return false;
  }
  const int32_t index = circuit.device_count + 1;
#ifdef FACTORY_HAS_PLUGINS
  // Plug-in instance numbers (1..8 of each kind) are never reused in a run.
  if (is_full_plugin_type(type) || is_simple_plugin_type(type)) {
    const bool full = is_full_plugin_type(type);
    if (!(full ? TTest_DLL_device::can_create() : T_DLL_device_simple::can_create())) {
      host().show_message("No more than 8 " + std::string(full ? "full" : "simple") +
                          " plug-in devices can be made in one program run; device number " + std::to_string(type) +
                          " is not added");
      return false;
    }
    if (full) return circuit.append(std::make_unique<TTest_DLL_device>(index, type));
    return circuit.append(std::make_unique<T_DLL_device_simple>(index, type));
  }
#endif
  switch (type) {
    case 2:
    case 3: {
      auto pic = std::make_unique<tPIC_16F628>(index, type);
      tPIC_14_core* as_pic = pic.get();
      return circuit.append_pic(std::move(pic), as_pic);
    }
#ifdef FACTORY_HAS_87X
    case 24:
    case 25:
    case 26:
    case 27: {
      auto pic = std::make_unique<tPIC_16F877>(index, type);
      tPIC_14_core* as_pic = pic.get();
      return circuit.append_pic(std::move(pic), as_pic);
    }
#endif
#ifdef FACTORY_HAS_RCX
    case 12: {
      auto rcx = std::make_unique<tRCX_device>(index, type);
      tRCX_device* as_rcx = rcx.get();
      return circuit.append_rcx(std::move(rcx), as_rcx);
    }
#endif
    default:
#ifdef FACTORY_HAS_DEVICES
      if (auto device = make_device_kind(index, type)) return circuit.append(std::move(device));
#endif
      return false;
  }
}
