// Every device window of this folder registers here; a window is in the build
// as soon as its files are.

#include "register_device_forms.h"
#include "device_form_headers.h"

#if __has_include("dev_divider_form.h")
#include "dev_divider_form.h"
#define HAS_FORM_DIVIDER 1
#endif
#if __has_include("dev_generator_form.h")
#include "dev_generator_form.h"
#define HAS_FORM_GENERATOR 1
#endif
#if __has_include("dev_rs232_form.h")
#include "dev_rs232_form.h"
#define HAS_FORM_RS232 1
#endif
#if __has_include("dev_ledbar_form.h")
#include "dev_ledbar_form.h"
#define HAS_FORM_LEDBAR 1
#endif
#if __has_include("dev_keymatrix_form.h")
#include "dev_keymatrix_form.h"
#define HAS_FORM_KEYMATRIX 1
#endif
#if __has_include("dev_lcd_form.h")
#include "dev_lcd_form.h"
#define HAS_FORM_LCD 1
#endif
#if __has_include("dev_dipswitch_form.h")
#include "dev_dipswitch_form.h"
#define HAS_FORM_DIPSWITCH 1
#endif
#if __has_include("dev_dac1220_form.h")
#include "dev_dac1220_form.h"
#define HAS_FORM_DAC1220 1
#endif
#if __has_include("dev_stepper_motor_form.h")
#include "dev_stepper_motor_form.h"
#define HAS_FORM_STEPPER_MOTOR 1
#endif
#if __has_include("dev_ads1211_form.h")
#include "dev_ads1211_form.h"
#define HAS_FORM_ADS1211 1
#endif
#if __has_include("dev_data2file_form.h")
#include "dev_data2file_form.h"
#define HAS_FORM_DATA2FILE 1
#endif
#if __has_include("dev_file2data_form.h")
#include "dev_file2data_form.h"
#define HAS_FORM_FILE2DATA 1
#endif
#if __has_include("dev_photospectrometer_form.h")
#include "dev_photospectrometer_form.h"
#define HAS_FORM_PHOTOSPECTROMETER 1
#endif
#if __has_include("dev_analog_rcv_form.h")
#include "dev_analog_rcv_form.h"
#define HAS_FORM_ANALOG_RCV 1
#endif
#if __has_include("dev_analog_net_form.h")
#include "dev_analog_net_form.h"
#define HAS_FORM_ANALOG_NET 1
#endif
#if __has_include("dev_test_adapter_form.h")
#include "dev_test_adapter_form.h"
#define HAS_FORM_TEST_ADAPTER 1
#endif
#if __has_include("dev_rcx_amp1_form.h")
#include "dev_rcx_amp1_form.h"
#define HAS_FORM_RCX_AMP1 1
#endif
#if __has_include("dev_byte_ledbar_form.h")
#include "dev_byte_ledbar_form.h"
#define HAS_FORM_BYTE_LEDBAR 1
#endif
#if __has_include("dev_byte4_conversion_form.h")
#include "dev_byte4_conversion_form.h"
#define HAS_FORM_BYTE4_CONVERSION 1
#endif
#if __has_include("dev_7segment_form.h")
#include "dev_7segment_form.h"
#define HAS_FORM_7SEGMENT 1
#endif
#if __has_include("dev_i2c_mem_form.h")
#include "dev_i2c_mem_form.h"
#define HAS_FORM_I2C_MEM 1
#endif
#if __has_include("dev_push_switch_form.h")
#include "dev_push_switch_form.h"
#define HAS_FORM_PUSH_SWITCH 1
#endif
#if __has_include("dev_rs232_tolvern_form.h")
#include "dev_rs232_tolvern_form.h"
#define HAS_FORM_RS232_TOLVERN 1
#endif
#if __has_include("rcx_form.h")
#include "rcx_form.h"
#define HAS_FORM_RCX 1
#endif
#if __has_include("plugin_simple_form.h")
#include "plugin_simple_form.h"
#define HAS_FORM_PLUGIN_SIMPLE 1
#endif
#if __has_include("plugin_full_form.h")
#include "plugin_full_form.h"
#define HAS_FORM_PLUGIN_FULL 1
#endif

void register_device_forms() {
#ifdef HAS_FORM_DIVIDER
  register_divider_form();
#endif
#ifdef HAS_FORM_GENERATOR
  register_generator_form();
#endif
#ifdef HAS_FORM_RS232
  register_rs232_form();
#endif
#ifdef HAS_FORM_LEDBAR
  register_ledbar_form();
#endif
#ifdef HAS_FORM_KEYMATRIX
  register_keymatrix_form();
#endif
#ifdef HAS_FORM_LCD
  register_lcd_form();
#endif
#ifdef HAS_FORM_DIPSWITCH
  register_dipswitch_form();
#endif
#ifdef HAS_FORM_DAC1220
  register_dac1220_form();
#endif
#ifdef HAS_FORM_STEPPER_MOTOR
  register_stepper_motor_form();
#endif
#ifdef HAS_FORM_ADS1211
  register_ads1211_form();
#endif
#ifdef HAS_FORM_DATA2FILE
  register_data2file_form();
#endif
#ifdef HAS_FORM_FILE2DATA
  register_file2data_form();
#endif
#ifdef HAS_FORM_PHOTOSPECTROMETER
  register_photospectrometer_form();
#endif
#ifdef HAS_FORM_ANALOG_RCV
  register_analog_rcv_form();
#endif
#ifdef HAS_FORM_ANALOG_NET
  register_analog_net_form();
#endif
#ifdef HAS_FORM_TEST_ADAPTER
  register_test_adapter_form();
#endif
#ifdef HAS_FORM_RCX_AMP1
  register_rcx_amp1_form();
#endif
#ifdef HAS_FORM_BYTE_LEDBAR
  register_byte_ledbar_form();
#endif
#ifdef HAS_FORM_BYTE4_CONVERSION
  register_byte4_conversion_form();
#endif
#ifdef HAS_FORM_7SEGMENT
  register_7segment_form();
#endif
#ifdef HAS_FORM_I2C_MEM
  register_i2c_mem_form();
#endif
#ifdef HAS_FORM_PUSH_SWITCH
  register_push_switch_form();
#endif
#ifdef HAS_FORM_RS232_TOLVERN
  register_rs232_tolvern_form();
#endif
#ifdef HAS_FORM_RCX
  register_rcx_form();
#endif
#ifdef HAS_FORM_PLUGIN_SIMPLE
  register_plugin_simple_form();
#endif
#ifdef HAS_FORM_PLUGIN_FULL
  register_plugin_full_form();
#endif
}
