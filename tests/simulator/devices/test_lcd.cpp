#include "dev_lcd.h"
#include "device_bench.h"

namespace {
class Character_lcd : public Tbench {
protected:
  void SetUp() override {
    Tbench::SetUp();
    drv = &driver(6);
    lcd = &add<Tdevice_LCD>();
    for (int32_t p = 0; p < 6; ++p) wire(*lcd, p, *drv, p);
  }
  // One nibble latched by a falling edge of the clock.
  void nibble(int32_t n, bool data) {
    for (int32_t b = 0; b < 4; ++b) drv->set(b, (n >> b) & 1);
    drv->set(Tdevice_LCD::pin_data, data ? 1 : 0);
    drv->set(Tdevice_LCD::pin_clock, 1);
    ticks(2);
    drv->set(Tdevice_LCD::pin_clock, 0);
    ticks(2);
  }
  void byte(int32_t b, bool data) {
    nibble(b >> 4, data);
    nibble(b & 15, data);
  }
  void initialise() {
    ms(40);
    nibble(3, false);
    ms(5);
    nibble(3, false);
    nibble(3, false);
    nibble(2, false);
  }
  Tdriver* drv = nullptr;
  Tdevice_LCD* lcd = nullptr;
};

TEST_F(Character_lcd, InitialisationCommandsAndData) {
  initialise();
  for (int c : {0x28, 0x0C, 0x06, 0x01}) byte(c, false);
  byte(0x41, true);
  byte(0x42, true);
  EXPECT_EQ(lcd->log, (std::vector<std::string>{"C=$03", "C=$03", "C=$03", "C=$02", "C=$28", "C=$0C", "C=$06", "C=$01",
                                                "$41", "$42"}));
  EXPECT_EQ(lcd->line_text[0].substr(0, 3), "AB ");
  EXPECT_EQ(lcd->line_text[0].size(), 32u);
  EXPECT_EQ(lcd->cursor, 2);
}

TEST_F(Character_lcd, EarlyFirstNibbleIsAnError) {
  // The data sheet asks for more than 15 ms before the first nibble.
  ms(10);
  nibble(3, false);
  EXPECT_EQ(lcd->log, (std::vector<std::string>{"C=$03", "Error"}));
  EXPECT_EQ(lcd->command_state, 0);
  // The sequence starts again, timed from the failed edge; 25 ms, as the
  // JAL library's lcd_init waits, will do.
  ms(25);
  nibble(3, false);
  ms(5);
  nibble(3, false);
  nibble(3, false);
  nibble(2, false);
  EXPECT_EQ(lcd->command_state, 4);
}

TEST_F(Character_lcd, AnInstructionOtherThanFunctionSetRestartsTheSequence) {
  ms(40);
  nibble(3, false);
  ms(5);
  nibble(5, false);
  EXPECT_EQ(lcd->log.back(), "Error");
  EXPECT_EQ(lcd->command_state, 0);
}

// After power-up the interface is 8 bits wide, and one function set 0010
// selects 4 bits, as the data sheet's 4-bit example starts.
TEST_F(Character_lcd, FunctionSetTwoSelectsFourBitsAfterPowerUp) {
  ms(40);
  nibble(2, false);
  EXPECT_EQ(lcd->command_state, 4);
  for (int c : {0x28, 0x06}) byte(c, false);
  byte('J', true);
  EXPECT_EQ(lcd->line_text[0].substr(0, 2), "J ");
}

// Initialising by instruction (3, 3, 3, 2) brings the 4-bit interface back
// into step whatever came before: a stray command or data nibble (the enable
// line floating at a reset), a command that switched to 8 bits, or nothing.
TEST_F(Character_lcd, TheStartSequenceBringsTheInterfaceBackIntoStep) {
  const struct {
    const char* what;
    std::vector<std::pair<int, bool>> stray;  // nibble, data
  } cases[] = {
      {"nothing", {}},
      {"a command nibble", {{0, false}}},
      {"a data nibble", {{15, true}}},
      {"two nibbles", {{1, true}, {4, false}}},
      {"three nibbles", {{3, false}, {3, true}, {7, false}}},
      {"function set to 8 bits", {{3, false}, {0, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    initialise();
    for (int ch : {'o', 'l', 'd'}) byte(ch, true);
    for (const auto& [n, data] : c.stray) nibble(n, data);
    initialise();
    for (int cmd : {0x28, 0x0C, 0x06, 0x01}) byte(cmd, false);
    for (int ch : {'h', 'i'}) byte(ch, true);
    byte(0xC0, false);
    byte('2', true);
    EXPECT_EQ(lcd->command_state, 4);
    EXPECT_EQ(lcd->line_text[0].substr(0, 3), "hi ");
    EXPECT_EQ(lcd->line_text[1].substr(0, 2), "2 ");
  }
}

TEST_F(Character_lcd, SetAddressGoesToTheStartOfLineTwo) {
  initialise();
  byte(0x06, false);
  byte(0xC0, false);
  byte('X', true);
  EXPECT_EQ(lcd->memory[0x40], 'X');
  EXPECT_EQ(lcd->line_text[1].substr(0, 1), "X");
}

TEST_F(Character_lcd, ShiftModeOverwritesOneCellAndMovesTheWindow) {
  initialise();
  byte(0x07, false);
  byte('A', true);
  byte('B', true);
  EXPECT_EQ(lcd->cursor, 0);
  EXPECT_EQ(lcd->memory[0], 'B');
  EXPECT_EQ(lcd->display_offset, 2);
}

TEST_F(Character_lcd, DataBeforeEntryModeMovesTheOffsetBackwards) {
  initialise();
  byte('A', true);
  EXPECT_EQ(lcd->memory[0], 'A');
  EXPECT_EQ(lcd->cursor, 0);
  EXPECT_EQ(lcd->display_offset, 79);
}

TEST_F(Character_lcd, AddressesPastTheMemoryWrapIntoIt) {
  initialise();
  byte(0x06, false);
  byte(0x80 | 85, false);
  EXPECT_EQ(lcd->cursor, 5);
  byte('Z', true);
  EXPECT_EQ(lcd->memory[5], 'Z');
}

TEST_F(Character_lcd, OneInputUnconnectedLatchesNothing) {
  lcd->update_connection(2, -1, 0);
  initialise();
  EXPECT_TRUE(lcd->log.empty());
  EXPECT_EQ(lcd->command_state, 0);
}

TEST_F(Character_lcd, WeakLowCountsAsAOneBit) {
  initialise();
  byte(0x06, false);
  // 0x41 with bit 1 of the low nibble at weak low: read as 0x43.
  nibble(4, true);
  for (int32_t b = 0; b < 4; ++b) drv->set(b, b == 0 ? 1 : b == 1 ? state_weak_low : 0);
  drv->set(Tdevice_LCD::pin_clock, 1);
  ticks(2);
  drv->set(Tdevice_LCD::pin_clock, 0);
  ticks(2);
  EXPECT_EQ(lcd->memory[0], 0x43);
}

TEST_F(Character_lcd, LineStartsThatAreNotNumbersShowNothing) {
  initialise();
  byte(0x06, false);
  byte('Q', true);
  lcd->set_line_start(0, "x");
  EXPECT_EQ(lcd->line_text[0], "");
  lcd->set_line_start(0, "79");
  EXPECT_EQ(lcd->line_text[0].size(), 1u);
  lcd->set_line_start(0, "$00");
  EXPECT_EQ(lcd->line_text[0][0], 'Q');
}

TEST_F(Character_lcd, ParametersRoundTripAndOlderListsKeepLineStarts) {
  lcd->set_lines(4);
  lcd->set_half_chars(10);
  lcd->set_size(6);
  lcd->previous_scheme();
  lcd->previous_style();
  lcd->set_line_start(3, "$3,0");
  std::vector<std::string> list;
  lcd->presets_to_file(list);
  EXPECT_EQ(list, (std::vector<std::string>{"100", "100", "4", "10", "6", "6", "2", "0", "$40", "$10", "$30"}));

  Tdevice_LCD& other = add<Tdevice_LCD>();
  other.presets_from_file(list);
  EXPECT_EQ(other.lines, 4);
  EXPECT_EQ(other.half_chars, 10);
  EXPECT_EQ(other.scheme, 6);
  EXPECT_EQ(other.style, 2);
  EXPECT_EQ(other.line_start[3], "$30");

  Tdevice_LCD& old = add<Tdevice_LCD>();
  old.presets_from_file({"5", "6", "3", " ", " ", " ", " ", " ", " ", " ", " "});
  EXPECT_EQ(old.lines, 3);
  EXPECT_EQ(old.half_chars, 16);
  EXPECT_EQ(old.size, 4);
  EXPECT_EQ(old.line_start, (std::array<std::string, 4>{"0", "$40", "$10", "$30"}));
}
}  // namespace
