#include "qt/crash_report.h"

#include "support/test_dir.h"

#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An exception that leaves a thread's function reaches std::terminate.
void throw_past_everything() {
  std::thread t([] { throw std::runtime_error("device table broken"); });
  t.join();
}

TEST(Crash_report, AFatalSignalOrAnUncaughtExceptionWritesTheReport) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const auto dir = test_support::unique_test_dir("crash");
  const auto file = dir / "bugreport.txt";
  const QString path = QString::fromStdString(file.string());
  EXPECT_DEATH(
      {
        pqt::install_crash_report(path, "Benchora");
        std::raise(SIGSEGV);
      },
      "");
  std::string report = slurp(file);
  EXPECT_EQ(report.rfind("Benchora crash report", 0), 0u) << report;
  EXPECT_NE(report.find("fatal signal 11 (SIGSEGV)"), std::string::npos) << report;
  EXPECT_NE(report.find("call stack:"), std::string::npos);

  EXPECT_DEATH(
      {
        pqt::install_crash_report(path, "Benchora");
        throw_past_everything();
      },
      "");
  report = slurp(file);
  EXPECT_NE(report.find("uncaught exception: device table broken"), std::string::npos) << report;
  EXPECT_EQ(report.find("fatal signal"), std::string::npos);
}

}  // namespace
