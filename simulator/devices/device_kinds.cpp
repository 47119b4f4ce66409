// The table of device kinds: every device class of a simulation file, of
// "devices.ini" and of the project manager, by type number. The factory
// (core's device_factory.h) makes devices from its rows.
#include "device_factory.h"

#include "dev_7segment.h"
#include "dev_ads1211.h"
#include "dev_analog_net.h"
#include "dev_analog_rcv.h"
#include "dev_byte4_conversion.h"
#include "dev_byte_ledbar.h"
#include "dev_dac1220.h"
#include "dev_data2file.h"
#include "dev_dipswitch.h"
#include "dev_divider.h"
#include "dev_file2data.h"
#include "dev_generator.h"
#include "dev_i2c_mem.h"
#include "dev_keymatrix.h"
#include "dev_lcd.h"
#include "dev_ledbar.h"
#include "dev_photospectrometer.h"
#include "dev_push_switch.h"
#include "dev_rcx_amp1.h"
#include "dev_rs232.h"
#include "dev_rs232_tolvern.h"
#include "dev_stepper_motor.h"
#include "dev_test_adapter.h"
#include "pic16f628.h"
#include "pic16f877.h"
#include "plugin_full.h"
#include "plugin_simple.h"
#include "rcx_device.h"

namespace {

const Tdevice_kind kinds[] = {
    {1, 1, "Tdevice_divider", "divider", &make_device<Tdevice_divider>},
    {2, 2, "tPIC_16F628", "PIC16F628", &make_pic<tPIC_16F628>},
    {3, 3, "tPIC_16F628", "PIC16F627", &make_pic<tPIC_16F628>},
    {4, 4, "Tdevice_generator", "signal generator", &make_device<Tdevice_generator>},
    {5, 5, "Tdevice_RS232", "RS232 terminal", &make_device<Tdevice_RS232>},
    {6, 6, "Tdevice_LEDbar", "LED bar", &make_device<Tdevice_LEDbar>},
    {7, 7, "Tdevice_Keymatrix", "key matrix", &make_device<Tdevice_Keymatrix>},
    {8, 8, "Tdevice_LCD", "character LCD", &make_device<Tdevice_LCD>},
    {9, 9, "Tdevice_DIPswitch", "DIP switches", &make_device<Tdevice_DIPswitch>},
    {10, 10, "Tdevice_DAC1220", "DAC1220 converter", &make_device<Tdevice_DAC1220>},
    {11, 11, "Tdevice_stepper_motor", "stepper motor", &make_device<Tdevice_stepper_motor>},
    {12, 12, "tRCX_device", "RCX brick", &make_rcx<tRCX_device>},
    {13, 14, "Tdevice_ADS1211", "ADS1211 converter", &make_device<Tdevice_ADS1211>},
    {15, 15, "Tdevice_data2file", "data recorder to file", &make_device<Tdevice_data2file>},
    {16, 16, "Tdevice_file2data", "data player from file", &make_device<Tdevice_file2data>},
    {17, 17, "Tdevice_photospectrometer", "photospectrometer", &make_device<Tdevice_photospectrometer>},
    {18, 18, "Tdevice_analog_RCV", "analog R-C-V sources", &make_device<Tdevice_analog_RCV>},
    {19, 19, "Tdevice_analog_NET", "analog net", &make_device<Tdevice_analog_NET>},
    {20, 20, "Tdevice_test_adapter", "RCX sensor test adapter", &make_device<Tdevice_test_adapter>},
    {21, 21, "Tdevice_RCX_amp1", "RCX sensor amplifier", &make_device<Tdevice_RCX_amp1>},
    {22, 22, "Tdevice_byte_LEDbar", "register LED bar", &make_device<Tdevice_byte_LEDbar>},
    {23, 23, "Tdevice_byte4_conversion", "four-byte converter", &make_device<Tdevice_byte4_conversion>},
    {24, 24, "tPIC_16F877", "PIC16F873", &make_pic<tPIC_16F877>},
    {25, 25, "tPIC_16F877", "PIC16F874", &make_pic<tPIC_16F877>},
    {26, 26, "tPIC_16F877", "PIC16F876", &make_pic<tPIC_16F877>},
    {27, 27, "tPIC_16F877", "PIC16F877", &make_pic<tPIC_16F877>},
    {28, 28, "Tdevice_7segment", "seven-segment display", &make_device<Tdevice_7segment>},
    {29, 29, "Tdevice_I2C_mem", "I2C EEPROM", &make_device<Tdevice_I2C_mem>},
    {30, 30, "Tdevice_PUSH_switch", "push buttons", &make_device<Tdevice_PUSH_switch>},
    {31, 31, "Tdevice_RS232_tolvern", "serial device of the Tolvern terminal", &make_device<Tdevice_RS232_tolvern>},
    {1001, 1999, "TTest_DLL_device", "full plug-in device", &make_plugin<TTest_DLL_device>},
    {2001, 2999, "T_DLL_device_simple", "simple plug-in device", &make_plugin<T_DLL_device_simple>},
};

}  // namespace

const std::span<const Tdevice_kind> device_kinds(kinds);
