#pragma once
// A scratch folder of one test: named after the process and the test, so that tests run in
// parallel (ctest -j, two clones on one machine) never share or remove each other's files.
// Each folder is removed when its test has ended (after the fixture is gone), or, when it was
// made outside a test, when the test program ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace test_support {

class Ttest_dir_remover : public ::testing::EmptyTestEventListener {
public:
  // Installs the remover once per test program; gtest owns it from then on.
  static Ttest_dir_remover& instance() {
    static Ttest_dir_remover* remover = [] {
      auto* r = new Ttest_dir_remover;
      ::testing::UnitTest::GetInstance()->listeners().Append(r);
      return r;
    }();
    return *remover;
  }
  void add(const std::filesystem::path& dir, bool in_test) { dirs_.emplace_back(dir, in_test); }

  void OnTestEnd(const ::testing::TestInfo&) override { remove(true); }
  void OnTestProgramEnd(const ::testing::UnitTest&) override { remove(false); }

private:
  // A forked child leaves its parent's folders alone.
  void remove(bool test_only) {
    if (::getpid() != owner_) return;
    std::vector<std::pair<std::filesystem::path, bool>> kept;
    for (const auto& [dir, in_test] : dirs_) {
      if (test_only && !in_test) {
        kept.emplace_back(dir, in_test);
        continue;
      }
      std::error_code ec;
      std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
      std::filesystem::remove_all(dir, ec);
    }
    dirs_ = std::move(kept);
  }
  pid_t owner_ = ::getpid();
  std::vector<std::pair<std::filesystem::path, bool>> dirs_;
};

inline std::filesystem::path unique_test_dir(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + "_" + std::to_string(::getpid());
  if (info) {
    // A long test name is cut and told apart by a hash: sockets made in the folder must stay
    // within the 107 characters of a socket name, wherever TMPDIR is.
    std::string test = std::string(info->test_suite_name()) + "_" + info->name();
    if (test.size() > 32) {
      char hash[17];
      std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(test));
      test = test.substr(0, 15) + "_" + hash;
    }
    name += "_" + test;
  }
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Ttest_dir_remover::instance().add(dir, info != nullptr);
  return dir;
}

}  // namespace test_support
