#include "base/icon_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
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
  if (std::system("command -v gtk-update-icon-cache >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "gtk-update-icon-cache is not installed (scripts/setup installs it)";
  const std::filesystem::path theme = std::filesystem::temp_directory_path() /
                                      ("icon_cache_" + std::to_string(::getpid()));
  std::filesystem::create_directories(theme / "16x16/actions");
  std::filesystem::create_directories(theme / "scalable/apps");
  for (const char* file : {"16x16/actions/document-new.png", "16x16/actions/edit-cut.png", "scalable/apps/calc.svg"})
    std::ofstream(theme / file) << "";
  std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=t\nDirectories=16x16/actions,scalable/apps\n\n"
                                          "[16x16/actions]\nSize=16\n\n[scalable/apps]\nSize=48\nType=Scalable\n";
  const std::string command = "gtk-update-icon-cache -f -q '" + theme.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string bytes = read_file(theme / "icon-theme.cache");
  std::filesystem::remove_all(theme);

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
