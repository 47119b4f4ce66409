// The 87x model: sizes and pins, register map and aliasing, ports A to E,
// ADCON1, interrupts, and EEPROM and flash access.
#include "chip_fixture.h"
#include "support/test_dir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class Pic87x : public Tchip_test {};

TEST_F(Pic87x, ModelsBySizeAndPackage) {
  struct Tcase {
    int32_t type;
    const char* name;
    int32_t program, eeprom, pins;
  } const cases[] = {
      {24, "PIC16F873", 4096, 128, 24},
      {25, "PIC16F874", 4096, 128, 35},
      {26, "PIC16F876", 8192, 256, 24},
      {27, "PIC16F877", 8192, 256, 35},
  };
  for (const Tcase& c : cases) {
    make(c.type);
    EXPECT_EQ(chip->name, c.name);
    EXPECT_EQ(chip->program_size, c.program);
    EXPECT_EQ(chip->eeprom_size, c.eeprom);
    EXPECT_EQ(chip->pin_count, c.pins);
    EXPECT_EQ(chip->param_count, chip->base_param_count + 13);
    EXPECT_EQ(chip->window_height, 415);
    EXPECT_EQ(chip->window_width, 180);
    EXPECT_EQ(chip->version_text, "V0.3");
    EXPECT_EQ(chip->pins[23].name, "RC7-RX");
    EXPECT_EQ(chip->pins[2].name, "RA2-AN2-Vref-");
    EXPECT_EQ(chip->pins[2].kind, pin_analog_in);
  }
  EXPECT_EQ(chip->pins[34].name, "RE2-AN7");
}

TEST_F(Pic87x, RegisterNames) {
  EXPECT_EQ(chip->register_name(0x08, 0), "PORTD");
  EXPECT_EQ(chip->register_name(0x0E, 3), "reserved");
  EXPECT_EQ(chip->register_name(0x14, 1), "SSPSTAT");
  EXPECT_EQ(chip->register_name(0x1F, 1), "ADCON1");
  EXPECT_EQ(chip->register_name(0x20, 0), "");
  make(24);
  EXPECT_EQ(chip->register_name(0x08, 0), "");
  EXPECT_EQ(chip->register_name(0x09, 1), "");
  EXPECT_EQ(chip->register_names.count("portd"), 0u);
  EXPECT_EQ(chip->register_names.count("portc"), 1u);
}

TEST_F(Pic87x, GeneralPurposeRamAliasing) {
  // 877: four separate banks; 0x70-0x7F shared.
  poke(2, 0x20, 0x12);
  EXPECT_EQ(peek(2, 0x20), 0x12);
  EXPECT_EQ(peek(0, 0x20), 0x00);
  poke(2, 0x70, 0x34);
  EXPECT_EQ(peek(0, 0x70), 0x34);
  EXPECT_TRUE(chip->shared);
  EXPECT_EQ(peek(3, 0x70), 0x34);
  EXPECT_EQ(peek(2, 0x13), 0x00);
  EXPECT_FALSE(chip->not_available);

  make(24);  // 873: banks 2 and 3 mirror banks 0 and 1
  poke(2, 0x20, 0x56);
  EXPECT_EQ(peek(0, 0x20), 0x56);
  EXPECT_EQ(peek(2, 0x20), 0x56);
  EXPECT_TRUE(chip->shared);
  poke(2, 0x70, 0x78);
  EXPECT_EQ(peek(0, 0x70), 0x78);
  poke(3, 0x70, 0x9A);
  EXPECT_EQ(peek(1, 0x70), 0x9A);
  EXPECT_EQ(peek(0, 0x70), 0x78) << "0x070 and 0x0F0 are two bytes";
  peek(2, 0x13);
  EXPECT_TRUE(chip->not_available);
}

TEST_F(Pic87x, SpecialRegisterMirrorsAndNotAvailable) {
  poke(3, 0x01, 0x08);  // OPTION through bank 3
  EXPECT_EQ(loc(loc_OPTION), 0x08);
  EXPECT_EQ(peek(1, 0x01), 0x08);
  poke(2, 0x01, 0x33);  // TMR0 through bank 2
  EXPECT_EQ(peek(0, 0x01), 0x33);
  poke(3, 0x06, 0x0F);
  EXPECT_EQ(loc(loc_TRISB), 0x0F);
  poke(1, 0x04, 0x44);
  EXPECT_EQ(peek(3, 0x04), 0x44);
  poke(0, 0x0A, 0x03);
  poke(2, 0x02, 0x10);  // PCL
  EXPECT_EQ(chip->pc, 0x310);
  EXPECT_EQ(peek(1, 0x02), 0x10);
  poke(1, 0x03, 0x27);  // STATUS: RP0, Z, DC, C
  EXPECT_EQ(chip->current_bank, 1);
  EXPECT_TRUE(chip->Z && chip->DC && chip->C);
  EXPECT_EQ(peek(2, 0x03), 0x3F);  // TO and PD stay
  poke(0, 0x1A, 0x99);             // RCREG keeps its value
  EXPECT_EQ(loc(loc_RCREG), 0x00);
  for (auto [bank, address] : {std::pair{2, 0x05}, {3, 0x07}, {1, 0x1A}, {3, 0x0E}}) {
    peek(bank, address);
    EXPECT_TRUE(chip->not_available) << bank << "/" << address;
  }
  peek(0, 0x0C);
  EXPECT_FALSE(chip->not_available);
  make(24);
  peek(0, 0x08);
  EXPECT_TRUE(chip->not_available) << "no PORTD on the 873";
}

TEST_F(Pic87x, Pir1WriteKeepsRcifAndTxif) {
  chip->regs[loc_PIR1] = 0x20;
  poke(0, 0x0C, 0x1F);
  EXPECT_EQ(loc(loc_PIR1), 0x2F);
}

TEST_F(Pic87x, UndefinedRegisterStopsWithAWarning) {
  stop_request = false;
  chip->read_register(1, 0x80);
  EXPECT_TRUE(stop_request);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0],
            "Error in Benchora, device PIC16F877\nregister $1/$80 not definied\nContact the designer !");
}

TEST_F(Pic87x, PortsReadPinsForInputsAndLatchesForOutputs) {
  Tdriver_device d(4);
  d.pins[0].state = 0;
  d.pins[1].state = 0;
  d.pins[2].state = 0;
  d.pins[3].state = 0;
  connect(16, d, 0);  // RC0
  connect(24, d, 1);  // RD0
  connect(33, d, 2);  // RE1 stays unconnected below: use RE0
  chip->pins[33].connection = nullptr;
  connect(32, d, 3);    // RE0
  poke(1, 0x07, 0xF0);  // TRISC: RC0-RC3 outputs
  poke(0, 0x07, 0x05);
  poke(1, 0x08, 0xFF);
  poke(1, 0x09, 0x07);
  tick();
  EXPECT_EQ(peek(0, 0x07), 0xF5) << "outputs from the latch, unconnected inputs 1";
  EXPECT_EQ(peek(0, 0x08), 0xFE) << "RD0 reads its low source";
  EXPECT_EQ(peek(0, 0x09), 0x06) << "RE1 unconnected reads 1, RE0 low";
  EXPECT_EQ(chip->pins[16].state, 1);
  EXPECT_EQ(chip->pins[17].state, 0);
  EXPECT_EQ(chip->pins[20].state, state_weak_high);
  // RA5 as an output drives its latch.
  poke(1, 0x05, 0x1F);
  poke(0, 0x05, 0x20);
  tick();
  EXPECT_EQ(chip->pins[5].state, 1);
  EXPECT_EQ(peek(0, 0x05), 0x3F);
  EXPECT_EQ(chip->pins[6].state, 0) << "crystal pins are never driven";
}

// RA4/T0CKI is open-drain: at 1 the pin is released and reads the net (a
// driver pulls it low here), at 0 the chip pulls it low.
TEST_F(Pic87x, Ra4ReleasedReadsTheNet) {
  Tdriver_device net;
  net.pins[0].state = 0;
  connect(4, net);
  poke(1, 0x05, 0x2F);  // RA4 an output
  poke(0, 0x05, 0x10);
  tick();
  EXPECT_EQ(chip->pins[4].state, state_released);
  EXPECT_EQ(peek(0, 0x05) & 0x10, 0);
  EXPECT_EQ(chip->marker_colours[4], 128);
  net.pins[0].state = 1;
  tick();
  EXPECT_EQ(peek(0, 0x05) & 0x10, 0x10);
  poke(0, 0x05, 0x00);
  tick();
  EXPECT_EQ(chip->pins[4].state, 0);
  EXPECT_EQ(peek(0, 0x05) & 0x10, 0) << "the latch, whatever the net";
  EXPECT_EQ(chip->marker_colours[4], 255);
}

TEST_F(Pic87x, PortBInterruptFlags) {
  Tdriver_device d(2);
  d.pins[0].state = 0;
  d.pins[1].state = 0;
  connect(8, d, 0);     // RB0
  connect(13, d, 1);    // RB5
  poke(1, 0x01, 0xC8);  // INTEDG: rising edge
  tick();
  chip->regs[loc_INTCON] = 0;
  d.pins[0].state = 1;
  tick();
  EXPECT_EQ(loc(loc_INTCON) & 0x03, 0x02) << "INTF on the rising edge of RB0";
  chip->regs[loc_INTCON] = 0;
  d.pins[1].state = 1;
  tick();
  EXPECT_EQ(loc(loc_INTCON) & 0x03, 0x01) << "RBIF on a change of RB5";
}

TEST_F(Pic87x, TrisWritesColourTheMarkers) {
  poke(1, 0x06, 0xF0);
  for (int p = 8; p < 12; ++p) EXPECT_EQ(chip->marker_colours[size_t(p)], 255);
  for (int p = 12; p < 16; ++p) EXPECT_EQ(chip->marker_colours[size_t(p)], 128);
  poke(0, 0x18, 0x80);  // SPEN: RC6 counts as an output
  poke(1, 0x07, 0xFF);
  EXPECT_EQ(chip->marker_colours[22], 255);
  EXPECT_EQ(chip->marker_colours[23], 128);
  poke(1, 0x09, 0x00);
  EXPECT_EQ(chip->marker_colours[34], 255);
  make(24);
  poke(1, 0x08, 0x00);  // no port D: nothing to colour
  poke(1, 0x09, 0x00);
  EXPECT_EQ(chip->marker_colours.size(), 24u);
}

TEST_F(Pic87x, Adcon1PinConfiguration) {
  struct Tcase {
    uint8_t adcon1;
    bool digital[8];  // RA0, RA1, RA2, RA3, RA5, RE0, RE1, RE2
  } const cases[] = {
      {0x00, {false, false, false, false, false, false, false, false}},
      {0x06, {true, true, true, true, true, true, true, true}},
      {0x8E, {false, true, true, true, true, true, true, true}},
      {0x04, {false, false, true, false, true, true, true, true}},
      {0x02, {false, false, false, false, false, true, true, true}},
      {0x08, {false, false, false, false, false, false, false, false}},
      {0x0D, {false, false, false, false, true, true, true, true}},
      {0x0F, {false, true, false, false, true, true, true, true}},
  };
  const int pins[8] = {0, 1, 2, 3, 5, 32, 33, 34};
  for (const Tcase& c : cases) {
    // Written twice: the configuration depends on PCFG alone.
    for (int repeat = 0; repeat < 2; ++repeat) {
      poke(1, 0x1F, c.adcon1);
      for (int i = 0; i < 8; ++i) {
        const tio_pin& pin = chip->pins[size_t(pins[i])];
        EXPECT_EQ(pin.kind, c.digital[i] ? pin_tristate : pin_analog_in) << int(c.adcon1) << " pin " << pins[i];
        EXPECT_EQ(chip->marker_colours[size_t(pins[i])], c.digital[i] ? 128 : 0x800000);
      }
    }
  }
  EXPECT_EQ(chip->pins[4].kind, pin_tristate) << "RA4 is always digital";
  make(24);  // no port E
  poke(1, 0x1F, 0x06);
  EXPECT_EQ(chip->pins[0].kind, pin_tristate);
  EXPECT_EQ(chip->pins[5].kind, pin_tristate);
}

TEST_F(Pic87x, Adcon1NeverDrivesAnAnalogLevel) {
  poke(1, 0x1F, 0xC0);
  poke(1, 0x05, 0x00);
  poke(0, 0x05, 0x00);
  tick();
  EXPECT_EQ(chip->pins[2].state, 0);
}

TEST_F(Pic87x, PeripheralInterruptsOfPir2) {
  chip->regs[loc_INTCON] = 0xC0;
  chip->regs[loc_PIE2] = 0x10;
  chip->regs[loc_PIR2] = 0x10;
  EXPECT_TRUE(chip->check_interrupt());
  make(27);
  chip->regs[loc_INTCON] = 0xC0;
  chip->regs[loc_PIE2] = 0x04;
  chip->regs[loc_PIR2] = 0x04;  // not among the modelled sources
  chip->regs[loc_PR2] = 0x10;
  EXPECT_FALSE(chip->check_interrupt());
  chip->regs[loc_INTCON] = 0x80;
  chip->regs[loc_PIE2] = chip->regs[loc_PIR2] = 0x10;
  EXPECT_FALSE(chip->check_interrupt()) << "PEIE clear";
  chip->regs[loc_INTCON] = 0xA4;  // T0IE, T0IF
  EXPECT_TRUE(chip->check_interrupt());
}

class Pic87x_memories : public Tchip_test {
protected:
  void unlock_and_write(uint8_t eecon1) {
    poke(3, 0x0C, uint8_t(eecon1 | 0x04));
    poke(3, 0x0D, 0x55);
    poke(3, 0x0D, 0xAA);
    poke(3, 0x0C, uint8_t(eecon1 | 0x06));
  }
  // Cycles of a write: 4 ms of the chip's clock.
  int write_cycles() const { return 4 * int(chip->cycles_per_ms); }
  // Runs a GOTO loop for that many cycles (one a tick).
  void run_write_out(int cycles) {
    program({op::goto_(0)});
    ticks(cycles);
  }
};

TEST_F(Pic87x_memories, EepromWriteAndRead) {
  poke(2, 0x0D, 0x05);
  poke(2, 0x0C, 0x42);
  unlock_and_write(0x00);
  EXPECT_EQ(chip->memory_write.unlock_state, 4);
  EXPECT_FALSE(chip->flash_stall);
  run_write_out(write_cycles() - 1);
  EXPECT_EQ(chip->memory_write.unlock_state, 4) << "4 ms are not over yet";
  run_write_out(1);
  EXPECT_EQ(chip->eeprom[5], 0x42);
  EXPECT_FALSE(loc(0x18C) & 0x02) << "WR cleared";
  EXPECT_TRUE(loc(loc_PIR2) & 0x10) << "EEIF";
  EXPECT_TRUE(chip->program_changed);
  poke(2, 0x0C, 0x00);
  poke(3, 0x0C, 0x01);
  EXPECT_EQ(loc(0x10C), 0x42);
  EXPECT_EQ(loc(0x18C) & 0x03, 0);
  poke(2, 0x0D, 0xC8);  // 200: inside the 877's 256 bytes
  poke(3, 0x0C, 0x01);
  EXPECT_EQ(loc(0x10C), 0xFF);
}

// The full sequence with WREN clear writes nothing and leaves WR clear; it
// ends the unlock, so that the next sequence, with WREN, writes its byte.
TEST_F(Pic87x_memories, RefusedWriteLeavesTheNextSequenceToWrite) {
  poke(2, 0x0D, 0x05);
  poke(2, 0x0C, 0x42);
  poke(3, 0x0D, 0x55);
  poke(3, 0x0D, 0xAA);
  poke(3, 0x0C, 0x02);  // WR without WREN
  EXPECT_EQ(loc(0x18C) & 0x06, 0) << "WR not set";
  EXPECT_EQ(chip->memory_write.unlock_state, 0);
  run_write_out(write_cycles());
  EXPECT_EQ(chip->eeprom[5], 0xFF);
  EXPECT_FALSE(loc(loc_PIR2) & 0x10);
  unlock_and_write(0x00);
  run_write_out(write_cycles());
  EXPECT_EQ(chip->eeprom[5], 0x42);
  EXPECT_TRUE(loc(loc_PIR2) & 0x10);
}

TEST_F(Pic87x_memories, EepromAddressPastTheEndOfA128ByteChip) {
  make(24);
  poke(2, 0x0D, 0xC8);
  poke(2, 0x0C, 0x42);
  unlock_and_write(0x00);
  run_write_out(write_cycles());
  EXPECT_TRUE(loc(loc_PIR2) & 0x10);
  EXPECT_EQ(chip->eeprom.size(), 128u);
  poke(3, 0x0C, 0x01);
  EXPECT_EQ(loc(0x10C), 0xFF);
}

TEST_F(Pic87x_memories, FlashWriteStallsAtTheNextTwoCycleInstruction) {
  program({op::nop(), op::nop(), op::goto_(2)});
  poke(2, 0x0F, 0x01);  // EEADRH
  poke(2, 0x0D, 0x23);  // EEADR
  poke(2, 0x0E, 0x12);  // EEDATH
  poke(2, 0x0C, 0x34);  // EEDATA
  unlock_and_write(0x80);
  EXPECT_TRUE(chip->flash_stall);
  ticks(100);
  EXPECT_EQ(chip->current_address, 2) << "held at the GOTO";
  EXPECT_EQ(chip->program[0x123], 0x3FFF);
  ticks(write_cycles() - 101);
  EXPECT_TRUE(chip->flash_stall);
  EXPECT_EQ(chip->current_address, 2);
  tick();
  EXPECT_FALSE(chip->flash_stall);
  EXPECT_EQ(chip->program[0x123], 0x1234);
  EXPECT_EQ(chip->decoded[0x123].cls, 0x1234 >> 7);
  EXPECT_TRUE(loc(loc_PIR2) & 0x10);
  // Read it back: EEDATH:EEDATA.
  poke(2, 0x0C, 0);
  poke(2, 0x0E, 0);
  poke(3, 0x0C, 0x81);
  EXPECT_EQ(loc(0x10C), 0x34);
  EXPECT_EQ(loc(0x10E), 0x12);
}

TEST_F(Pic87x_memories, FlashAddressesPastTheProgramSize) {
  make(24);  // 4096 words
  poke(2, 0x0F, 0x18);
  poke(2, 0x0D, 0x00);
  poke(3, 0x0C, 0x81);
  EXPECT_EQ(loc(0x10C), 0xFF);
  EXPECT_EQ(loc(0x10E), 0x3F);
  poke(2, 0x0C, 0x00);
  poke(2, 0x0E, 0x00);
  unlock_and_write(0x80);
  run_write_out(write_cycles());
  EXPECT_FALSE(chip->flash_stall);
  EXPECT_EQ(chip->program[0x1800], 0x3FFF);
}

TEST_F(Pic87x_memories, StallEndsEvenWhenEepgdChangesDuringTheWrite) {
  program({op::nop(), op::goto_(1)});
  poke(2, 0x0D, 0x10);
  poke(2, 0x0C, 0x00);
  poke(2, 0x0E, 0x00);
  unlock_and_write(0x80);
  poke(3, 0x0C, 0x06);  // EEPGD cleared, WR still set
  ticks(write_cycles());
  EXPECT_FALSE(chip->flash_stall);
  EXPECT_EQ(chip->program[0x10], 0x0000) << "the flash word was written";
}

// EEPROM data in a hex file past the chip's EEPROM is dropped.
std::string hex_record(uint32_t address, const std::vector<uint8_t>& data) {
  static const char digits[] = "0123456789ABCDEF";
  auto byte = [&](uint32_t v) { return std::string{digits[(v >> 4) & 15], digits[v & 15]}; };
  uint32_t sum = uint32_t(data.size()) + (address >> 8) + (address & 0xFF);
  std::string s = ":" + byte(uint32_t(data.size())) + byte(address >> 8) + byte(address & 0xFF) + "00";
  for (uint8_t b : data) {
    s += byte(b);
    sum += b;
  }
  return s + byte((0x100 - (sum & 0xFF)) & 0xFF) + "\n";
}

TEST_F(Pic87x_memories, HexEepromDataPastTheEndIsDropped) {
  const std::filesystem::path dir = test_support::unique_test_dir("pic_models");
  const std::filesystem::path file = dir / "eeprom.hex";
  {
    std::ofstream out(file);
    // EEPROM bytes 126 to 129.
    out << hex_record(0x4200 + 2 * 126, {0x11, 0, 0x22, 0, 0x33, 0, 0x44, 0}) << ":00000001FF\n";
  }
  for (int32_t type : {24, 27}) {
    make(type);
    chip->hex_file = file.string();
    chip->reset();
    EXPECT_EQ(chip->load_error, "");
    EXPECT_EQ(chip->eeprom[126], 0x11);
    EXPECT_EQ(chip->eeprom[127], 0x22);
    ASSERT_EQ(chip->eeprom.size(), size_t(chip->eeprom_size));
    if (type == 27) {
      EXPECT_EQ(chip->eeprom[128], 0x33);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
