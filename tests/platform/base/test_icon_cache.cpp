#include "base/icon_cache.h"
#include "base/ini.h"

#include <gtest/gtest.h>

#include "support/test_dir.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A program found on the path, run with `args` without a shell: its exit status, none where it
// could not be started.
std::optional<int> run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

TEST(Icon_cache, InheritedThemesAsTheIndexNamesThem) {
  const struct {
    const char* index;
    std::optional<std::vector<std::string>> themes;
  } cases[] = {
      {"[Icon Theme]\nName=a\nInherits=b,hicolor\n", std::vector<std::string>{"b", "hicolor"}},
      {"[Icon Theme]\r\nInherits = b , , c \r\n", std::vector<std::string>{"b", "c"}},
      {"[Icon Theme]\nName=a\n[16x16/apps]\nInherits=b\n", std::vector<std::string>{}},  // another section's
      {"Inherits=b\n[Icon Theme]\nName=a", std::vector<std::string>{}},                  // before any section
      {"[Icon Theme]\nInheritsAll=b\n", std::vector<std::string>{}},
      {"[Icon Theme]\nInherits=\"b\"\n", std::nullopt},  // the settings format's quotes
      {"[Icon Theme]\nInherits=b\\,c\n", std::nullopt},
      {"[Icon Theme]\nInherits=b\n[Icon Theme]\nInherits=c\n", std::nullopt},  // given twice
      {"", std::vector<std::string>{}},
  };
  for (const auto& c : cases) EXPECT_EQ(base::inherited_themes(c.index), c.themes) << c.index;
}

// A cache made by the desktops' own tool, whole and cut short.
TEST(Icon_cache, NamesOfACacheMadeByTheDesktopsTool) {
  const std::filesystem::path theme = test_support::unique_test_dir("icon_cache");
  std::filesystem::create_directories(theme / "16x16/actions");
  std::filesystem::create_directories(theme / "scalable/apps");
  for (const char* file : {"16x16/actions/document-new.png", "16x16/actions/edit-cut.png", "scalable/apps/calc.svg"})
    std::ofstream(theme / file) << "";
  std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=t\nDirectories=16x16/actions,scalable/apps\n\n"
                                          "[16x16/actions]\nSize=16\n\n[scalable/apps]\nSize=48\nType=Scalable\n";
  const std::optional<int> made = run({"gtk-update-icon-cache", "-f", "-q", theme.string()});
  if (!made) GTEST_SKIP() << "gtk-update-icon-cache is not installed (scripts/setup installs it)";
  ASSERT_EQ(*made, 0);
  const std::optional<std::string> read = base::read_file((theme / "icon-theme.cache").string());
  ASSERT_TRUE(read);
  const std::string bytes = *read;

  const base::Ticon_cache cache(bytes);
  ASSERT_TRUE(cache.readable());
  EXPECT_EQ(cache.folders().size(), 2u);
  for (const char* name : {"document-new", "edit-cut", "calc"}) EXPECT_EQ(cache.lists(name), true) << name;
  for (const char* name : {"document", "edit-cut-more", "Calc", "x"}) EXPECT_EQ(cache.lists(name), false) << name;
  // Cut short, it is unreadable or tells nothing it cannot hold.
  for (size_t size = 0; size < bytes.size(); ++size) {
    const base::Ticon_cache cut(bytes.substr(0, size));
    for (const char* name : {"document-new", "calc", "x"}) {
      const std::optional<bool> listed = cut.lists(name);
      EXPECT_TRUE(!listed || !*listed || cache.lists(name) == true) << size << " " << name;
    }
  }
}
