// The 16F627/628 model: register map and aliasing, ports, pins, interrupt
// sources and the undefined-register message.
#include "pic_bench.h"

#include <gtest/gtest.h>

namespace {

// A source pin the test drives.
class Tsource : public Tdevice {
public:
  Tsource() : Tdevice(9, 99, 1) { pins[0].kind = pin_digital_out; }
};

void connect(Tpic_bench& b, int32_t pin, Tsource& s) {
  b.chip.pins[size_t(pin)].connection = &s.pins[0];
  b.chip.rebuild_connected_masks();
}

TEST(Pic16f628, ModelsAndPins) {
  Tpic_bench b628(2), b627(3);
  EXPECT_EQ(b628.chip.name, "PIC16F628");
  EXPECT_EQ(b628.chip.program_size, 2048);
  EXPECT_EQ(b627.chip.name, "PIC16F627");
  EXPECT_EQ(b627.chip.program_size, 1024);
  EXPECT_EQ(b627.chip.eeprom_size, 128);
  EXPECT_EQ(b628.chip.pin_count, 16);
  EXPECT_EQ(b628.chip.param_count, 15);
  EXPECT_EQ(b628.chip.pins[2].name, "RA2-Vref");
  EXPECT_EQ(b628.chip.pins[2].kind, pin_analog_in);
  EXPECT_EQ(b628.chip.pins[9].name, "RB1-Rx");
  EXPECT_EQ(b628.chip.pins[15].kind, pin_tristate);
  EXPECT_EQ(b628.chip.version_text, "V0.3");
}

TEST(Pic16f628, RegisterNames) {
  Tpic_bench b;
  struct Tcase {
    int32_t address, bank;
    const char* name;
  };
  const Tcase cases[] = {{0x00, 2, "indir_adr"}, {0x01, 3, "OPTION"}, {0x05, 2, ""},      {0x06, 2, "PORTB"},
                         {0x0C, 1, "PIE1"},      {0x1A, 1, "EEDATA"}, {0x1F, 1, "VRCON"}, {0x13, 0, ""},
                         {0x20, 0, ""},          {0x1B, 0, ""}};
  for (const Tcase& t : cases) EXPECT_EQ(b.chip.register_name(t.address, t.bank), t.name) << t.address;
  std::string s;
  b.chip.signal_name(signal_pc, 0, s);
  EXPECT_EQ(s, "PC");
  b.chip.signal_name(1, 0x1C, s);
  EXPECT_EQ(s, "EECON1");
}

TEST(Pic16f628, NotAvailableAndSharedLocations) {
  Tpic_bench b;
  struct Tcase {
    int32_t bank, address;
    bool na, shared;
  };
  const Tcase cases[] = {{0, 0x13, true, false},  {3, 0x14, true, false}, {2, 0x05, true, false},
                         {0, 0x0C, false, false}, {2, 0x0C, true, false}, {3, 0x20, true, false},
                         {2, 0x4F, false, false}, {2, 0x50, true, false}, {1, 0x6F, false, false},
                         {3, 0x75, false, true},  {0, 0x1B, true, false}, {1, 0x1B, false, false}};
  for (const Tcase& t : cases) {
    b.chip.read_register(t.bank, t.address);
    EXPECT_EQ(b.chip.not_available, t.na) << t.bank << "/" << std::hex << t.address;
    EXPECT_EQ(b.chip.shared, t.shared) << t.bank << "/" << std::hex << t.address;
  }
}

TEST(Pic16f628, RegisterAndEepromListLines) {
  Tpic_bench b;
  b.chip.regs[loc_TRISA] = 0x1F;
  // PORTA reads its pins: inputs, unconnected, read high.
  EXPECT_EQ(b.chip.register_list_line(0x05), "05:\tFF\t1F\t\t");
  EXPECT_EQ(b.chip.register_list_line(0x13), "13:\t\t\t\t");
  b.chip.eeprom[9] = 0xA5;
  EXPECT_EQ(b.chip.eeprom_list_line(1), "00:\tFF\tA5\tFF\tFF\tFF\tFF\tFF\tFF");
  EXPECT_EQ(b.chip.eeprom_list_line(15).substr(0, 4), "07:\t");
}

TEST(Pic16f628, AliasesBetweenBanks) {
  Tpic_bench b;
  b.chip.write_register(3, 0x72, 0x5C);
  EXPECT_EQ(b.chip.regs[0x072], 0x5C);
  EXPECT_EQ(b.chip.read_register(1, 0x72), 0x5C);
  b.chip.write_register(2, 0x01, 0x33);  // TMR0 mirror
  EXPECT_EQ(b.chip.read_register(0, 0x01), 0x33);
  b.chip.write_register(3, 0x06, 0x0F);  // TRISB mirror
  EXPECT_EQ(b.chip.regs[loc_TRISB], 0x0F);
  EXPECT_EQ(b.chip.read_register(3, 0x06), 0x0F);
  b.chip.write_register(1, 0x0A, 0x07);  // PCLATH in every bank
  EXPECT_EQ(b.chip.read_register(2, 0x0A), 0x07);
  b.chip.write_register(2, 0x20, 0x44);  // bank 2 RAM is its own
  EXPECT_EQ(b.chip.regs[0x120], 0x44);
  EXPECT_EQ(b.chip.regs[0x020], 0x00);
}

TEST(Pic16f628, IndirectAccessUsesFsrAndIrp) {
  Tpic_bench b;
  b.chip.write_register(0, 4, 0xA0);  // FSR: bank 1, 0x20
  b.chip.write_register(0, 0, 0x66);
  EXPECT_EQ(b.chip.regs[0x0A0], 0x66);
  b.chip.write_register(0, 3, 0x80 | 0x18);  // IRP
  b.chip.write_register(0, 0, 0x77);         // 0x1A0: the 628 has no RAM there
  EXPECT_EQ(b.chip.read_register(0, 0), 0x00);
  b.chip.write_register(0, 4, 0x20);  // 0x120: bank 2 RAM
  b.chip.write_register(0, 0, 0x78);
  EXPECT_EQ(b.chip.regs[0x120], 0x78);
  EXPECT_EQ(b.chip.read_register(0, 0), 0x78);
}

TEST(Pic16f628, StatusWriteSplitsFlagsAndSelectsBank) {
  Tpic_bench b;
  b.chip.write_register(0, 3, 0x67);
  EXPECT_TRUE(b.chip.C && b.chip.DC && b.chip.Z);
  EXPECT_EQ(b.chip.current_bank, 3);
  EXPECT_EQ(b.chip.read_register(2, 3), 0x7F);  // TO and PD stay as the power-on left them
}

TEST(Pic16f628, PclWriteJumpsWithPclath) {
  Tpic_bench b;
  b.chip.write_register(0, 0x0A, 0x03);
  b.chip.write_register(0, 0x02, 0x45);
  EXPECT_EQ(b.chip.pc, 0x345);
  EXPECT_EQ(b.chip.read_register(0, 2), 0x45);
}

TEST(Pic16f628, PortReadMixesLatchAndPins) {
  Tpic_bench b;
  b.chip.regs[loc_TRISB] = 0xF7;  // RB3 output
  b.chip.regs[loc_PORTB] = 0x08;
  Tsource low;
  low.pins[0].state = 0;
  connect(b, 8 + 5, low);  // RB5 input held low
  b.chip.sample_inputs();
  EXPECT_EQ(b.chip.read_register(0, 6), 0xDF);  // RB3 from the latch, RB4 unconnected high
  EXPECT_EQ(b.chip.read_register(0, 6) & 0x18, 0x18);
}

TEST(Pic16f628, PortBChangeAndEdgeInterruptFlags) {
  Tpic_bench b;
  Tsource s;
  connect(b, 8 + 0, s);
  connect(b, 8 + 5, s);
  connect(b, 8 + 1, s);
  s.pins[0].state = 1;
  b.chip.sample_inputs();
  b.chip.regs[loc_INTCON] = 0;
  // Falling RB0 with INTEDG set: no INTF. RBIF from RB5.
  s.pins[0].state = 0;
  b.chip.sample_inputs();
  EXPECT_EQ(b.chip.regs[loc_INTCON] & 0x03, 0x01);
  b.chip.regs[loc_INTCON] = 0;
  s.pins[0].state = 1;
  b.chip.sample_inputs();
  EXPECT_EQ(b.chip.regs[loc_INTCON] & 0x03, 0x03);
  // Only RB1 changes: no RBIF.
  b.chip.pins[8 + 5].connection = nullptr;
  b.chip.pins[8].connection = nullptr;
  b.chip.rebuild_connected_masks();
  b.chip.sample_inputs();
  b.chip.regs[loc_INTCON] = 0;
  s.pins[0].state = 0;
  b.chip.sample_inputs();
  EXPECT_EQ(b.chip.regs[loc_INTCON] & 0x03, 0);
  EXPECT_EQ(b.chip.read_register(0, 6) & 0x02, 0);
}

TEST(Pic16f628, OutputsFollowTrisAndLatch) {
  Tpic_bench b;
  b.load({op::nop, op::nop});
  b.chip.regs[loc_TRISA] = 0x00;
  b.chip.regs[loc_PORTA] = 0x21;
  b.chip.regs[loc_TRISB] = 0xF0;
  b.chip.regs[loc_PORTB] = 0x05;
  b.cycle();
  EXPECT_EQ(b.chip.pins[0].state, 1);
  EXPECT_EQ(b.chip.pins[1].state, 0);
  EXPECT_EQ(b.chip.pins[5].state, state_weak_high);  // RA5 is never driven
  EXPECT_EQ(b.chip.pins[8].state, 1);
  EXPECT_EQ(b.chip.pins[9].state, 0);
  EXPECT_EQ(b.chip.pins[12].state, state_weak_high);
  b.chip.regs[loc_PORTB] = 0x00;
  b.cycle();
  EXPECT_EQ(b.chip.pins[8].state, 0);
}

TEST(Pic16f628, VoltageReferenceDrivesRa2) {
  for (auto [vrcon, level] : {std::pair{0xEF, 640}, std::pair{0xCF, 736}}) {
    Tpic_bench b;
    b.load({op::nop});
    b.chip.write_register(1, 0x1F, uint8_t(vrcon));
    b.cycle();
    EXPECT_EQ(b.chip.pins[2].state, level);
    EXPECT_EQ(b.chip.pins[2].kind, pin_analog_out);
    EXPECT_EQ(b.chip.marker_colours[2], 0xFF0000);
  }
}

TEST(Pic16f628, TrisMarkerColours) {
  Tpic_bench b;
  b.chip.write_register(1, 6, 0xF0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b.chip.marker_colours[size_t(8 + i)], i < 4 ? 255 : 128) << i;
  b.chip.write_register(1, 5, 0x00);
  EXPECT_EQ(b.chip.marker_colours[5], 128);
  EXPECT_EQ(b.chip.marker_colours[4], 255);
}

// RA4's driver is open-drain: an output at 1 lets go of the pin, which then
// reads the net and shows the net's colour (maroon) on its marker; at 0 it
// pulls the pin low and shows red.
TEST(Pic16f628, Ra4IsAnOpenDrainOutput) {
  const struct {
    const char* what;
    uint8_t trisa, porta;
    int net;  // the level another driver puts on the net, -1 for none
    int32_t state;
    uint8_t reads;
    int32_t marker;
  } cases[] = {
      {"released, nothing else on the net", 0x00, 0x10, -1, state_released, 0x10, 128},
      {"released, pulled low", 0x00, 0x10, 0, state_released, 0x00, 128},
      {"released, driven high", 0x00, 0x10, 1, state_released, 0x10, 128},
      {"pulling low against a high", 0x00, 0x00, 1, 0, 0x00, 255},
      {"an input, pulled low", 0x10, 0x10, 0, state_weak_high, 0x00, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tpic_bench b;
    b.load({op::nop, op::nop, op::nop});
    Tsource net;
    if (c.net >= 0) {
      net.pins[0].state = c.net;
      connect(b, 4, net);
    }
    b.chip.write_register(0, 5, c.porta);
    b.chip.write_register(1, 5, c.trisa);
    b.cycle(2);
    EXPECT_EQ(b.chip.pins[4].state, c.state);
    EXPECT_EQ(b.chip.read_register(0, 5) & 0x10, c.reads);
    EXPECT_EQ(b.chip.marker_colours[4], c.marker);
  }
  // The marker follows the latch as the program drives the pin.
  Tpic_bench b;
  b.load({op::bcf(0x05, 4), op::bsf(0x05, 4), op::nop});
  b.chip.write_register(0, 5, 0x10);
  b.chip.write_register(1, 5, 0x00);
  EXPECT_EQ(b.chip.marker_colours[4], 128);
  b.cycle();
  EXPECT_EQ(b.chip.pins[4].state, 0);
  EXPECT_EQ(b.chip.marker_colours[4], 255);
  b.cycle();
  EXPECT_EQ(b.chip.pins[4].state, state_released);
  EXPECT_EQ(b.chip.marker_colours[4], 128);
}

TEST(Pic16f628, Pir1KeepsItsSerialFlagsAndRcregIsReadOnly) {
  Tpic_bench b;
  b.chip.regs[loc_PIR1] = 0x30;
  b.chip.write_register(0, 0x0C, 0x01);
  EXPECT_EQ(b.chip.regs[loc_PIR1], 0x31);
  b.chip.regs[loc_RCREG] = 0x41;
  b.chip.write_register(0, 0x1A, 0x99);
  EXPECT_EQ(b.chip.regs[loc_RCREG], 0x41);
}

TEST(Pic16f628, DisplayReadsDoNotPopTheReceiveFifo) {
  Tpic_bench b;
  b.chip.usart.rx_fifo_put(0x31);
  b.chip.usart.rx_fifo_put(0x32);
  EXPECT_EQ(b.chip.peek_register(0, 0x1A), 0x31);
  EXPECT_EQ(b.chip.signal_value(0, 0x1A), 0x31);
  EXPECT_EQ(b.chip.usart.rx_fifo_count, 2);
  EXPECT_EQ(b.chip.read_register(0, 0x1A), 0x31);
  EXPECT_EQ(b.chip.read_register(0, 0x1A), 0x32);
  EXPECT_EQ(b.chip.usart.rx_fifo_count, 0);
  EXPECT_FALSE(b.chip.regs[loc_PIR1] & 0x20);
  // A MOVF RCREG,F pops once; Z comes from the byte it read, not from the
  // next byte that RCREG then holds.
  b.chip.usart.rx_fifo_put(0x00);
  b.chip.usart.rx_fifo_put(0x35);
  b.load({op::movf(0x1A, 1)});
  b.cycle();
  EXPECT_TRUE(b.chip.Z);
  EXPECT_EQ(b.chip.usart.rx_fifo_count, 1);
  EXPECT_EQ(b.chip.regs[loc_RCREG], 0x35);
}

TEST(Pic16f628, UndefinedRegisterMessageStopsTheRun) {
  Tpic_bench b;
  b.chip.regs[0x92] = 0x2B;
  EXPECT_EQ(b.chip.read_register(0, 0x92), 0x2B);
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0],
            "Error in Benchora, device PIC16F628\nregister $0/$92 not definied\nContact the designer !");
  EXPECT_TRUE(stop_request);
  stop_request = false;
  b.chip.write_register(1, 0xFF, 1);
  EXPECT_EQ(b.host.messages.size(), 2u);
  EXPECT_TRUE(stop_request);
}

TEST(Pic16f628, SignalOfAnUndefinedRegisterWarnsAndStops) {
  // A scope signal read from a file can name any register number.
  Tpic_bench b;
  b.chip.regs[0x112] = 0x4D;  // bank 1 x 128 + 0x92
  EXPECT_EQ(b.chip.signal_value(1, 0x92), 0x4D);
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0],
            "Error in Benchora, device PIC16F628\nregister $1/$92 not definied\nContact the designer !");
  EXPECT_TRUE(stop_request);
  stop_request = false;
  b.chip.signal_value(1, 0x1234);
  ASSERT_EQ(b.host.messages.size(), 2u);
  EXPECT_NE(b.host.messages[1].find("register $1/$1234 not definied"), std::string::npos);
  EXPECT_TRUE(stop_request);
}

TEST(Pic16f628, Timer0CountsThroughThePrescaler) {
  Tpic_bench b;
  b.load({op::go_to(0)});
  b.chip.write_register(1, 1, 0x00);  // T0CS internal, PSA to TMR0, 1:2
  b.chip.write_register(0, 1, 0xFE);  // held for two cycles, then every second one counts
  b.cycle(6);
  EXPECT_EQ(b.chip.read_register(0, 1), 0xFF);
  EXPECT_FALSE(b.chip.regs[loc_INTCON] & 0x04);
  b.cycle();
  EXPECT_EQ(b.chip.read_register(0, 1), 0x00);
  EXPECT_TRUE(b.chip.regs[loc_INTCON] & 0x04);
}

}  // namespace
