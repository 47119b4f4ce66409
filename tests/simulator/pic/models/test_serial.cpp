// The USART (asynchronous and synchronous) and the SPI master on the 877's
// pins, against a driver device on the other end.
#include "chip_fixture.h"

#include <vector>

namespace {

constexpr int pin_sck = 19, pin_sdi = 20, pin_sdo = 21, pin_tx = 22, pin_rx = 23;

class Serial : public Tchip_test {
protected:
  // Runs n ticks and records a pin's state after each.
  std::vector<int32_t> record(int pin, int n) {
    std::vector<int32_t> states;
    for (int i = 0; i < n; ++i) {
      tick();
      states.push_back(chip->pins[size_t(pin)].state);
    }
    return states;
  }

  // Drives one asynchronous frame, least significant bit first, on the
  // driver's pin; a 0 bit is `low`, a 1 bit `high`.
  void send_frame(Tdriver_device& d, uint8_t byte, int period, bool stop = true, int32_t low = 0, int32_t high = 1) {
    const int bits = 10;
    for (int b = 0; b < bits; ++b) {
      bool level = b == 0 ? false : b == 9 ? stop : ((byte >> (b - 1)) & 1);
      d.pins[0].state = level ? high : low;
      ticks(period);
    }
    d.pins[0].state = high;
  }

  void async_receiver(Tdriver_device& d) {
    connect(pin_rx, d);
    poke(1, 0x19, 25);    // SPBRG
    poke(1, 0x18, 0x04);  // BRGH: 104 cycles a bit
    poke(0, 0x18, 0x90);  // SPEN, CREN
  }
};

TEST_F(Serial, BitPeriodFromSpbrgBrghAndSync) {
  struct Tcase {
    uint8_t txsta, spbrg;
    int32_t period;
  } const cases[] = {{0x04, 25, 104}, {0x00, 25, 416}, {0x10, 25, 26}, {0x14, 0, 1}, {0x00, 255, 4096}};
  for (const Tcase& c : cases) {
    poke(1, 0x19, c.spbrg);
    poke(1, 0x18, c.txsta);
    EXPECT_EQ(chip->usart.bit_period, c.period) << int(c.txsta) << " " << int(c.spbrg);
  }
}

TEST_F(Serial, AsyncTransmitPutsAFrameOnTheTxPin) {
  poke(1, 0x19, 25);    // SPBRG in cycle 0: shift clocks at 104, 208, ...
  poke(1, 0x18, 0x24);  // TXEN, BRGH
  EXPECT_TRUE(loc(loc_PIR1) & 0x10) << "TXEN sets TXIF";
  poke(0, 0x18, 0x80);       // SPEN: the pin shows the idle line at the write's drive
  chip->clock_fired = true;  // the drive phase of the write's tick
  chip->execute2();
  EXPECT_EQ(chip->pins[pin_tx].state, 1);
  poke(0, 0x19, 0x55);
  EXPECT_FALSE(loc(loc_PIR1) & 0x10);
  tick();
  EXPECT_TRUE(loc(loc_PIR1) & 0x10) << "the shift register took the byte";
  EXPECT_FALSE(loc(loc_TXSTA) & 0x02) << "TRMT clear while sending";
  EXPECT_EQ(chip->pins[pin_tx].state, 1) << "the start bit waits for the shift clock";
  poke(0, 0x19, 0x0F);  // waits in the buffer

  // line[c]: the pin after cycle c's drive.
  std::vector<int32_t> line{1, 1};
  const std::vector<int32_t> rest = record(pin_tx, 2400);
  line.insert(line.end(), rest.begin(), rest.end());
  // Frame 1 starts at cycle 104, one bit per 104 cycles, 1040 cycles a byte.
  auto bit_at = [&](int frame_start, int bit) { return line[size_t(frame_start + bit * 104 + 52)]; };
  for (int c = 0; c < 104; ++c) ASSERT_EQ(line[size_t(c)], 1) << c;
  for (int c = 104; c < 208; ++c) ASSERT_EQ(line[size_t(c)], 0) << c;
  EXPECT_EQ(line[208], 1) << "bit 0 of 0x55 one bit after the start bit";
  for (int f = 0; f < 2; ++f) {
    const int start = 104 + f * 1040;
    const uint8_t byte = f == 0 ? 0x55 : 0x0F;
    EXPECT_EQ(bit_at(start, 0), 0);
    for (int b = 0; b < 8; ++b) EXPECT_EQ(bit_at(start, b + 1), (byte >> b) & 1) << "frame " << f << " bit " << b;
    EXPECT_EQ(bit_at(start, 9), 1) << "stop bit";
  }
  EXPECT_EQ(line[2184], 1) << "idle after the second stop bit";
  EXPECT_EQ(line.back(), 1);
  EXPECT_TRUE(loc(loc_TXSTA) & 0x02) << "TRMT set when idle";
  EXPECT_EQ(peek(0, 0x07) & 0x40, 0x40) << "the port image follows the TX line";
}

// The baud rate generator runs freely and starts again when SPBRG is
// written; a frame's start bit waits for its next shift clock, however
// early TXREG was written (DS30292 section 10.1, DS40300 section 12.1).
TEST_F(Serial, StartBitWaitsForTheShiftClockAnSpbrgWriteRestarts) {
  struct Tcase {
    int spbrg_at, txreg_at, start;
  } const cases[] = {
      {0, 0, 16},    // TXREG loaded in cycle 1: the clock of cycle 16
      {0, 20, 32},   // a later write waits for the clock after it
      {0, 31, 32},   // loaded in the clock's own cycle: at once
      {0, 32, 48},   // just after the clock: the next one
      {10, 12, 26},  // SPBRG written again: its clock counts from there
      {40, 34, 56},  // a byte loaded before the write follows the new clock
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE("SPBRG at " + std::to_string(c.spbrg_at) + ", TXREG at " + std::to_string(c.txreg_at));
    make(27);
    poke(1, 0x19, 3);     // 16 cycles a bit
    poke(1, 0x18, 0x24);  // TXEN, BRGH
    poke(0, 0x18, 0x80);
    int start = -1;
    for (int cycle = 1; cycle < 200 && start < 0; ++cycle) {
      if (cycle - 1 == c.spbrg_at && c.spbrg_at > 0) poke(1, 0x19, 3);
      if (cycle - 1 == c.txreg_at) poke(0, 0x19, 0x00);
      tick();
      ASSERT_EQ(chip->cycle_count, uint64_t(cycle));
      if (chip->pins[pin_tx].state == 0) start = cycle;
    }
    EXPECT_EQ(start, c.start);
  }
}

// Clearing TXEN abandons the frame: the line idles high and the empty
// shift register shows as TRMT. A byte written meanwhile waits for TXEN.
TEST_F(Serial, TxenClearedMidFrameIdlesAndSetsTrmt) {
  poke(1, 0x19, 0);
  poke(1, 0x18, 0x24);  // TXEN, BRGH: 4 cycles a bit
  poke(0, 0x18, 0x80);
  poke(0, 0x19, 0x00);
  ticks(10);
  ASSERT_FALSE(loc(loc_TXSTA) & 0x02) << "sending";
  poke(1, 0x18, 0x04);  // TXEN clear
  tick();
  EXPECT_EQ(chip->pins[pin_tx].state, 1);
  EXPECT_TRUE(loc(loc_TXSTA) & 0x02) << "TRMT";
  poke(0, 0x19, 0x81);
  ticks(20);
  EXPECT_EQ(chip->pins[pin_tx].state, 1) << "no frame while TXEN is clear";
  EXPECT_FALSE(loc(loc_PIR1) & 0x10) << "the byte still waits in TXREG";
  poke(1, 0x18, 0x24);
  const std::vector<int32_t> line = record(pin_tx, 44);
  const int32_t expected[11] = {0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1};  // start, 0x81, stop, idle
  for (int b = 0; b < 11; ++b) EXPECT_EQ(line[size_t(b * 4 + 2)], expected[b]) << "bit " << b;
}

TEST_F(Serial, AsyncTransmitNineBitsSendsTx9d) {
  poke(1, 0x19, 0);
  poke(1, 0x18, 0x64);  // TX9, TXEN, BRGH, TX9D = 0: 4 cycles a bit
  poke(0, 0x18, 0x80);
  poke(0, 0x19, 0xFF);
  std::vector<int32_t> line = record(pin_tx, 60);
  // Bits by 4 cycles from the shift clock of cycle 4 (line[i] is cycle
  // i + 1): start, eight 1s, TX9D = 0, stop.
  EXPECT_EQ(line[2], 1) << "waiting for the shift clock";
  EXPECT_EQ(line[4], 0);
  for (int b = 1; b <= 8; ++b) EXPECT_EQ(line[size_t(b * 4 + 4)], 1) << b;
  EXPECT_EQ(line[9 * 4 + 4], 0) << "TX9D";
  EXPECT_EQ(line[10 * 4 + 4], 1) << "stop";
}

TEST_F(Serial, AsyncReceiveFromADrivenPin) {
  Tdriver_device d;
  async_receiver(d);
  ticks(20);
  send_frame(d, 0xA5, 104);
  ticks(60);
  EXPECT_TRUE(loc(loc_PIR1) & 0x20);
  EXPECT_EQ(peek(0, 0x1A), 0xA5);
  EXPECT_EQ(chip->read_register(0, 0x1A), 0xA5);
  EXPECT_FALSE(loc(loc_PIR1) & 0x20) << "reading RCREG empties the FIFO";
}

TEST_F(Serial, AsyncReceiveReadsWeakLevelsThroughTheInputLevel) {
  Tdriver_device d;
  d.pins[0].state = state_released;
  async_receiver(d);
  ticks(20);
  send_frame(d, 0x3C, 104, true, state_weak_low, state_released);
  ticks(60);
  EXPECT_TRUE(loc(loc_PIR1) & 0x20);
  EXPECT_EQ(peek(0, 0x1A), 0x3C);
}

TEST_F(Serial, ReceiveFifoKeepsTwoBytesFlagsOverrunAndRecovers) {
  Tdriver_device d;
  async_receiver(d);
  ticks(20);
  send_frame(d, 0x11, 104);
  ticks(60);
  send_frame(d, 0x22, 104);
  ticks(60);
  EXPECT_TRUE(loc(loc_PIR1) & 0x20);
  EXPECT_FALSE(loc(loc_RCSTA) & 0x02);
  send_frame(d, 0x33, 104);
  ticks(60);
  EXPECT_TRUE(loc(loc_RCSTA) & 0x02) << "OERR";
  EXPECT_EQ(chip->read_register(0, 0x1A), 0x11);
  EXPECT_TRUE(loc(loc_PIR1) & 0x20);
  EXPECT_EQ(chip->read_register(0, 0x1A), 0x22);
  EXPECT_FALSE(loc(loc_PIR1) & 0x20);
  // OERR is read-only: a write with CREN set keeps it, clearing CREN clears
  // it, and the data sheets' recovery then receives again.
  poke(0, 0x18, 0x90);
  EXPECT_TRUE(loc(loc_RCSTA) & 0x02) << "a write with CREN set";
  poke(0, 0x18, 0x80);
  EXPECT_EQ(loc(loc_RCSTA), 0x80) << "CREN cleared";
  poke(0, 0x18, 0x90);
  EXPECT_EQ(loc(loc_RCSTA), 0x90);
  send_frame(d, 0x44, 104);
  ticks(60);
  EXPECT_EQ(chip->read_register(0, 0x1A), 0x44);
}

// A low stop bit is a framing error: the byte still reaches RCREG and RCIF,
// with FERR, which is buffered with its byte and read-only (DS30292
// section 10.2.2, DS40300 section 12.2.2).
TEST_F(Serial, FrameWithLowStopBitArrivesWithFerr) {
  Tdriver_device d;
  async_receiver(d);
  ticks(20);
  send_frame(d, 0x5A, 104, false);
  ticks(60);
  EXPECT_TRUE(loc(loc_PIR1) & 0x20);
  EXPECT_EQ(loc(loc_RCSTA), 0x94) << "FERR";
  poke(0, 0x18, 0x90);
  EXPECT_EQ(loc(loc_RCSTA), 0x94) << "a write leaves FERR";
  EXPECT_EQ(chip->read_register(0, 0x1A), 0x5A);
  // A bad byte and a good one behind it: FERR follows the byte in RCREG.
  send_frame(d, 0x3C, 104, false);
  ticks(60);
  send_frame(d, 0x42, 104);
  ticks(60);
  EXPECT_EQ(chip->usart.rx_fifo_count, 2);
  EXPECT_TRUE(loc(loc_RCSTA) & 0x04);
  EXPECT_EQ(chip->read_register(0, 0x1A), 0x3C);
  EXPECT_FALSE(loc(loc_RCSTA) & 0x04) << "FERR of 0x42";
  EXPECT_EQ(chip->read_register(0, 0x1A), 0x42);
  EXPECT_FALSE(loc(loc_PIR1) & 0x20);
}

// A line held low (a break) gives one byte with FERR: the next start bit
// needs the line idle first.
TEST_F(Serial, ALineHeldLowGivesOneByteWithFerr) {
  Tdriver_device d;
  async_receiver(d);
  ticks(20);
  d.pins[0].state = 0;
  ticks(104 * 40);
  EXPECT_EQ(chip->usart.rx_fifo_count, 1);
  EXPECT_EQ(peek(0, 0x1A), 0x00);
  EXPECT_EQ(loc(loc_RCSTA), 0x94);
  d.pins[0].state = 1;
  ticks(200);
  send_frame(d, 0x81, 104);
  ticks(60);
  EXPECT_EQ(chip->usart.rx_fifo_count, 2);
  EXPECT_FALSE(loc(loc_RCSTA) & 0x02) << "no overrun";
  EXPECT_EQ(chip->read_register(0, 0x1A), 0x00);
  EXPECT_EQ(chip->read_register(0, 0x1A), 0x81);
  EXPECT_FALSE(loc(loc_RCSTA) & 0x04);
}

TEST_F(Serial, DisplayScopeAndReadBackReadsDoNotPopRcreg) {
  chip->usart.rx_fifo_put(0x41);
  chip->usart.rx_fifo_put(0x42);
  EXPECT_EQ(peek(0, 0x1A), 0x41);
  EXPECT_EQ(chip->signal_value(0, 0x1A), 0x41);
  EXPECT_EQ(chip->usart.rx_fifo_count, 2);
  // MOVF RCREG,F: one pop by the instruction's read, none by its write.
  program({op::movf_f(0x1A), op::goto_(1)});
  tick();
  EXPECT_EQ(chip->usart.rx_fifo_count, 1);
  EXPECT_EQ(loc(loc_RCREG), 0x42);
  EXPECT_TRUE(loc(loc_PIR1) & 0x20);
}

TEST_F(Serial, SyncTransmitClocksEightBitsOut) {
  poke(1, 0x19, 3);     // 4 cycles a bit
  poke(1, 0x18, 0xB0);  // CSRC, TXEN, SYNC
  poke(0, 0x18, 0x80);
  chip->clock_fired = true;  // the drive phase of the write's tick
  chip->execute2();
  EXPECT_EQ(chip->pins[pin_tx].state, 0) << "CK low when SPEN switches on";
  poke(0, 0x19, 0xA5);
  std::vector<int> bits, pulse_at;
  for (int t = 0; t < 60; ++t) {
    tick();
    if (chip->pins[pin_tx].state == 1) {
      bits.push_back(chip->pins[pin_rx].state);
      pulse_at.push_back(t);
    }
  }
  ASSERT_EQ(bits.size(), 8u);
  uint8_t byte = 0;
  for (int b = 0; b < 8; ++b) byte = uint8_t(byte | (bits[size_t(b)] << b));
  EXPECT_EQ(byte, 0xA5);
  for (size_t i = 1; i < pulse_at.size(); ++i) EXPECT_EQ(pulse_at[i] - pulse_at[i - 1], 4);
  EXPECT_TRUE(loc(loc_TXSTA) & 0x02) << "TRMT";
  EXPECT_EQ(chip->pins[pin_rx].state, state_released) << "DT released when idle";
}

TEST_F(Serial, SyncReceiveSamplesDtAfterEachClockPulse) {
  Tdriver_device d;
  connect(pin_rx, d);
  const uint8_t sent = 0x3C;
  int bit = 0;
  d.pins[0].state = sent & 1;
  poke(1, 0x19, 3);
  poke(1, 0x18, 0x90);  // CSRC, SYNC, TXEN clear
  poke(0, 0x18, 0xA0);  // SPEN, SREN
  int pulses = 0, advance_at = -1;
  for (int t = 0; t < 60; ++t) {
    tick();
    if (chip->pins[pin_tx].state == 1) {
      ++pulses;
      advance_at = t + 2;
    }
    // The next bit after the chip sampled this one.
    if (t == advance_at && bit < 7) d.pins[0].state = (sent >> ++bit) & 1;
  }
  EXPECT_EQ(pulses, 8);
  EXPECT_TRUE(loc(loc_PIR1) & 0x20);
  EXPECT_EQ(peek(0, 0x1A), sent);
  EXPECT_FALSE(loc(loc_RCSTA) & 0x20) << "SREN cleared after one byte";
}

TEST_F(Serial, SyncNineBitTransmitClocksTx9dLast) {
  poke(1, 0x19, 3);
  poke(1, 0x18, 0xF1);  // CSRC, TX9, TXEN, SYNC, TX9D
  poke(0, 0x18, 0x80);
  poke(0, 0x19, 0x00);
  std::vector<int32_t> bits;
  for (int t = 0; t < 60; ++t) {
    tick();
    if (chip->pins[pin_tx].state == 1) bits.push_back(chip->pins[pin_rx].state);
  }
  EXPECT_EQ(bits, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

// With CREN the master keeps clocking: byte after byte until the FIFO
// overflows.
TEST_F(Serial, SyncContinuousReceiveFillsTheFifo) {
  Tdriver_device d;
  connect(pin_rx, d);
  d.pins[0].state = 0;
  poke(1, 0x19, 1);  // 2 cycles a bit
  poke(1, 0x18, 0x90);
  poke(0, 0x18, 0x90);  // SPEN, CREN
  int pulses = 0;
  for (int t = 0; t < 60; ++t) {
    tick();
    if (chip->pins[pin_tx].state == 1) ++pulses;
  }
  EXPECT_EQ(pulses, 30);
  EXPECT_EQ(chip->usart.rx_fifo_count, 2);
  EXPECT_TRUE(loc(loc_RCSTA) & 0x02) << "OERR";
  EXPECT_TRUE(loc(loc_RCSTA) & 0x10) << "CREN stays set";
  EXPECT_EQ(peek(0, 0x1A), 0x00);
}

TEST_F(Serial, SpiSendsMostSignificantBitFirstAndSetsBf) {
  Tdriver_device slave;
  connect(pin_sdi, slave);
  const uint8_t answer = 0x96;
  int bit = 7;
  slave.pins[0].state = (answer >> bit) & 1;
  poke(0, 0x14, 0x21);  // SSPEN, master, Fosc/16: 4 cycles a clock
  ticks(3);
  poke(0, 0x13, 0xA5);
  std::vector<int> sdo, pulse_at;
  int advance_at = -1, sspif_at = -1;
  for (int t = 0; t < 60; ++t) {
    tick();
    if (chip->pins[pin_sck].state == 1) {
      sdo.push_back(chip->pins[pin_sdo].state);
      pulse_at.push_back(t);
      advance_at = t + 2;
    }
    if (t == advance_at && bit > 0) slave.pins[0].state = (answer >> --bit) & 1;
    if (sspif_at < 0 && (loc(loc_PIR1) & 0x08)) sspif_at = t;
  }
  ASSERT_EQ(sdo.size(), 8u);
  uint8_t out = 0;
  for (int b = 0; b < 8; ++b) out = uint8_t(out << 1 | sdo[size_t(b)]);
  EXPECT_EQ(out, 0xA5);
  for (size_t i = 1; i < pulse_at.size(); ++i) EXPECT_EQ(pulse_at[i] - pulse_at[i - 1], 4);
  EXPECT_EQ(sspif_at - pulse_at.back(), 2) << "SSPIF two cycles after the last pulse";
  EXPECT_TRUE(loc(0x94) & 0x01) << "BF after a byte was received";
  EXPECT_EQ(peek(0, 0x13), answer);
  EXPECT_TRUE(loc(0x94) & 0x01) << "a display read leaves BF";
  EXPECT_EQ(chip->read_register(0, 0x13), answer);
  EXPECT_FALSE(loc(0x94) & 0x01) << "reading SSPBUF clears BF";
}

// At the fastest rate SCK stays high for the eight bit cycles; SSPIF
// follows two cycles later, and the next write starts a new transfer.
TEST_F(Serial, SpiAtOneCycleAClock) {
  poke(0, 0x14, 0x20);  // SSPEN, Fosc/4
  for (uint8_t byte : {uint8_t(0x81), uint8_t(0x3C)}) {
    chip->regs[loc_PIR1] = 0;
    poke(0, 0x13, byte);
    std::vector<int32_t> sck, sdo;
    int sspif_at = -1;
    for (int t = 0; t < 14; ++t) {
      tick();
      sck.push_back(chip->pins[pin_sck].state);
      sdo.push_back(chip->pins[pin_sdo].state);
      if (sspif_at < 0 && (loc(loc_PIR1) & 0x08)) sspif_at = t;
    }
    EXPECT_EQ(sck, (std::vector<int32_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0})) << int(byte);
    uint8_t out = 0;
    for (int b = 1; b <= 8; ++b) out = uint8_t(out << 1 | sdo[size_t(b)]);
    EXPECT_EQ(out, byte);
    EXPECT_EQ(sspif_at, 10);
    EXPECT_EQ(peek(0, 0x13), 0xFF) << "SDI unconnected reads high";
  }
}

TEST_F(Serial, SpiSlaveModesAreNotModelled) {
  poke(0, 0x14, 0x24);  // SSPEN, SPI slave
  poke(0, 0x13, 0xFF);
  const std::vector<int32_t> sck = record(pin_sck, 40);
  for (int32_t s : sck) EXPECT_NE(s, 1);
  EXPECT_FALSE(loc(loc_PIR1) & 0x08);
}

}  // namespace

namespace {

// Bytes of the asynchronous frames on a recorded line, `period` cycles a bit.
std::vector<uint8_t> decode_frames(const std::vector<int32_t>& line, int period) {
  std::vector<uint8_t> bytes;
  size_t i = 1;
  while (i < line.size()) {
    if (!(line[i] == 0 && line[i - 1] != 0)) {
      ++i;
      continue;
    }
    const size_t start = i;
    if (start + size_t(10 * period) > line.size()) break;
    uint8_t byte = 0;
    for (int b = 0; b < 8; ++b)
      if (line[start + size_t((b + 1) * period + period / 2)] != 0) byte = uint8_t(byte | (1 << b));
    if (line[start + size_t(9 * period + period / 2)] != 0) bytes.push_back(byte);
    i = start + size_t(10 * period);
  }
  return bytes;
}

TEST_F(Serial, FirmwareEchoesReceivedBytesPlusOne) {
  chip->hex_file = std::string(PIC_MODELS_FIXTURES) + "/echo877.hex";
  chip->reset();
  ASSERT_EQ(chip->load_error, "");
  Tdriver_device d;
  connect(pin_rx, d);
  ticks(50);
  std::vector<int32_t> line;
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) {
      tick();
      line.push_back(chip->pins[pin_tx].state);
    }
  };
  for (uint8_t byte : {uint8_t('A'), uint8_t('y')}) {
    for (int b = 0; b < 10; ++b) {
      d.pins[0].state = b == 0 ? 0 : b == 9 ? 1 : (byte >> (b - 1)) & 1;
      run(104);
    }
    d.pins[0].state = 1;
    run(200);
  }
  run(1200);
  EXPECT_EQ(decode_frames(line, 104), (std::vector<uint8_t>{'B', 'z'}));
  EXPECT_EQ(peek(0, 0x08), 2) << "PORTD counts the bytes";
}

}  // namespace
