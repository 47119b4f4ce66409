#include "dev_rs232.h"
#include "device_bench.h"

#include <clocale>
#include <cmath>
#include <cstdlib>

namespace {
class Trecording_port : public Iserial_port {
public:
  void select(int32_t n) override { selected = n; }
  void set_baud_rate(int32_t b) override { baud = b; }
  bool open() override { return open_ = can_open; }
  void close() override { open_ = false; }
  bool is_open() const override { return open_; }
  void send(uint8_t b) override {
    if (open_) sent.push_back(b);
  }
  int32_t selected = 0, baud = 0;
  bool can_open = true, open_ = false;
  std::vector<uint8_t> sent;
};

class Rs232_terminal : public Tbench {
protected:
  void SetUp() override {
    Tbench::SetUp();
    term = &add<Tdevice_RS232>();
    term->timing_changed();
  }
  std::vector<uint8_t> ring_bytes() const {
    std::vector<uint8_t> out;
    for (int32_t i = term->ring_read; i != term->ring_write; i = (i + 1) % Tdevice_RS232::ring_size)
      out.push_back(term->ring[size_t(i)]);
    return out;
  }
  Tdevice_RS232* term = nullptr;
};

TEST_F(Rs232_terminal, BitLengthAndDeviation) {
  EXPECT_EQ(term->ticks_per_bit, 83);
  EXPECT_EQ(term->deviation_text, "-0.4 %");
  std::vector<std::string> list;
  term->presets_to_file(list);
  EXPECT_EQ(list[5], "-0.4");
  term->deviation_step(true);
  EXPECT_EQ(term->ticks_per_bit, 84);
  EXPECT_EQ(term->deviation_text, "0.8 %");
  term->deviation_text = "2 %";
  term->deviation_entered();
  EXPECT_EQ(term->ticks_per_bit, 85);
  for (const char* bad : {"x", "1e300", "nan", "-inf"}) {
    term->deviation_text = bad;
    term->deviation_entered();
    EXPECT_EQ(term->ticks_per_bit, 83) << bad;
  }
  term->baud_text = "200";
  term->baud_entered();
  EXPECT_EQ(term->baud_rate, 1200);
  term->baud_text = "9600";
  term->baud_entered();
  EXPECT_EQ(term->ticks_per_bit, 10);
  EXPECT_EQ(term->baud_text, "9600");
}

TEST_F(Rs232_terminal, NewDeviceStartsWithTheFormsDeviation) {
  auto& fresh = add<Tdevice_RS232>();
  EXPECT_EQ(fresh.ticks_per_bit, 84);  // "1" % until the first run
  EXPECT_EQ(fresh.status_transmit, "TxD:  ASCII top");
  EXPECT_EQ(fresh.status_receive, "RxD:  ASCII bottom");
}

TEST_F(Rs232_terminal, LoopbackCarriesCharactersInBothPolarities) {
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted);
    SetUp();
    auto& rx = add<Tdevice_RS232>();
    rx.timing_changed();
    term->transmit_inverted = inverted;
    rx.receive_inverted = inverted;
    term->apply_settings();
    wire(rx, Tdevice_RS232::pin_rxd, *term, Tdevice_RS232::pin_txd);
    ticks(1);
    EXPECT_EQ(rx.receive_state, 0);
    for (char c : std::string("Hi\r!")) term->queue(uint8_t(c));
    ticks(4 * 15 * 83 + 200);
    EXPECT_EQ(rx.receive_lines, (std::vector<std::string>{"Hi", "!"}));
    EXPECT_EQ(rx.splitter_colour, Tdevice_RS232::splitter_ok);
    EXPECT_EQ(term->pins[1].state, inverted ? 1 : 0);  // idle
  }
}

TEST_F(Rs232_terminal, HexReceiveFillsLinesOfTheMemoWidth) {
  auto& rx = add<Tdevice_RS232>();
  rx.timing_changed();
  rx.receive_hex = true;
  rx.chars_per_line = 10;
  wire(rx, 0, *term, 1);
  for (int b : {1, 2, 0xAB, 4}) term->queue(uint8_t(b));
  ticks(4 * 15 * 83 + 200);
  EXPECT_EQ(rx.receive_lines, (std::vector<std::string>{" $01 $02 $AB", " $04"}));
}

TEST_F(Rs232_terminal, FramingErrorDropsTheCharacter) {
  Tdriver& line = driver(1);
  wire(*term, 0, line, 0);
  auto bit = [&](int level) {
    line.set(0, level);
    ticks(83);
  };
  // Not inverted: start high, data 1 low, stop low. A high stop is an error.
  bit(0);
  bit(1);
  for (int i = 0; i < 8; ++i) bit(1);  // data 0x00
  bit(1);                              // bad stop
  bit(0);
  bit(0);
  EXPECT_EQ(term->splitter_colour, Tdevice_RS232::splitter_error);
  EXPECT_EQ(term->receive_lines, std::vector<std::string>{""});
  // The next proper frame is received: 'A' = 0x41.
  bit(1);
  for (int i = 0; i < 8; ++i) bit((0x41 >> i) & 1 ? 0 : 1);
  bit(0);
  bit(0);
  EXPECT_EQ(term->receive_lines, std::vector<std::string>{"A"});
  EXPECT_EQ(term->splitter_colour, Tdevice_RS232::splitter_ok);
}

TEST_F(Rs232_terminal, TypingInTheTransmitMemo) {
  struct Tcase {
    int32_t mode, crlf;
    bool hex;
    std::vector<std::pair<char, std::string>> keys;  // key, last line before it
    std::vector<uint8_t> queued;
  };
  const Tcase cases[] = {
      // Direct ASCII: every key at once; Enter only CR.
      {0, 2, false, {{'a', ""}, {'\r', "a"}}, {'a', 13}},
      // Direct hex: a value at the blank, the next at Enter, 0 never.
      {0, 0, true, {{' ', "$41"}, {'\r', "$41 66"}}, {0x41, 66}},
      {0, 1, true, {{' ', "0"}, {'\r', "0 "}}, {13}},
      // After CR, ASCII with CR + LF.
      {1, 2, false, {{'x', "x"}, {'\r', "ok"}}, {'o', 'k', 13, 10}},
      // After CR, hex: 0 is sent, words that are no number are skipped.
      {1, 0, true, {{'\r', " 0 $1FF zz 7"}}, {0, 0xFF, 7}},
  };
  for (const Tcase& c : cases) {
    SetUp();
    term->send_mode = c.mode;
    term->send_crlf = c.crlf;
    term->transmit_hex = c.hex;
    for (const auto& [key, line] : c.keys) term->key_typed(key, line);
    EXPECT_EQ(ring_bytes(), c.queued) << "mode " << c.mode << " hex " << c.hex;
  }
}

TEST_F(Rs232_terminal, FullRingKeepsWhatItHolds) {
  for (int i = 0; i < 150; ++i) term->queue(uint8_t(i));
  const auto bytes = ring_bytes();
  ASSERT_EQ(bytes.size(), 99u);
  EXPECT_EQ(bytes.front(), 0);
  EXPECT_EQ(bytes.back(), 98);
}

TEST_F(Rs232_terminal, ParametersRoundTrip) {
  term->transmit_hex = true;
  term->receive_inverted = true;
  term->send_mode = 1;
  term->send_crlf = 2;
  term->baud_text = "9600";
  term->baud_entered();
  term->real_port_baud_text = "19200";
  std::vector<std::string> list;
  term->presets_to_file(list);
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list[4], "9600");
  EXPECT_EQ(list[6], "HN12");
  EXPECT_EQ(list[7], "AI");
  EXPECT_EQ(list[9], "0");
  EXPECT_EQ(list[10], "19200");

  auto& other = add<Tdevice_RS232>();
  other.presets_from_file(list);
  EXPECT_EQ(other.baud_rate, 9600);
  EXPECT_TRUE(other.transmit_hex);
  EXPECT_TRUE(other.receive_inverted);
  EXPECT_EQ(other.send_mode, 1);
  EXPECT_EQ(other.send_crlf, 2);
  EXPECT_EQ(other.ticks_per_bit, 10);
  EXPECT_EQ(other.status_receive, "RxD:  ASCII Invert bottom");
}

// A program under a locale with a decimal comma (where one is installed)
// still writes and reads the deviation with a point, so the list's comma
// rule cannot turn "0.8" into "08".
TEST_F(Rs232_terminal, FractionalDeviationSurvivesTheParameterList) {
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) break;
  term->deviation_step(true);  // 84 ticks, about 0.8 %
  std::vector<std::string> list;
  term->presets_to_file(list);
  auto& other = add<Tdevice_RS232>();
  other.presets_from_file(list);
  term->deviation_text = "0.5";
  term->deviation_entered();
  const int32_t typed = term->ticks_per_bit;
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(list[5].find(','), std::string::npos) << list[5];
  EXPECT_NE(list[5].find('.'), std::string::npos) << list[5];
  EXPECT_EQ(other.ticks_per_bit, 84);
  EXPECT_EQ(typed, 84);  // round(1.005 x 83.33)
}

TEST_F(Rs232_terminal, OlderListsAndDefaults) {
  Trecording_port port;
  term->set_port(&port);
  term->presets_from_file({"1", "2", " ", " ", " ", " ", "x", " ", " "});
  EXPECT_EQ(term->window_width, 100);
  EXPECT_EQ(term->window_height, 80);
  EXPECT_EQ(term->baud_rate, 1200);
  EXPECT_EQ(term->receive_height, 30);
  EXPECT_EQ(term->real_port_number, 0);  // 2400 names no port
  EXPECT_FALSE(port.open_);
  EXPECT_EQ(port.baud, 19200);
  EXPECT_FALSE(term->transmit_hex);
  term->set_port(nullptr);
}

TEST_F(Rs232_terminal, RealPortBridge) {
  Trecording_port port;
  term->set_port(&port);
  term->choose_port(3);
  EXPECT_EQ(port.selected, 3);
  EXPECT_TRUE(port.is_open());
  term->port_baud_chosen("NOT connected");
  EXPECT_EQ(port.baud, 19200);
  EXPECT_TRUE(port.is_open());
  // From the port to TxD; from RxD to the port.
  const uint8_t data[2] = {0x31, 0x0D};
  term->port_received(data, 2);
  EXPECT_EQ(term->transmit_echo, " $31 $0D");
  EXPECT_EQ(ring_bytes(), (std::vector<uint8_t>{0x31, 0x0D}));
  auto& rx = add<Tdevice_RS232>();
  rx.timing_changed();
  wire(*term, 0, rx, 1);
  rx.queue('Z');
  ticks(15 * 83 + 200);
  EXPECT_EQ(port.sent, std::vector<uint8_t>{'Z'});
  term->choose_port(0);
  EXPECT_FALSE(port.is_open());
  term->set_port(nullptr);
}

TEST_F(Rs232_terminal, UnconnectedRxdReceivesNothing) {
  ticks(1000);
  EXPECT_EQ(term->receive_state, 0);
  EXPECT_EQ(term->receive_lines, std::vector<std::string>{""});
}
}  // namespace
