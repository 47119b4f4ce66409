#include "device_makers.h"
#include "device_headers.h"

// Each kind: its header, its class, its constructor (index, type number).
#if __has_include("dev_divider.h")
#include "dev_divider.h"
#endif
#if __has_include("dev_generator.h")
#include "dev_generator.h"
#endif
#if __has_include("dev_rs232.h")
#include "dev_rs232.h"
#endif
#if __has_include("dev_ledbar.h")
#include "dev_ledbar.h"
#endif
#if __has_include("dev_keymatrix.h")
#include "dev_keymatrix.h"
#endif
#if __has_include("dev_lcd.h")
#include "dev_lcd.h"
#endif
#if __has_include("dev_dipswitch.h")
#include "dev_dipswitch.h"
#endif
#if __has_include("dev_dac1220.h")
#include "dev_dac1220.h"
#endif
#if __has_include("dev_stepper_motor.h")
#include "dev_stepper_motor.h"
#endif
#if __has_include("dev_ads1211.h")
#include "dev_ads1211.h"
#endif
#if __has_include("dev_data2file.h")
#include "dev_data2file.h"
#endif
#if __has_include("dev_file2data.h")
#include "dev_file2data.h"
#endif
#if __has_include("dev_photospectrometer.h")
#include "dev_photospectrometer.h"
#endif
#if __has_include("dev_analog_rcv.h")
#include "dev_analog_rcv.h"
#endif
#if __has_include("dev_analog_net.h")
#include "dev_analog_net.h"
#endif
#if __has_include("dev_test_adapter.h")
#include "dev_test_adapter.h"
#endif
#if __has_include("dev_rcx_amp1.h")
#include "dev_rcx_amp1.h"
#endif
#if __has_include("dev_byte_ledbar.h")
#include "dev_byte_ledbar.h"
#endif
#if __has_include("dev_byte4_conversion.h")
#include "dev_byte4_conversion.h"
#endif
#if __has_include("dev_7segment.h")
#include "dev_7segment.h"
#endif
#if __has_include("dev_i2c_mem.h")
#include "dev_i2c_mem.h"
#endif
#if __has_include("dev_push_switch.h")
#include "dev_push_switch.h"
#endif
#if __has_include("dev_rs232_tolvern.h")
#include "dev_rs232_tolvern.h"
#endif

namespace {
template <class T>
std::unique_ptr<Tdevice> make(int32_t index, int32_t type) {
  return std::make_unique<T>(index, type);
}

using Tmaker = std::unique_ptr<Tdevice> (*)(int32_t, int32_t);
struct Tkind {
  int32_t first, last;
  Tmaker maker;
};

const Tkind kinds[] = {
#if __has_include("dev_divider.h")
    {1, 1, &make<Tdevice_divider>},
#endif
#if __has_include("dev_generator.h")
    {4, 4, &make<Tdevice_generator>},
#endif
#if __has_include("dev_rs232.h")
    {5, 5, &make<Tdevice_RS232>},
#endif
#if __has_include("dev_ledbar.h")
    {6, 6, &make<Tdevice_LEDbar>},
#endif
#if __has_include("dev_keymatrix.h")
    {7, 7, &make<Tdevice_Keymatrix>},
#endif
#if __has_include("dev_lcd.h")
    {8, 8, &make<Tdevice_LCD>},
#endif
#if __has_include("dev_dipswitch.h")
    {9, 9, &make<Tdevice_DIPswitch>},
#endif
#if __has_include("dev_dac1220.h")
    {10, 10, &make<Tdevice_DAC1220>},
#endif
#if __has_include("dev_stepper_motor.h")
    {11, 11, &make<Tdevice_stepper_motor>},
#endif
#if __has_include("dev_ads1211.h")
    {13, 14, &make<Tdevice_ADS1211>},
#endif
#if __has_include("dev_data2file.h")
    {15, 15, &make<Tdevice_data2file>},
#endif
#if __has_include("dev_file2data.h")
    {16, 16, &make<Tdevice_file2data>},
#endif
#if __has_include("dev_photospectrometer.h")
    {17, 17, &make<Tdevice_photospectrometer>},
#endif
#if __has_include("dev_analog_rcv.h")
    {18, 18, &make<Tdevice_analog_RCV>},
#endif
#if __has_include("dev_analog_net.h")
    {19, 19, &make<Tdevice_analog_NET>},
#endif
#if __has_include("dev_test_adapter.h")
    {20, 20, &make<Tdevice_test_adapter>},
#endif
#if __has_include("dev_rcx_amp1.h")
    {21, 21, &make<Tdevice_RCX_amp1>},
#endif
#if __has_include("dev_byte_ledbar.h")
    {22, 22, &make<Tdevice_byte_LEDbar>},
#endif
#if __has_include("dev_byte4_conversion.h")
    {23, 23, &make<Tdevice_byte4_conversion>},
#endif
#if __has_include("dev_7segment.h")
    {28, 28, &make<Tdevice_7segment>},
#endif
#if __has_include("dev_i2c_mem.h")
    {29, 29, &make<Tdevice_I2C_mem>},
#endif
#if __has_include("dev_push_switch.h")
    {30, 30, &make<Tdevice_PUSH_switch>},
#endif
#if __has_include("dev_rs232_tolvern.h")
    {31, 31, &make<Tdevice_RS232_tolvern>},
#endif
    {0, -1, nullptr},  // keeps the table non-empty
};

const Tkind* kind_of(int32_t type) {
  for (const Tkind& k : kinds)
    if (k.maker && type >= k.first && type <= k.last) return &k;
  return nullptr;
}
}  // namespace

bool device_kind_available(int32_t type) { return kind_of(type) != nullptr; }

std::unique_ptr<Tdevice> make_device_kind(int32_t index, int32_t type) {
  const Tkind* k = kind_of(type);
  return k ? k->maker(index, type) : nullptr;
}
