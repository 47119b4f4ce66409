#include "rcx_test_support.h"

using namespace rcx_test;

namespace {

class RcxInfrared : public Tbrick_test {
protected:
  static std::string str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
};

}  // namespace

TEST_F(RcxInfrared, Framing) {
  EXPECT_EQ(frame(0xF7, {0x05}), bytes({0x55, 0xFF, 0x00, 0xF7, 0x08, 0x05, 0xFA, 0xFC, 0x03}));
  int32_t len = -1;
  const struct {
    uint8_t request, reply;
    int32_t length;
  } cases[] = {
      {0x10, 0xEF, 0},   {0x18, 0xE7, 0}, {0x30, 0xCF, 2}, {0xA5, 0x5A, 25},
      {0x20, 0xDF, 188}, {0x15, 0xEA, 4}, {0x01, 0x00, 0}, {0xD2, 0x08, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TRCX_communication_tool::reply_opcode(c.request, len), c.reply) << int(c.request);
    EXPECT_EQ(len, c.length) << int(c.request);
  }
}

TEST_F(RcxInfrared, EchoOfARequestAndItsToggleBit) {
  feed(bytes({0x55, 0xFF, 0x00, 0x10, 0xEF}));
  brick->parse_ring();
  EXPECT_TRUE(link.sent.empty());  // the checksum is still missing
  feed(bytes({0x10, 0xEF}));
  brick->parse_ring();
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0], str(bytes({0x55, 0xFF, 0x00, 0xEF, 0x10, 0xEF, 0x10})));
  feed(frame(0x18, {}));
  brick->parse_ring();
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(uint8_t(link.sent[1][3]), 0xE7);
  EXPECT_EQ(brick->code[5001], 0x18);
  EXPECT_EQ(brick->direct_command_end, 5002);
}

TEST_F(RcxInfrared, BadComplementDropsTheMessageAndTheNextByte) {
  std::vector<uint8_t> bad = bytes({0x55, 0xFF, 0x00, 0x10, 0xEE});
  std::vector<uint8_t> stream = bad;
  const auto lost = frame(0x10, {});  // starts right after the wrong byte
  const auto found = frame(0x51, {3});
  stream.insert(stream.end(), lost.begin(), lost.end());
  stream.insert(stream.end(), found.begin(), found.end());
  feed(stream);
  brick->parse_ring();
  // The lost message's $55 is the byte skipped after the error; only the
  // later message is answered.
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(uint8_t(link.sent[0][3]), 0xAE);
  EXPECT_EQ(brick->code[5001], 0x51);
  EXPECT_EQ(brick->code[5002], 3);
}

TEST_F(RcxInfrared, RequestsTheInterpreterAnswers) {
  brick->do_reset();  // no program: only the direct command runs
  link.sent.clear();
  feed(frame(0x30, {}));
  brick->parse_ring();
  EXPECT_TRUE(link.sent.empty());
  run_ms(1);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0], str(frame(0xCF, {0xD3, 0x1B})));

  feed(frame(0x15, {1, 3, 5, 7, 11}));
  brick->parse_ring();
  run_ms(1);
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(link.sent[1], str(frame(0xEA, {0, 3, 0, 1, 0, 3, 2, 8})));

  brick->variables[2] = 0x1234;
  feed(frame(0x12, {0, 2}));
  brick->parse_ring();
  run_ms(1);
  ASSERT_EQ(link.sent.size(), 3u);
  EXPECT_EQ(link.sent[2], str(frame(0xED, {0x34, 0x12})));

  feed(frame(0xD2, {0x00, 0x02}));
  brick->parse_ring();
  run_ms(1);
  EXPECT_EQ(link.sent.size(), 3u);
  EXPECT_EQ(brick->get_source_value(15, 0), 2);
}

TEST_F(RcxInfrared, EchoLengthsFollowTheTable) {
  feed(frame(0xA5, {1, 2, 3, 4, 5}));
  feed(frame(0x01, {0}));
  brick->parse_ring();
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(link.sent[0].size(), 3u + 2 * (1 + 25) + 2);
  EXPECT_EQ(link.sent[1], str(frame(0x00, {})));
}

TEST_F(RcxInfrared, ProgramSendsAMessage) {
  program(bytes({0xB2, 2, 5}));  // SendMessage(5) as the compiler writes it
  run_ms(1);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0], str(frame(0xF7, {5})));
}

TEST_F(RcxInfrared, ARingLappedByTheWriterReadsEmpty) {
  for (int i = 0; i < 1000; ++i) brick->receive_byte(0x55);
  EXPECT_EQ(brick->ring_write, brick->ring_read);
  brick->parse_ring();
  EXPECT_EQ(brick->parser_state, 0);
}

TEST_F(RcxInfrared, RandomBytesNeverCrashTheParser) {
  uint32_t s = 12345;
  for (int i = 0; i < 20000; ++i) {
    s = s * 1103515245u + 12345u;
    brick->receive_byte(uint8_t(s >> 16));
    if (i % 97 == 0) brick->parse_ring();
  }
  brick->parse_ring();
  EXPECT_GE(brick->direct_command_end, 5001);
  EXPECT_LE(brick->direct_command_end, 5001 + 6);
}
