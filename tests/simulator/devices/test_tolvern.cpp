#include "circuit.h"
#include "dev_rs232_tolvern.h"
#include "device_common.h"
#include "device_factory.h"
#include "device_window.h"
#include "host.h"
#include "sim_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Trecording_terminal : Itolvern_terminal {
  std::string shown;
  std::vector<std::string> editor, variables;
  int cleared = 0, ended = 0;
  void show_character(uint8_t c) override { shown += char(c); }
  void editor_cleared() override { ++cleared; }
  void editor_line(const std::string& l) override { editor.push_back(l); }
  void variables_cleared() override { ++cleared; }
  void variables_line(const std::string& l) override { variables.push_back(l); }
  void read_back_ended() override { ++ended; }
};

// A terminal device whose RxD is driven by a test pin, at 100000 ticks per second (83 ticks a bit).
class Tolvern : public ::testing::Test {
protected:
  void SetUp() override {
    simulation_frequency = 100000;
    dev.terminal = &term;
    dev.pins[0].connection = &line.pins[0];
    line.pins[0].state = 1;
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      dev.execute1();
      dev.execute2();
    }
  }
  // Start bit, eight data bits (least significant first) and a stop bit on RxD.
  void send(uint8_t c, bool stop_high = true) {
    const int bit = 83;
    line.pins[0].state = 0;
    ticks(bit);
    for (int i = 0; i < 8; ++i) {
      line.pins[0].state = (c >> i) & 1;
      ticks(bit);
    }
    line.pins[0].state = stop_high ? 1 : 0;
    ticks(bit);
    line.pins[0].state = 1;
    ticks(bit);
  }
  void receive(const std::string& text) {
    for (char c : text) dev.received(uint8_t(c));
  }
  std::string queued() const {
    std::string s;
    for (int32_t i = dev.read_index; i != dev.write_index; i = (i + 1) % Tdevice_RS232_tolvern::queue_size)
      s += char(dev.queue_characters[size_t(i)]) + std::to_string(dev.queue_waits[size_t(i)]) + " ";
    return s;
  }

  Tdevice line{99, 999, 1};
  Tdevice_RS232_tolvern dev{1, 31};
  Trecording_terminal term;
};

TEST_F(Tolvern, ReceiverSamplesMidBitAndDropsFramingErrors) {
  ticks(1);
  EXPECT_EQ(dev.ticks_per_bit, 83);
  line.pins[0].state = 0;
  ticks(1);
  EXPECT_EQ(dev.receive_state, 1);
  EXPECT_EQ(dev.receive_countdown, 41);
  ticks(40);
  EXPECT_EQ(dev.bit_counter, 10);
  ticks(1);
  EXPECT_EQ(dev.bit_counter, 9);  // the start bit, 41 ticks after it was seen
  line.pins[0].state = 1;
  ticks(83 * 12);
  term.shown.clear();  // that frame was all high after the start bit

  send('A');
  send('B', false);  // low stop bit: dropped
  send('C');
  EXPECT_EQ(term.shown, "AC");
}

TEST_F(Tolvern, TransmitterSendsFramesAndWaitsForEchoes) {
  // Looped back: every character sent is received again.
  dev.pins[0].connection = &dev.pins[1];
  dev.queue('x', 1);
  dev.queue('y', 0);
  ticks(1);
  EXPECT_EQ(dev.pins[1].state, 0);  // start bit on the tick it is taken
  ticks(83 * 40);
  EXPECT_EQ(term.shown, "xy");
  EXPECT_EQ(dev.pins[1].state, 1);  // idle high

  // Wait code 4 holds the next character until four characters have come in.
  dev.pins[0].connection = nullptr;
  dev.queue('a', 4);
  dev.queue('b', 0);
  ticks(83 * 20);
  EXPECT_EQ(dev.read_index, 3);
  receive("123");
  ticks(83 * 20);
  EXPECT_EQ(dev.read_index, 3);
  receive("4");
  ticks(2);
  EXPECT_EQ(dev.read_index, 4);
}

TEST_F(Tolvern, PromptWaitNeedsLineFeedPromptAndBlankInOrder) {
  dev.pins[0].connection = nullptr;
  dev.queue_for_prompt(13);
  dev.queue('W', 0);
  ticks(83 * 20);
  EXPECT_EQ(dev.wait_counter, 255);
  receive("> ");  // no line feed before the prompt
  EXPECT_EQ(dev.wait_counter, 255);
  receive("\n>x ");  // interrupted
  EXPECT_EQ(dev.wait_counter, 255);
  receive("\n> ");
  EXPECT_EQ(dev.wait_counter, 0);
}

TEST_F(Tolvern, CommandsQueueTheInterpretersLetters) {
  dev.write_to_pic({"10 A=1", "", "20 END"});
  EXPECT_EQ(queued(), "E1 \r4 11 01  1 A1 =1 11 \r4 21 01  1 E1 N1 D1 \r4 ");
  dev.read_index = dev.write_index;
  dev.run_program();
  EXPECT_EQ(queued(), "R1 \r255 G1 \r4 ");
  dev.read_index = dev.write_index;
  dev.stop_program();
  dev.single_step();
  EXPECT_EQ(queued(), std::string("\x03") + "0 \r255 W0 \r0 ");
}

TEST_F(Tolvern, ReadBackFillsTheEditorOrTheVariables) {
  dev.read_from_pic();
  EXPECT_TRUE(dev.reading);
  receive("A\r\n  10 PRINT X\r\n  20 END\r\n>");
  EXPECT_EQ(term.editor, (std::vector<std::string>{"10 PRINT X", "20 END"}));
  EXPECT_FALSE(dev.reading);
  EXPECT_EQ(term.ended, 1);
  EXPECT_EQ(term.shown, "");  // nothing is shown while reading, the closing ">" included

  dev.get_variables();
  receive("W\r\n  A = 1  \r\n B = 2\r\n>");
  EXPECT_EQ(term.variables, (std::vector<std::string>{"A = 1", "B = 2"}));
  EXPECT_EQ(term.cleared, 2);
}

TEST_F(Tolvern, UnconnectedReceiverBlocksTheQueueAfterAWaitingCharacter) {
  dev.pins[0].connection = nullptr;
  dev.queue('a', 1);
  dev.queue('b', 0);
  ticks(83 * 60);
  EXPECT_EQ(dev.read_index, 1);
  EXPECT_EQ(dev.pins[1].state, 1);
}

TEST_F(Tolvern, ParametersCaptionAndPins) {
  std::vector<std::string> list;
  dev.window_top = 7;
  dev.terminal_width = 300;
  dev.presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"7", "100", "300", "230"}));
  dev.presets_from_file({"1", "2", "x"});
  EXPECT_EQ(dev.terminal_width, 100);
  EXPECT_EQ(dev.terminal_height, 80);
  EXPECT_EQ(dev.caption(), "Tolvern Terminal (V0.5xx)    [1]");
  EXPECT_EQ(dev.pins[0].name, "RxD");
  EXPECT_EQ(dev.pins[1].kind, pin_digital_out);
  dev.update_connection(1, 0, 0);  // TxD is never connected through the device
  EXPECT_EQ(dev.pins[1].connection, nullptr);
}

TEST(Tolvern_circuit, DeletingALowerDeviceRenumbersTheCaptionAndTheRxDHint) {
  Tcircuit& c = circuit();
  c.free_devices();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(create_device(c, 31));
  auto* last = dynamic_cast<Tdevice_RS232_tolvern*>(c.device(3));
  ASSERT_TRUE(last);
  Trecording_window window;
  last->window = &window;
  ASSERT_EQ(c.connect_input(last->pins[0], 2, 1), Tcircuit::Tconnect::done);
  EXPECT_EQ(connection_hint(last->pins[0]), "Tolvern Terminal(2) - TxD");
  ASSERT_TRUE(c.delete_device(1));
  EXPECT_EQ(window.caption, "Tolvern Terminal (V0.5xx)    [2]");
  EXPECT_EQ(connection_hint(last->pins[0]), "Tolvern Terminal(1) - TxD");
  EXPECT_EQ(last->pins[1].connection, nullptr);
  last->window = &no_window;
  c.free_devices();
}

TEST_F(Tolvern, AFullQueueRefusesMoreInsteadOfWrappingToEmpty) {
  Trecording_host rec;
  set_host(&rec);
  dev.pins[0].connection = nullptr;
  const std::vector<std::string> program(Tdevice_RS232_tolvern::queue_size / 10, "12345678");
  // 2 + 1000 lines of 9 characters: 9002 queued, room for 997 more.
  EXPECT_TRUE(dev.write_to_pic(program));
  EXPECT_TRUE(rec.messages.empty());
  dev.write_and_run(std::vector<std::string>(112, "12345678"));  // 1010 more: 13 refused, no run
  EXPECT_EQ(rec.messages, (std::vector<std::string>{tolvern_queue_full}));
  EXPECT_EQ((dev.write_index + 1) % Tdevice_RS232_tolvern::queue_size, dev.read_index);
  EXPECT_FALSE(dev.queue_empty());
  EXPECT_EQ(dev.queue_characters[size_t(dev.write_index - 1)], '5');  // the last that fitted
  // Typing into the full queue is refused too, with the same message.
  dev.type_character('z');
  EXPECT_EQ(rec.messages.size(), 2u);
  // Once characters have gone out there is room again.
  ticks(1);
  EXPECT_TRUE(dev.queue('z', 0));
  set_host(nullptr);
}

}  // namespace
