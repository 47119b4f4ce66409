#include "qt/crash_report.h"

#include "support/test_dir.h"

#include <csignal>
#include <cstdlib>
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

// The report's file in a scratch folder of the test's own, for death tests
// that fork at once.
struct Treport_file {
  explicit Treport_file(const char* test) : file(test_support::unique_test_dir(test) / "bugreport.txt") {
    GTEST_FLAG_SET(death_test_style, "fast");
  }
  std::filesystem::path file;
  QString path = QString::fromStdString(file.string());
};

TEST(Crash_report, AFatalSignalOrAnUncaughtExceptionWritesTheReport) {
  const Treport_file report_file("crash");
  const auto& file = report_file.file;
  const QString& path = report_file.path;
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

TEST(Crash_report, ACaughtFaultGoesToStderrAndReplacesTheReport) {
  const Treport_file report_file("caught");
  const auto& file = report_file.file;
  const QString& path = report_file.path;
  // Not installed yet: only stderr.
  EXPECT_EXIT(
      {
        pqt::report_caught_fault("before the report");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "before the report");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EXIT(
      {
        pqt::install_crash_report(path, "Benchora");
        pqt::report_caught_fault("The tick loop ended the run in tick 7 on an exception: boom");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "in tick 7 on an exception: boom");
  const std::string report = slurp(file);
  EXPECT_EQ(report.rfind("Benchora crash report", 0), 0u) << report;
  EXPECT_NE(report.find("caught: The tick loop ended the run in tick 7 on an exception: boom\n"), std::string::npos)
      << report;
}

}  // namespace
