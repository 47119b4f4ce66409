#include "qt/exec_file.h"

#include "support/test_dir.h"

#include <QFile>
#include <QFileInfo>

#include <fstream>

#include <fcntl.h>
#include <unistd.h>

using pqt::TExecFile;
using pqt::TWaitStyle;

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program that writes its arguments, each followed by "|", to a file.
class Exec_file : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test_support::unique_test_dir("exec");
    script = dir / "echo_args";
    std::ofstream(script) << "#!/bin/sh\nsleep \"${DELAY:-0}\"\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > \""
                          << (dir / "out").string() << "\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  std::filesystem::path dir, script;
};

TEST_F(Exec_file, ParametersBecomeAnArgumentVectorAndNoShellSeesThem) {
  const struct {
    const char* parameters;
    const char* expected;
  } cases[] = {
      {"", ""},  // no parameters: no argument at all
      {"/V", "/V|"},
      {"a \"b c\"  d", "a|b c|d|"},
      {"\"/x/my \"\"\"q\"\"\".hex\"", "/x/my \"q\".hex|"},  // a quote inside is written as three
      {"x; rm -rf y $(id) `id` > z", "x;|rm|-rf|y|$(id)|`id`|>|z|"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir / "out");
    TExecFile e;
    e.CommandLine = QString::fromStdString(script.string());
    e.Parameters = c.parameters;
    e.Wait = true;
    e.WaitStyle = TWaitStyle::wSuspend;
    ASSERT_TRUE(e.Execute()) << c.parameters;
    EXPECT_EQ(slurp(dir / "out"), c.expected) << c.parameters;
    EXPECT_FALSE(e.busy());
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "z"));
}

TEST_F(Exec_file, WaitReturnsOnlyWhenTheProgramHasEndedAndWithoutWaitAtOnce) {
  for (TWaitStyle style : {TWaitStyle::wSuspend, TWaitStyle::wRegular}) {
    std::filesystem::remove(dir / "out");
    qputenv("DELAY", "0.3");
    TExecFile e;
    e.CommandLine = QString::fromStdString(script.string());
    e.Parameters = "done";
    e.Wait = true;
    e.WaitStyle = style;
    int events = 0;
    e.process_events = [&] { ++events; };
    ASSERT_TRUE(e.Execute());
    EXPECT_EQ(slurp(dir / "out"), "done|");
    EXPECT_GT(e.process_id(), 0);
    if (style == TWaitStyle::wSuspend) EXPECT_EQ(events, 0);
    else EXPECT_GT(events, 0);
  }
  std::filesystem::remove(dir / "out");
  TExecFile e;
  e.CommandLine = QString::fromStdString(script.string());
  e.Parameters = "later";
  ASSERT_TRUE(e.Execute());
  EXPECT_GT(e.process_id(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));  // still asleep
  qunsetenv("DELAY");
}

TEST_F(Exec_file, AFailedStartCallsOnFailAndADocumentStartsItsRegisteredProgram) {
  TExecFile e;
  e.CommandLine = QString::fromStdString((dir / "missing-program").string());
  int failed = 0;
  e.OnFail = [&] { ++failed; };
  EXPECT_FALSE(e.Execute());
  EXPECT_EQ(failed, 1);
  EXPECT_NE(e.last_error(), 0);

  const auto doc = dir / "notes.txt";
  std::ofstream(doc) << "text";
  TExecFile d;
  d.CommandLine = QString::fromStdString(doc.string());
  d.Parameters = "-p";
  d.Associate = true;
  d.Wait = true;
  d.WaitStyle = TWaitStyle::wSuspend;
  d.find_associated = [&](const QString& document) {
    return document.endsWith(".txt") ? QString::fromStdString(script.string()) : QString();
  };
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(slurp(dir / "out"), doc.string() + "|-p|");
  EXPECT_EQ(d.associated_program().toStdString(), script.string());
  // Without Associate the document is not opened.
  d.Associate = false;
  EXPECT_FALSE(d.Execute());
}

TEST_F(Exec_file, OverLongTextsAreRefusedUnstarted) {
  const QString script_path = QString::fromStdString(script.string());
  const QString padded_program = script_path + QString(256 - script_path.size(), ' ');
  struct Tcase {
    QString command, parameters;
    bool starts;
    const char* error;
  };
  const Tcase cases[] = {
      {script_path, QString(255, 'x'), true, ""},
      {script_path, QString(256, 'x'), false, "The parameters are longer than 255 characters"},
      {padded_program, "", false, "The command line is longer than 255 characters"},
  };
  for (const Tcase& c : cases) {
    std::filesystem::remove(dir / "out");
    TExecFile e;
    e.CommandLine = c.command;
    e.Parameters = c.parameters;
    e.Wait = true;
    e.WaitStyle = TWaitStyle::wSuspend;
    int failed = 0;
    e.OnFail = [&] { ++failed; };
    EXPECT_EQ(e.Execute(), c.starts) << c.error;
    EXPECT_EQ(e.error_text().toStdString(), c.error);
    EXPECT_EQ(failed, c.starts ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(dir / "out"), c.starts) << c.error;
    if (c.starts) {
      EXPECT_EQ(slurp(dir / "out"), std::string(255, 'x') + "|");
    }
  }
}

TEST_F(Exec_file, TheStartedProgramsStandardStreamsAreTheNullDeviceAndNothingElseIsInherited) {
  // A descriptor the simulator holds open without close-on-exec (as a library might leave one).
  const int held = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(held, 3);
  const auto streams = dir / "streams";
  std::ofstream(streams)
      << "#!/bin/sh\ns=\"$(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)\"\n"
      << "[ -e /proc/$$/fd/" << held << " ] && s=\"$s held\"\n"
      << "echo \"$s\" > \"" << (dir / "out").string() << ".part\"\nmv \"" << (dir / "out").string() << ".part\" \""
      << (dir / "out").string() << "\"\n";
  std::filesystem::permissions(streams, std::filesystem::perms::owner_all);
  for (bool wait : {true, false}) {
    std::filesystem::remove(dir / "out");
    TExecFile e;
    e.CommandLine = QString::fromStdString(streams.string());
    e.Wait = wait;
    e.WaitStyle = TWaitStyle::wSuspend;
    ASSERT_TRUE(e.Execute());
    for (int i = 0; i < 500 && !std::filesystem::exists(dir / "out"); ++i) ::usleep(20000);
    EXPECT_EQ(slurp(dir / "out"), "/dev/null /dev/null /dev/null\n") << wait;
  }
  ::close(held);
}

}  // namespace
