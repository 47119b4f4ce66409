#pragma once
// The PIC16F628 (device type 2) and PIC16F627 (type 3): register map and
// aliasing, ports A and B, the data EEPROM access and the interrupt test.

#include "pic14_coreform.h"

class tPIC_16F628 : public tPIC_14_coreform {
public:
  tPIC_16F628(int32_t index, int32_t type_number);

  bool execute2() override;
  uint8_t read_register(int32_t bank, int32_t address) override;
  void write_register(int32_t bank, int32_t address, uint8_t value) override;
  void sample_inputs() override;
  std::string register_name(int32_t address, int32_t bank) override;
  bool check_interrupt() override;
  void complete_write() override;

private:
  void tris_markers(int32_t first_pin, uint8_t tris);
};
