#include "host.h"
#include "rcx_test_support.h"
#include "support/test_dir.h"

#include <fstream>
#include <iterator>

#include <sys/stat.h>

using namespace rcx_test;

namespace {

class RcxImage : public Tbrick_test {};

std::vector<uint8_t> header(int chunks) { return bytes({'R', 'C', 'X', 'I', 2, 1, chunks, 0, 0, 0, 0, 0}); }

void chunk(std::vector<uint8_t>& image, int type, int number, const std::vector<uint8_t>& code) {
  image.push_back(uint8_t(type));
  image.push_back(uint8_t(number));
  image.push_back(uint8_t(code.size() & 0xFF));
  image.push_back(uint8_t(code.size() >> 8));
  image.insert(image.end(), code.begin(), code.end());
  while (image.size() % 4) image.push_back(0xEE);  // padding must be skipped
}

void symbol(std::vector<uint8_t>& image, int type, int index, const std::string& name) {
  image.push_back(uint8_t(type));
  image.push_back(uint8_t(index));
  image.push_back(uint8_t(name.size() + 1));
  image.push_back(0);
  image.insert(image.end(), name.begin(), name.end());
  image.push_back(0);
}

}  // namespace

TEST_F(RcxImage, OneTaskChunkGivesMarkersCodeAndARunningTask) {
  std::vector<uint8_t> image = header(1);
  chunk(image, 0, 0, bytes({0x10, 0x50, 0x60}));
  ASSERT_EQ(brick->load_image(image), Trcx_image_result::ok);
  const std::vector<int> expected = {241, 0, 0x10, 0x50, 0x60, 240};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(brick->code[i], expected[i]) << i;
  EXPECT_EQ(brick->program_length, 6);
  EXPECT_EQ(brick->code[6], 16383);
  EXPECT_EQ(brick->code[5100], 16383);
  ASSERT_EQ(brick->task_count, 1);
  EXPECT_EQ(brick->tasks[0].start, 2);
  EXPECT_EQ(brick->tasks[0].length, 3);
  EXPECT_EQ(brick->tasks[0].pc, 2);
  EXPECT_EQ(brick->tasks[0].state, rcx_task_running);
}

TEST_F(RcxImage, PaddingSubroutinesAndSymbols) {
  // Chunk lengths 5 (three padding bytes) and 8 (none), then a subroutine.
  std::vector<uint8_t> image = header(3);
  chunk(image, 0, 0, bytes({1, 2, 3, 4, 5}));
  chunk(image, 0, 1, bytes({11, 12, 13, 14, 15, 16, 17, 18}));
  chunk(image, 1, 0, bytes({21, 22}));
  symbol(image, 0, 1, "second");
  symbol(image, 2, 3, "abcd");
  symbol(image, 1, 0, "helper");
  symbol(image, 7, 0, "ignored");
  ASSERT_EQ(brick->load_image(image), Trcx_image_result::ok);
  // 241 0 1..5 240 | 241 1 11..18 240 | 21 22 240
  EXPECT_EQ(brick->code[6], 5);
  EXPECT_EQ(brick->code[7], 240);
  EXPECT_EQ(brick->code[8], 241);
  EXPECT_EQ(brick->code[9], 1);
  EXPECT_EQ(brick->code[10], 11);
  EXPECT_EQ(brick->code[17], 18);
  EXPECT_EQ(brick->code[19], 21);
  EXPECT_EQ(brick->code[21], 240);
  EXPECT_EQ(brick->program_length, 22);
  ASSERT_EQ(brick->task_count, 2);  // the subroutine has no task record
  EXPECT_EQ(brick->tasks[1].start, 10);
  EXPECT_EQ(brick->tasks[1].state, rcx_task_stopped);
  EXPECT_EQ(brick->task_names[1], "second");
  EXPECT_EQ(brick->variable_names[3], "abcd");
  EXPECT_EQ(brick->sub_names[0], "helper");
}

TEST_F(RcxImage, DamagedImagesLeaveThePreviousProgram) {
  std::vector<uint8_t> good = header(1);
  chunk(good, 0, 0, bytes({0x50}));
  ASSERT_EQ(brick->load_image(good), Trcx_image_result::ok);

  std::vector<uint8_t> cut = header(1);
  chunk(cut, 0, 0, bytes({1, 2, 3, 4, 5, 6, 7, 8}));
  cut.resize(cut.size() - 3);
  std::vector<uint8_t> eleven = header(11);
  for (int t = 0; t < 11; ++t) chunk(eleven, 0, t % 10, bytes({0x50}));
  std::vector<uint8_t> big_number = header(1);
  chunk(big_number, 0, 12, bytes({0x50}));
  std::vector<uint8_t> too_long = header(2);
  chunk(too_long, 0, 0, std::vector<uint8_t>(4000, 0x60));
  chunk(too_long, 1, 0, std::vector<uint8_t>(1000, 0x60));
  const struct {
    const char* what;
    std::vector<uint8_t> image;
    Trcx_image_result result;
  } cases[] = {
      {"short header", bytes({'R', 'C', 'X'}), Trcx_image_result::truncated},
      {"chunk cut short", cut, Trcx_image_result::truncated},
      {"eleven tasks", eleven, Trcx_image_result::too_large},
      {"task number 12", big_number, Trcx_image_result::too_large},
      {"more than 5001 cells", too_long, Trcx_image_result::too_large},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brick->load_image(c.image), c.result) << c.what;
    EXPECT_EQ(brick->program_length, 4) << c.what;
    EXPECT_EQ(brick->code[2], 0x50) << c.what;
    EXPECT_EQ(brick->task_count, 1) << c.what;
  }
}

TEST_F(RcxImage, FileIsCutAt16383BytesAndReadFromTheCurrentSlot) {
  const auto dir = test_support::unique_test_dir("rcx_image");
  std::vector<uint8_t> image = header(1);
  chunk(image, 0, 0, bytes({0x50}));
  image.resize(16383, 0);         // symbols of type 0 and length 0 up to the limit
  symbol(image, 2, 0, "beyond");  // past the limit: never read
  const std::string file = (dir / "big.rcx").string();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  brick->program_slot = 2;
  brick->program_files[2] = file;
  EXPECT_EQ(brick->read_rcx_file(), Trcx_image_result::ok);
  EXPECT_EQ(brick->task_count, 1);
  EXPECT_EQ(brick->variable_names[0], "");
}

// A pipe named as the program is never read: a read would wait for a writer that never comes.
TEST_F(RcxImage, APipeOrAFolderIsNotAProgram) {
  const auto dir = test_support::unique_test_dir("rcx_image");
  const std::string pipe = (dir / "pipe.rcx").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& file : {pipe, dir.string()}) {
    brick->program_files[size_t(brick->program_slot)] = file;
    EXPECT_EQ(brick->read_rcx_file(), Trcx_image_result::missing) << file;
  }
}

TEST_F(RcxImage, MissingOrDamagedFileOnReset) {
  Trecording_host h;
  set_host(&h);
  load("arith.rcx");
  ASSERT_EQ(brick->task_count, 2);
  const auto dir = test_support::unique_test_dir("rcx_image");
  const std::string bad = (dir / "bad.rcx").string();
  std::ifstream in(fixture("subs.rcx"), std::ios::binary);
  const std::vector<uint8_t> whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A header that announces a chunk it lacks, and a compiled image short of
  // its last bytes: inside its last name, a whole name, all of its names.
  std::vector<std::vector<uint8_t>> damaged = {bytes({'R', 'C', 'X', 'I', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0x40, 0})};
  for (size_t cut : {1, 3, 17, 89}) damaged.emplace_back(whole.begin(), whole.end() - std::ptrdiff_t(cut));
  for (const auto& b : damaged) {
    SCOPED_TRACE(b.size());
    h.messages.clear();
    std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    brick->program_files[0] = bad;
    brick->do_reset();
    EXPECT_EQ(brick->task_count, 2);
    EXPECT_EQ(brick->task_names[1], "second");
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], "The RCX program file \"" + bad +
                                 "\" is damaged and was not loaded: it ends before the code and names its header "
                                 "announces");
    EXPECT_EQ(brick->program_problem, h.messages[0]);
  }
  // A file that is gone says so too; the program stays.
  h.messages.clear();
  const std::string none = (dir / "none.rcx").string();
  brick->program_files[0] = none;
  brick->do_reset();
  EXPECT_EQ(brick->task_count, 2);
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0].rfind("The RCX program file \"" + none + "\" cannot be read: ", 0), 0u) << h.messages[0];
  EXPECT_EQ(brick->program_problem, h.messages[0]);
  // No file named: nothing to say.
  h.messages.clear();
  brick->program_files[0].clear();
  brick->do_reset();
  EXPECT_TRUE(h.messages.empty());
  EXPECT_EQ(brick->program_problem, "");
  set_host(nullptr);
}

TEST_F(RcxImage, CompilerImageLoadsTasksAndNames) {
  load("arith.rcx");
  ASSERT_EQ(brick->task_count, 2);
  EXPECT_EQ(brick->task_names[0], "main");
  EXPECT_EQ(brick->task_names[1], "second");
  EXPECT_EQ(brick->variable_names[4], "e");
  EXPECT_EQ(brick->tasks[0].length, 121);
  EXPECT_EQ(brick->tasks[1].start, 2 + 121 + 1 + 2);
  EXPECT_EQ(brick->tasks[0].priority, 1);
  EXPECT_EQ(brick->tasks[1].priority, 2);
  EXPECT_EQ(brick->program_length, 2 + 121 + 1 + 2 + 5 + 1);
}
