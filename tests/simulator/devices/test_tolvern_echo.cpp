// The terminal device against a real USART: a PIC16F877 that echoes every
// character it receives at 1200 bit/s (and answers a CR with LF and the
// prompt "> "), wired RxD <- RC6/TX and RC7/RX <- TxD.
#include "circuit.h"
#include "dev_rs232_tolvern.h"
#include "device_factory.h"
#include "host.h"
#include "pic16f877.h"
#include "pin_levels.h"
#include "run_control.h"
#include "sim_values.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// What the terminal shows, and how far the queue had been read when each
// character arrived.
struct Techo_terminal : Itolvern_terminal {
  Tdevice_RS232_tolvern* device = nullptr;
  std::string shown;
  std::vector<int32_t> read_index_at;
  void show_character(uint8_t c) override {
    shown += char(c);
    read_index_at.push_back(device->read_index);
  }
};

class Tolvern_echo : public ::testing::Test {
protected:
  void SetUp() override {
    set_host(&rec);
    c.free_devices();
    ASSERT_TRUE(create_device(c, 27));
    ASSERT_TRUE(create_device(c, 31));
    pic = dynamic_cast<tPIC_16F877*>(c.device(1));
    term = dynamic_cast<Tdevice_RS232_tolvern*>(c.device(2));
    ASSERT_TRUE(pic && term);
    pic->hex_file = std::filesystem::absolute(std::string(DEVICE_FIXTURES) + "/../pic/tolvern_echo.hex")
                        .lexically_normal()
                        .string();
    pic->set_crystal("3686400");
    pic->reset();
    ASSERT_EQ(pic->load_error, "");
    ASSERT_EQ(pic->pins[22].name, "RC6-TX");
    ASSERT_EQ(pic->pins[23].name, "RC7-RX");
    // Both wires from the first tick: until the firmware has set the USART
    // up, RC6 is an input and shows its reset level (high), which the
    // terminal must not take for a start bit.
    ASSERT_EQ(c.connect_input(pic->pins[23], 2, 1), Tcircuit::Tconnect::done);
    ASSERT_EQ(c.connect_input(term->pins[0], 1, 22), Tcircuit::Tconnect::done);
    EXPECT_EQ(digital_input_level(term->pins[0]), 1);
    screen.device = term;
    term->terminal = &screen;
  }
  void TearDown() override {
    c.free_devices();
    set_host(nullptr);
  }
  void run_ticks(uint64_t n) {
    Trun_control run(c);
    run.stop_at_tick = tick_count + n;
    run.sb_startClick();
  }

  Trecording_host rec;
  Tcircuit& c = circuit();
  tPIC_16F877* pic = nullptr;
  Tdevice_RS232_tolvern* term = nullptr;
  Techo_terminal screen;
};

TEST_F(Tolvern_echo, QueuedCharactersComeBackAndTheirEchoReleasesTheWait) {
  // 921600 instruction cycles a second give 768 ticks a bit.
  term->queue('H', 1);
  term->queue('i', 1);
  term->queue('!', Tdevice_RS232_tolvern::wait_none);
  term->queue('?', Tdevice_RS232_tolvern::wait_none);
  run_ticks(150000);
  EXPECT_EQ(simulation_frequency, 921600u);
  EXPECT_EQ(term->ticks_per_bit, 768);
  EXPECT_EQ(screen.shown, "Hi!?");
  // "i" left only after the echo of "H", and "!" only after that of "i";
  // "?" followed "!" at once.
  ASSERT_EQ(screen.read_index_at.size(), 4u);
  EXPECT_EQ(screen.read_index_at[0], 1);
  EXPECT_EQ(screen.read_index_at[1], 2);
  EXPECT_EQ(term->wait_counter, 0);
  EXPECT_TRUE(term->queue_empty());
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(Tolvern_echo, RunWaitsForTheEchoesAndThePromptOfTheFirmware) {
  // "R" (1), CR (prompt), "G" (1), CR (4): each wait is released by what the PIC sends back.
  term->run_program();
  run_ticks(300000);
  EXPECT_EQ(screen.shown, "R\r\n> G\r\n> ");
  EXPECT_TRUE(term->queue_empty());
  EXPECT_EQ(term->wait_counter, 0);
  EXPECT_EQ(term->prompt_state, 3);
  // "G" left only once the prompt after the first CR was complete.
  ASSERT_EQ(screen.read_index_at.size(), 10u);
  EXPECT_EQ(screen.read_index_at[4], 2);
  EXPECT_EQ(screen.read_index_at[5], 3);
}

TEST_F(Tolvern_echo, AWaitForMoreEchoesThanComeBlocksTheQueue) {
  // Two echoes are awaited after "a", but only its own comes back.
  term->queue('a', 2);
  term->queue('b', Tdevice_RS232_tolvern::wait_none);
  run_ticks(100000);
  EXPECT_EQ(screen.shown, "a");
  EXPECT_EQ(term->wait_counter, 1);
  EXPECT_FALSE(term->queue_empty());
}

}  // namespace
