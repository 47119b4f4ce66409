#include "base/ini.h"
#include "dev_i2c_mem.h"
#include "device_bench.h"
#include "host.h"
#include "pin_levels.h"
#include "sim_values.h"
#include "support/test_dir.h"

#include <filesystem>

namespace {
// Pin 0 of the master is the tristate data line, pin 1 the clock.
class I2c_memory : public Tbench {
protected:
  void SetUp() override {
    Tbench::SetUp();
    master = &driver(2);
    master->pins[0].kind = pin_tristate;
    master->set(0, state_weak_high);
    master->set(1, 1);
    mem = &add<Tdevice_I2C_mem>();
    wire(*mem, 0, *master, 0);
    wire(*master, 0, *mem, 0);
    wire(*mem, 1, *master, 1);
    ticks(2);
  }
  void sda(int32_t level) {
    master->set(0, level ? state_weak_high : state_low);
    ticks(2);
  }
  void scl(int32_t level) {
    master->set(1, level);
    ticks(2);
  }
  int32_t bus() const { return digital_input_level(master->pins[0]); }
  void start() {
    sda(1);
    scl(1);
    sda(0);
    scl(0);
  }
  void stop() {
    sda(0);
    scl(1);
    sda(1);
  }
  // True when the memory acknowledged.
  bool write(int32_t byte) {
    for (int b = 7; b >= 0; --b) {
      sda((byte >> b) & 1);
      scl(1);
      scl(0);
    }
    sda(1);
    scl(1);
    const bool ack = bus() == 0;
    scl(0);
    return ack;
  }
  int32_t read(bool ack) {
    sda(1);
    int32_t v = 0;
    for (int b = 0; b < 8; ++b) {
      scl(1);
      v = v * 2 + bus();
      scl(0);
    }
    sda(ack ? 0 : 1);
    scl(1);
    scl(0);
    sda(1);
    return v;
  }
  Tdriver* master = nullptr;
  Tdevice_I2C_mem* mem = nullptr;
};

TEST_F(I2c_memory, NewDeviceIsA24LC08OfErasedBytes) {
  EXPECT_EQ(mem->size, 1024);
  EXPECT_EQ(mem->memory.size(), 1024u);
  EXPECT_EQ(mem->memory[0], 0xFF);
  EXPECT_EQ(mem->pins[0].state, state_weak_high);
  EXPECT_EQ(mem->caption(), "I2C memory [2]");
}

TEST_F(I2c_memory, PageWriteIsStoredAfterTheDelayAndLogged) {
  start();
  EXPECT_TRUE(write(0xAE));
  EXPECT_TRUE(write(0x10));
  EXPECT_TRUE(write(0x55));
  EXPECT_TRUE(write(0x66));
  stop();
  EXPECT_EQ(mem->busy, 1);
  ms(6);
  EXPECT_EQ(mem->busy, 0);
  EXPECT_EQ(mem->memory[0x10], 0x55);
  EXPECT_EQ(mem->memory[0x11], 0x66);
  EXPECT_EQ(mem->log, (std::vector<std::string>{"start", "C=AE", "L=10", "W=55", "W=66", "end", "written"}));
}

TEST_F(I2c_memory, NoAcknowledgeWhileBusyOrForAnotherChip) {
  start();
  EXPECT_FALSE(write(0xA0));  // chip address 000 while A0..A2 read 111
  stop();
  start();
  write(0xAE);
  write(0x00);
  write(0x01);
  stop();
  ASSERT_EQ(mem->busy, 1);
  start();
  EXPECT_FALSE(write(0xAE));
  stop();
  ms(6);
  start();
  EXPECT_TRUE(write(0xAE));
}

TEST_F(I2c_memory, AddressPinsSetTheChipAddress) {
  Tdriver& strap = driver(1);
  strap.set(0, 0);
  wire(*mem, Tdevice_I2C_mem::pin_a0, strap, 0);
  start();
  EXPECT_FALSE(write(0xAE));
  stop();
  start();
  EXPECT_TRUE(write(0xAC));
}

// The window and the dump say where the chip answers, which address inputs
// are not wired, and the latest call of the family it did not answer.
TEST_F(I2c_memory, SaysTheAddressItAnswersToAndACallItDidNotAnswer) {
  EXPECT_EQ(mem->address_text(), "Answers to 0xAE (A0-A2 not wired: 1)");
  start();
  EXPECT_FALSE(write(0xA0));
  stop();
  Tvisible_state shown;
  mem->visible_state(shown);
  EXPECT_EQ(shown, (Tvisible_state{{"answers", "0xAE"},
                                   {"address_inputs", "A0=1(not wired) A1=1(not wired) A2=1(not wired)"},
                                   {"unanswered", "0xA0"}}));
  Tdriver& strap = driver(1);
  strap.set(0, 0);
  for (int32_t a = 0; a < 2; ++a) wire(*mem, Tdevice_I2C_mem::pin_a0 + a, strap, 0);
  EXPECT_EQ(mem->address_text(), "Answers to 0xA8 (A2 not wired: 1); 0xA0 unanswered");
  wire(*mem, Tdevice_I2C_mem::pin_a0 + 2, strap, 0);
  EXPECT_EQ(mem->address_text(), "Answers to 0xA0; 0xA0 unanswered");
  // Answered once: the old call is no longer told; what it wrote shows.
  start();
  EXPECT_TRUE(write(0xA0));
  write(0x21);
  write(0x42);
  stop();
  ms(6);
  EXPECT_EQ(mem->address_text(), "Answers to 0xA0");
  shown.clear();
  mem->visible_state(shown);
  EXPECT_EQ(shown, (Tvisible_state{{"answers", "0xA0"},
                                   {"address_inputs", "A0=0 A1=0 A2=0"},
                                   {"mem0020", "FF 42 FF FF FF FF FF FF FF FF FF FF FF FF FF FF"}}));
}

TEST_F(I2c_memory, WriteDelayCountsTheEightByteBlocksTouched) {
  start();
  write(0xAE);
  write(6);
  for (int v : {1, 2, 3, 4}) write(v);
  stop();
  ms(9);
  EXPECT_EQ(mem->busy, 1);
  ms(2);
  EXPECT_EQ(mem->busy, 0);
  EXPECT_EQ(mem->memory[9], 4);
}

TEST_F(I2c_memory, ZeroDelayCompletesInTheTickOfTheStop) {
  mem->delay_choice = 0;
  start();
  write(0xAE);
  write(0x20);
  write(0x77);
  sda(0);
  scl(1);
  master->set(0, state_weak_high);
  ticks(1);
  EXPECT_EQ(mem->busy, 0);
  EXPECT_EQ(mem->log.back(), "written");
  EXPECT_EQ(mem->memory[0x20], 0x77);
}

TEST_F(I2c_memory, SequentialReadWrapsAtTheEnd) {
  mem->set_device_choice(0);  // 16 bytes
  for (int i = 0; i < 16; ++i) mem->memory[size_t(i)] = uint8_t(0x30 + i);
  start();
  write(0xAE);
  write(15);
  start();  // repeated START: random read
  EXPECT_TRUE(write(0xAF));
  EXPECT_EQ(read(true), 0x3F);
  EXPECT_EQ(read(true), 0x30);
  EXPECT_EQ(read(false), 0x31);
  stop();
  EXPECT_EQ(mem->bit_state, 2);
  EXPECT_EQ(mem->byte_state, 0);
}

TEST_F(I2c_memory, LargeMemoriesTakeTwoAddressBytes) {
  mem->set_device_choice(9);
  start();
  write(0xAE);
  write(0x7F);
  write(0xF0);
  write(0xAB);
  stop();
  ms(6);
  EXPECT_EQ(mem->memory[0x7FF0], 0xAB);
  EXPECT_EQ(mem->log[2], "H=7F");
}

TEST_F(I2c_memory, MoreThanAPageRollsOverWithinTheBuffer) {
  mem->delay_choice = 0;
  start();
  write(0xAE);
  write(0x00);
  for (int i = 0; i < 66; ++i) write(i);
  stop();
  ticks(2);
  EXPECT_EQ(mem->memory[0], 64);
  EXPECT_EQ(mem->memory[1], 65);
  EXPECT_EQ(mem->memory[2], 2);
  EXPECT_EQ(mem->memory[63], 63);
  EXPECT_EQ(mem->memory[64], 0xFF);
}

TEST_F(I2c_memory, LogStopsAtTwoHundredEntriesUntilCleared) {
  for (int i = 0; i < 120; ++i) {
    start();
    stop();
  }
  EXPECT_EQ(mem->log.size(), 200u);
  mem->clear_log();
  start();
  EXPECT_EQ(mem->log, std::vector<std::string>{"start"});
}

TEST_F(I2c_memory, HexAndCharacterListings) {
  mem->set_device_choice(0);
  mem->memory[1] = 0x41;
  mem->stopped();
  ASSERT_EQ(mem->listing.size(), 3u);
  EXPECT_EQ(mem->listing[0], "xxx:  00  01  02  03  04  05  06  07  08  09  0A  0B  0C  0D  0E  0F  ");
  EXPECT_EQ(mem->listing[1], std::string(68, '-'));
  EXPECT_EQ(mem->listing[2], "000:      41  " + std::string(14 * 4, ' '));
  mem->set_ascii_view(true);
  EXPECT_EQ(mem->listing, std::vector<std::string>{"000:   A              "});
  // A second block of 16 lines starts with an empty line and a header.
  mem->set_ascii_view(false);
  mem->set_device_choice(3);
  EXPECT_EQ(mem->listing.size(), 2u + 16 + 1 + 2 + 16);
  EXPECT_EQ(mem->listing[18], "");
  EXPECT_EQ(mem->listing[19].substr(0, 4), "xxx:");
  EXPECT_EQ(mem->listing[21].substr(0, 4), "100:");
}

TEST_F(I2c_memory, ListingLinesLoadAtTheirAddresses) {
  mem->set_device_choice(9);
  mem->parse_listing({"xxx:  00  01", "----", "", "100:  41  42  zz      ", "7FF8:  01  02  03  04  05  06  07  08  09",
                      "8000:  11", "junk"});
  EXPECT_EQ(mem->memory[0x100], 0x41);
  EXPECT_EQ(mem->memory[0x101], 0x42);
  EXPECT_EQ(mem->memory[0x102], 0xFF);
  EXPECT_EQ(mem->memory[0x7FF8], 0x01);
  EXPECT_EQ(mem->memory[0x7FFF], 0x08);
  EXPECT_EQ(mem->memory[0], 0xFF);
}

TEST_F(I2c_memory, MemoryFileRoundTripThroughTheParameters) {
  const auto dir = test_support::unique_test_dir("i2c_mem");
  const std::string saved_app = app_directory;
  app_directory = dir.string() + "/";
  mem->file_name = "eeprom.txt";
  mem->memory[0x3FF] = 0x5A;
  std::vector<std::string> list;
  mem->presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "370", "185", "4", "H", "eeprom.txt", "1"}));
  const auto text = base::read_file((dir / "eeprom.txt").string());
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("3F0:  " + std::string(15 * 4, ' ') + "5A  \r\n"), std::string::npos);

  Tdevice_I2C_mem& other = add<Tdevice_I2C_mem>();
  other.presets_from_file(list);
  EXPECT_EQ(other.file_name, "eeprom.txt");
  EXPECT_EQ(other.memory[0x3FF], 0x5A);
  EXPECT_EQ(other.memory[0x3FE], 0xFF);
  app_directory = saved_app;
}

TEST_F(I2c_memory, UnwritableMemoryFileIsReported) {
  Trecording_host h;
  set_host(&h);
  const auto dir = test_support::unique_test_dir("i2c_mem");
  const std::string saved_app = app_directory;
  app_directory = dir.string() + "/";  // a new file of the program folder may be written
  mem->file_name = (dir / "missing" / "folder" / "m.txt").string();
  std::vector<std::string> list;
  mem->presets_to_file(list);
  app_directory = saved_app;
  set_host(nullptr);
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_NE(h.messages[0].find("could not be written"), std::string::npos);
}

TEST_F(I2c_memory, ParameterDefaults) {
  mem->presets_from_file({"1", "2", " ", " ", " ", " ", " ", " "});
  EXPECT_EQ(mem->window_width, 400);
  EXPECT_EQ(mem->window_height, 200);
  EXPECT_EQ(mem->device_choice, 4);
  EXPECT_FALSE(mem->ascii_view);
  EXPECT_EQ(mem->file_name, "");
  EXPECT_EQ(mem->delay_choice, 1);
}
}  // namespace
