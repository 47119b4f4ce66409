#include "qt/file_lock.h"

#include "support/test_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Tclock = std::chrono::steady_clock;

TEST(File_lock, OneHolderAtATimeAndAWaitThatEnds) {
  const std::string path = (test_support::unique_test_dir("lock") / "table.lock").string();
  auto first = std::make_unique<pqt::Tfile_lock>(path, 0);
  ASSERT_TRUE(first->held());
  const auto begin = Tclock::now();
  EXPECT_FALSE(pqt::Tfile_lock(path, 60).held());
  EXPECT_GE(Tclock::now() - begin, std::chrono::milliseconds(60));
  first.reset();
  EXPECT_TRUE(pqt::Tfile_lock(path, 0).held());
  // A folder that is not there: no lock, and no wait for one.
  EXPECT_FALSE(pqt::Tfile_lock(path + ".missing/x.lock", 1000).held());
  // A link put in the lock's place is not followed.
  const std::string target = path + ".target", link = path + ".link";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  EXPECT_FALSE(pqt::Tfile_lock(link, 0).held());
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(File_lock, AnotherUsersFileIsNotTaken) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const std::string path = (test_support::unique_test_dir("lock") / "theirs.lock").string();
  ASSERT_TRUE(pqt::Tfile_lock(path, 0).held());
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  const auto begin = Tclock::now();
  EXPECT_FALSE(pqt::Tfile_lock(path, 2000).held());
  EXPECT_LT(Tclock::now() - begin, std::chrono::milliseconds(1000));
}

// A holder killed while holding leaves nothing a later start must wait out.
TEST(File_lock, AKilledHolderLeavesItFree) {
  const std::string path = (test_support::unique_test_dir("lock") / "start.lock").string();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const pqt::Tfile_lock lock(path, 0);
    const char held = lock.held() ? 'y' : 'n';
    (void)!::write(ready[1], &held, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(held, 'y');
  EXPECT_FALSE(pqt::Tfile_lock(path, 0).held());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(pqt::Tfile_lock(path, 0).held());
}

}  // namespace
