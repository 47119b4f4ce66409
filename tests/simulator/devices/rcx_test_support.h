#pragma once
// Shared by the RCX brick tests: a brick with a recording link and beeper,
// and simulated time in 0.1 ms steps as the tick loop raises its flags.

#include "rcx_device.h"
#include "sim_values.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rcx_test {

inline std::string fixture(const std::string& name) { return std::string(RCX_FIXTURES) + "/" + name; }

struct Trecording_link : Ircx_link {
  std::vector<std::string> sent;
  void send_peer_bytes(const std::string& bytes, int32_t) override { sent.push_back(bytes); }
};

struct Trecording_beeper : Ircx_beeper {
  std::vector<std::pair<int32_t, int32_t>> tones;  // pause: frequency 0
  void tone(int32_t f, int32_t ms) override { tones.emplace_back(f, ms); }
  void pause(int32_t ms) override { tones.emplace_back(0, ms); }
};

inline std::vector<uint8_t> bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> v;
  for (int b : list) v.push_back(uint8_t(b));
  return v;
}

// A program image of code chunks (type 0 task, 1 subroutine) without names.
struct Tchunk {
  int type, number;
  std::vector<uint8_t> code;
};
inline std::vector<uint8_t> image_of(const std::vector<Tchunk>& chunks) {
  std::vector<uint8_t> image = bytes({'R', 'C', 'X', 'I', 2, 1, int(chunks.size()), 0, 0, 0, 0, 0});
  for (const Tchunk& c : chunks) {
    image.insert(image.end(),
                 {uint8_t(c.type), uint8_t(c.number), uint8_t(c.code.size() & 0xFF), uint8_t(c.code.size() >> 8)});
    image.insert(image.end(), c.code.begin(), c.code.end());
    while (image.size() % 4) image.push_back(0);
  }
  return image;
}

class Tbrick_test : public ::testing::Test {
protected:
  Trecording_link link;
  Trecording_beeper beeper;
  std::unique_ptr<tRCX_device> brick;

  void SetUp() override {
    stop_request = false;
    step_request = false;
    flag_100us = flag_1ms = flag_10ms = false;
    set_rcx_link(&link);
    set_rcx_beeper(&beeper);
    brick = std::make_unique<tRCX_device>(1, 12);
  }
  void TearDown() override {
    brick.reset();
    set_rcx_link(nullptr);
    set_rcx_beeper(nullptr);
    stop_request = true;
    flag_100us = flag_1ms = false;
  }

  void load(const std::string& name) {
    brick->program_files[0] = fixture(name);
    brick->program_slot = 0;
    brick->do_reset();
  }

  // One 0.1 ms step; every tenth is a simulated millisecond.
  int32_t steps = 0;
  void step_100us() {
    flag_100us = true;
    flag_1ms = ++steps % 10 == 0;
    if (flag_1ms) ++ms_count;
    brick->execute1();
    flag_100us = flag_1ms = false;
  }
  void run_ms(int32_t ms) {
    for (int32_t i = 0; i < ms * 10; ++i) step_100us();
  }
  // Bytes as they arrive from the link partner.
  void feed(const std::vector<uint8_t>& b) {
    for (uint8_t x : b) brick->receive_byte(x);
  }
  // A well-formed request with its complements and checksum.
  static std::vector<uint8_t> frame(uint8_t op, const std::vector<uint8_t>& data) {
    TRCX_communication_tool t;
    t.buffer[1] = op;
    for (size_t i = 0; i < data.size(); ++i) t.buffer[2 + i] = data[i];
    t.count = int32_t(data.size()) + 1;
    std::string s;
    t.build_message(s);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  // Code bytes placed as a one-task program at cell 0 (marker, number, code, end).
  void program(const std::vector<uint8_t>& code_bytes) {
    ASSERT_EQ(brick->load_image(image_of({{0, 0, code_bytes}})), Trcx_image_result::ok);
    brick->pc = 0;
    brick->tasks[0].priority = 1;
  }
};

}  // namespace rcx_test
