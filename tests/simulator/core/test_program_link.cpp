#include "circuit_test_devices.h"
#include "program_link.h"

#include "support/test_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

namespace {

// An RCX brick as the link sees it.
class Tlink_brick : public tMCU_device, public Ilink_rcx {
public:
  Tlink_brick(int32_t index, int32_t type) : tMCU_device(index, type, 2) {}
  void link_receive_byte(uint8_t b) override { ring.push_back(b); }
  void link_forget_opcode() override { ++forgotten; }
  void set_link_activity(int32_t c) override { activity = c; }
  void load_program_file(const std::string& f) override { loaded = f; }
  std::vector<uint8_t> ring;
  int forgotten = 0, activity = 0;
  std::string loaded;
};

class Program_link : public ::testing::Test {
protected:
  void SetUp() override {
    circuit().free_devices();
    dir = test_support::unique_test_dir("plink");
    app_directory = dir.string() + "/";
    closing_down = false;
    link.own_window = 0x1234;
    link.post = [this](uint32_t t, int32_t c, uint32_t w) {
      posts.emplace_back(t, c, w);
      return true;
    };
    link.log = [this](const std::string& l) { lines.push_back(l); };
    link.show_ide_linked = [this](bool d) { pic_button = d; };
    link.select_tab = [this](int32_t d) { tabs.push_back(d); };
    link.pick_source = [this](int32_t d, int32_t p) { picked.emplace_back(d, p); };
    link.selected_pic = [this] { return selected; };
    link.hand_hex_file = [this](int32_t k, const std::string& f) { handed.emplace_back(k, f); };
    link.rcx_program_folder = [this] { return dir.string() + "/bricx/"; };
    link.download = [this](const std::string& f) { downloads.push_back(f); };
    link.unreadable = [this](const std::string& f) { unreadable.push_back(f); };
  }
  void TearDown() override {
    circuit().free_devices();
    closing_down = false;
  }
  Tlink_brick& add_brick() {
    const int32_t i = circuit().device_count + 1;
    auto b = std::make_unique<Tlink_brick>(i, test_type_rcx);
    Tlink_brick* raw = b.get();
    EXPECT_TRUE(circuit().append_rcx(std::move(b), nullptr));
    return *raw;
  }
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream(dir / name) << text;
  }

  std::filesystem::path dir;
  Tprogram_link link{circuit()};
  std::vector<std::tuple<uint32_t, int32_t, uint32_t>> posts;
  std::vector<std::string> lines, downloads, unreadable;
  std::vector<int32_t> tabs;
  std::vector<std::pair<int32_t, int32_t>> picked;
  std::vector<std::pair<int32_t, std::string>> handed;
  bool pic_button = false;
  int32_t selected = 0;
};

TEST_F(Program_link, InfraredBytesGoToTheAddressedBrickAndMarkActivityOnTheFirst) {
  Tlink_brick& b1 = add_brick();
  Tlink_brick& b2 = add_brick();
  link.handle(2083, 0x155);
  link.handle(2088, 0x42);
  link.handle(2111, 0x07);  // brick 4 does not exist: dropped
  EXPECT_EQ(b1.ring, std::vector<uint8_t>{0x55});
  EXPECT_EQ(b2.ring, std::vector<uint8_t>{0x42});
  EXPECT_EQ(b1.activity, 30);
  EXPECT_EQ(b2.activity, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"$0823  $0155", "$0828  $0042", "$083F  $0007"}));
}

TEST_F(Program_link, PartnerKindIsNamedEchoedAndMakesBricksForgetTheirOpcode) {
  Tlink_brick& b = add_brick();
  link.handle(2000, 0x777);
  EXPECT_EQ(link.peer_window, 0x777u);
  const struct {
    uint32_t w;
    const char* name;
  } kinds[] = {{0x0100, "USB PIC-programmer"},
               {0x0200, "another Benchora"},
               {0x0300, "BRICXcc"},
               {0x0900, "unknown application"}};
  for (const auto& k : kinds) {
    posts.clear();
    link.handle(2002, k.w);
    EXPECT_EQ(link.peer_kind_name(), k.name);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0], std::make_tuple(0x777u, 2002, k.w >> 8));
  }
  EXPECT_TRUE(link.peer_linked);
  EXPECT_EQ(b.forgotten, 4);
  EXPECT_EQ(lines[1], "   $07D1  $1234");  // the reply to 2000
  EXPECT_EQ(lines.back(), "   $07D2  $0009");
  link.handle(2003, 0);
  EXPECT_EQ(link.peer_window, 0u);
}

TEST_F(Program_link, JalEnvironmentLinksUnlinksAndIsAnsweredByCode) {
  const struct {
    int32_t code;
    int32_t reply;
  } cases[] = {{1200, 1001}, {1201, 0}, {1203, 1004}};
  for (const auto& c : cases) {
    posts.clear();
    link.handle(1202, 0);
    EXPECT_FALSE(link.ide_linked);
    EXPECT_FALSE(pic_button);
    link.handle(c.code, 0x99);
    EXPECT_TRUE(link.ide_linked);
    EXPECT_TRUE(pic_button);
    EXPECT_EQ(link.ide_window, 0x99u);
    if (c.reply) {
      ASSERT_EQ(posts.size(), 1u);
      EXPECT_EQ(posts[0], std::make_tuple(0x99u, c.reply, 0x1234u));
    } else {
      EXPECT_TRUE(posts.empty());
    }
  }
}

TEST_F(Program_link, HandOffFileLoadsTheSelectedPicOnlyWithANameAndAPic) {
  ASSERT_TRUE(create_test_device(circuit(), test_type_pic));
  ASSERT_TRUE(create_test_device(circuit(), test_type_pic));
  selected = 2;
  link.handle(1210, 0);  // no file yet: reported, nothing loaded
  EXPECT_EQ(unreadable.size(), 1u);
  write("Benchora.hfn", "\r\nsecond line\r\n");
  link.handle(1210, 0);
  EXPECT_TRUE(handed.empty());
  write("Benchora.hfn", "/work/prog.hex\r\nignored\r\n");
  selected = 0;
  link.handle(1210, 0);
  selected = 3;  // no third PIC
  link.handle(1210, 0);
  EXPECT_TRUE(handed.empty());
  selected = 2;
  link.handle(1210, 0);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], std::make_pair(2, std::string("/work/prog.hex")));
}

TEST_F(Program_link, HandedHexNameWithACommaOrALineEndIsRefusedWithAMessage) {
  Trecording_host rec;
  set_host(&rec);
  ASSERT_TRUE(create_test_device(circuit(), test_type_pic));
  selected = 1;
  struct Tcase {
    const char* name;
    const char* message;
  };
  const Tcase cases[] = {
      {"/work/a,b.hex", "The file name contains a comma, which a circuit file cannot keep:\n/work/a,b.hex"},
      {"/work/a\r[D1]\rb.hex",
       "The file name contains a line end, which a circuit or settings file cannot keep:\n/work/a\r[D1]\rb.hex"},
  };
  for (const Tcase& c : cases) {
    rec.messages.clear();
    write("Benchora.hfn", std::string(c.name) + "\r\n");
    link.handle(1210, 0);
    EXPECT_TRUE(handed.empty());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], c.message);
  }
  set_host(nullptr);
}

TEST_F(Program_link, DownloadRequestReadsTheFileBesideTheRcxProgramAndNeedsABrick) {
  write("bricx/download.txt", "/progs/a.rcx\nx\n");
  link.handle(2004, 0);
  EXPECT_TRUE(downloads.empty());
  EXPECT_EQ(link.download_file, "/progs/a.rcx");
  add_brick();
  link.handle(2004, 0);
  EXPECT_EQ(downloads, std::vector<std::string>{"/progs/a.rcx"});
}

TEST_F(Program_link, RequestValuesSelectATabOrPickASourceOfAnExistingPinOnly) {
  ASSERT_TRUE(create_test_device(circuit(), test_type_device));
  Tlink_brick& b = add_brick();
  link.handle(768, 1020);
  EXPECT_EQ(tabs, std::vector<int32_t>{3});
  link.handle(1 * 256 + 4, 1021);
  link.handle(1 * 256 + 5, 1021);  // device 1 has pins 0..4
  link.handle(7 * 256 + 0, 1021);
  link.handle(-256, 1021);
  link.handle(0 * 256 + 0, 1021);  // the power supply is no pin to connect
  EXPECT_EQ(picked, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}}));
  EXPECT_EQ(b.forgotten, 0);
  link.handle(1000, 0x4321);  // any other value
  EXPECT_EQ(b.forgotten, 1);
}

TEST_F(Program_link, WhileAPickerIsOpenASecondPickWaitsForItAndTheRestIsHandledAtOnce) {
  ASSERT_TRUE(create_test_device(circuit(), test_type_device));
  Tlink_brick& b = add_brick();
  // The picker is modal: requests arrive while it is open.
  link.pick_source = [&](int32_t d, int32_t p) {
    picked.emplace_back(d, p);
    if (picked.size() > 1) return;
    link.handle(1 * 256 + 2, 1021);
    link.handle(2083, 0x155);
    link.handle(2000, 0x77);
    EXPECT_EQ(picked.size(), 1u);
    EXPECT_EQ(b.ring, std::vector<uint8_t>{0x55});
    EXPECT_EQ(link.peer_window, 0x77u);
  };
  link.handle(1 * 256 + 4, 1021);
  EXPECT_EQ(picked, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {1, 2}}));
  // A close while the first is open drops the waiting ones.
  picked.clear();
  link.pick_source = [&](int32_t d, int32_t p) {
    picked.emplace_back(d, p);
    link.handle(1 * 256 + 2, 1021);
    closing_down = true;
  };
  link.handle(1 * 256 + 4, 1021);
  closing_down = false;
  link.handle(1 * 256 + 3, 1021);
  EXPECT_EQ(picked, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {1, 3}}));
}

TEST_F(Program_link, NothingIsHandledOrLoggedWhileClosingAndBytesGoOutLogged) {
  add_brick();
  link.peer_window = 0x50;
  link.send_peer_bytes(std::string("\x55\xAA", 2), 2);
  EXPECT_EQ(posts, (std::vector<std::tuple<uint32_t, int32_t, uint32_t>>{{0x50, 2088, 0x55}, {0x50, 2088, 0xAA}}));
  EXPECT_EQ(lines, (std::vector<std::string>{"   $0828  $0055", "   $0828  $00AA"}));
  closing_down = true;
  lines.clear();
  posts.clear();
  int closes = 0;
  link.close_program = [&] { ++closes; };
  link.handle(1, 0);
  link.handle(2083, 1);
  link.send_peer_bytes("x", 1);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(posts.empty());
  closing_down = false;
  link.handle(1, 0);
  EXPECT_EQ(closes, 1);
}

}  // namespace
