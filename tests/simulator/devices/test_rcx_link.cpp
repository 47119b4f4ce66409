// The RCX bricks on the program link without a window: the link handler
// reaches a brick of the circuit as it is, and the brick's replies go out
// through the program's peer link to the partner, addressed by the brick.
#include "device_factory.h"
#include "program_link.h"
#include "rcx_device.h"
#include "support/test_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>
#include <vector>

namespace {

class Rcx_link : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    closing_down = false;
    link.own_window = 0x1234;
    link.peer_window = 0x77;
    link.post = [this](uint32_t target, int32_t code, uint32_t w) {
      posts.emplace_back(target, code, w);
      return true;
    };
    set_peer_link(&link);
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(create_device(circuit(), 12));
  }
  void TearDown() override {
    set_peer_link(nullptr);
    circuit().free_devices();
  }
  tRCX_device& brick(int32_t n) { return dynamic_cast<tRCX_device&>(*circuit().rcx_device(n)); }
  void send(int32_t n, std::initializer_list<int> bytes) {
    for (int b : bytes) link.handle(link_rcx_byte + 8 * (n - 1), uint32_t(b));
  }

  Tprogram_link link{circuit()};
  std::vector<std::tuple<uint32_t, int32_t, uint32_t>> posts;
};

TEST_F(Rcx_link, ARequestReachesItsBrickAndTheReplyGoesToThePartnerAsThatBrick) {
  // An echo request (opcode $10) to the second brick, byte by byte.
  send(2, {0x55, 0xFF, 0x00, 0x10, 0xEF, 0x10, 0xEF});
  EXPECT_EQ(brick(1).ring_write, 0);
  EXPECT_EQ(brick(2).ring_write, 7);
  // Every message lights the first brick's infrared indicator.
  EXPECT_EQ(brick(1).link_activity, 30);
  brick(2).parse_ring();
  std::vector<std::tuple<uint32_t, int32_t, uint32_t>> expected;
  for (uint32_t b : {0x55, 0xFF, 0x00, 0xEF, 0x10, 0xEF, 0x10}) expected.emplace_back(0x77, link_rcx_byte + 8, b);
  EXPECT_EQ(posts, expected);
}

TEST_F(Rcx_link, APartnerThatAnnouncesItselfMakesEveryBrickForgetItsLastRequest) {
  brick(1).saved_opcode = 0x10;
  brick(2).saved_opcode = 0x18;
  link.handle(link_peer_kind, 3 << 8);
  EXPECT_EQ(link.peer_kind, "BRICXcc");
  EXPECT_EQ(brick(1).saved_opcode, 0);
  EXPECT_EQ(brick(2).saved_opcode, 0);
}

TEST_F(Rcx_link, ADownloadBecomesTheFirstBricksProgramFile) {
  const auto dir = test_support::unique_test_dir("rcxlink");
  const std::string file = (dir / "prog.rcx").string();
  std::ofstream(file) << "RCXI";
  Ilink_rcx* first = link.brick(1);
  ASSERT_EQ(first, static_cast<Ilink_rcx*>(&brick(1)));
  EXPECT_EQ(link.brick(3), nullptr);
  first->load_program_file(file);
  EXPECT_EQ(brick(1).program_files[size_t(brick(1).program_slot)], file);
  // A file that is not there changes nothing.
  first->load_program_file((dir / "missing.rcx").string());
  EXPECT_EQ(brick(1).program_files[size_t(brick(1).program_slot)], file);
}

}  // namespace
