#include "base/settings_folder.h"

#include "support/test_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets or unsets one variable for a scope.
class Tenv {
public:
  Tenv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~Tenv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(Settings_folder, AWritableProgramFolderKeepsTheFilesAndMakesNoConfigFolder) {
  const fs::path dir = test_support::unique_test_dir("settings_folder");
  write(dir / "benchora.ini", "[Main form]\n");
  EXPECT_EQ(base::choose_settings_folder(dir.string(), true, (dir / "config/benchora").string(), {"benchora.ini"}),
            dir.string() + "/");
  EXPECT_FALSE(fs::exists(dir / "config"));
  fs::remove_all(dir);
}

TEST(Settings_folder, AReadOnlyProgramFolderSeedsTheConfigFolderOnce) {
  const fs::path dir = test_support::unique_test_dir("settings_folder");
  const fs::path program = dir / "share", config = dir / "config/quillbay";
  fs::create_directories(program);
  write(program / "quillbay.ini", "[frmSecMain]\nHelpFormat=html\n");
  write(program / "quillbay.syn", "style");
  // A seed may be read-only in an installed copy; the copy must be writable.
  fs::permissions(program / "quillbay.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::vector<std::string> seeds = {"quillbay.ini", "quillbay.syn", "absent.txt"};

  EXPECT_EQ(base::choose_settings_folder(program.string(), false, config.string(), seeds), config.string() + "/");
  EXPECT_EQ(read(config / "quillbay.ini"), "[frmSecMain]\nHelpFormat=html\n");
  EXPECT_EQ(read(config / "quillbay.syn"), "style");
  EXPECT_FALSE(fs::exists(config / "absent.txt"));
  EXPECT_NE(fs::status(config / "quillbay.ini").permissions() & fs::perms::owner_write, fs::perms::none);

  // The user's own settings are never replaced by the program folder's.
  write(config / "quillbay.ini", "mine");
  write(program / "quillbay.syn", "newer style");
  base::choose_settings_folder(program.string(), false, config.string(), seeds);
  EXPECT_EQ(read(config / "quillbay.ini"), "mine");
  EXPECT_EQ(read(config / "quillbay.syn"), "style");
  fs::remove_all(dir);
}

TEST(Settings_folder, ConfigHomeFollowsTheXdgRules) {
  struct Tcase {
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Tcase cases[] = {
      {"/tmp/xdg-here", "/tmp/xdg-here"},
      {"relative/ignored", "/home/someone/.config"},
      {"", "/home/someone/.config"},
      {std::nullopt, "/home/someone/.config"},
  };
  Tenv home("HOME", "/home/someone");
  for (const Tcase& c : cases) {
    Tenv xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(base::config_home(), c.expected) << c.xdg.value_or("(unset)");
  }
}

// An installed copy (the install's marker in its folder) keeps the user's
// files in the configuration folder even where its own folder can be
// written, so that a new install, which replaces the folder's files, never
// takes them; a reader finds the user's copy without making anything.
TEST(Settings_folder, AnInstalledCopyKeepsTheUsersFilesInTheConfigFolderWhateverItsMode) {
  const fs::path dir = test_support::unique_test_dir("settings_folder");
  const fs::path program = dir / "lib/benchora-quillbay/bin", config = dir / "config";
  fs::create_directories(program);
  write(program / "keywords.ini", "alias\n");
  Tenv xdg("XDG_CONFIG_HOME", config.string());
  // A build's folder: the program folder, nothing made elsewhere.
  EXPECT_EQ(base::settings_folder(program.string(), "quillbay", {"keywords.ini"}), program.string() + "/");
  EXPECT_EQ(base::settings_folder_path(program.string(), "quillbay"), program.string() + "/");
  EXPECT_FALSE(fs::exists(config));

  write(program / base::installed_copy_marker, "installed\n");
  const std::string own = (config / "quillbay").string() + "/";
  EXPECT_EQ(base::settings_folder_path(program.string(), "quillbay"), own);
  EXPECT_EQ(base::data_file(own, program.string(), "keywords.ini"), (program / "keywords.ini").string());
  EXPECT_FALSE(fs::exists(config));  // asking where makes nothing
  EXPECT_EQ(base::settings_folder(program.string(), "quillbay", {"keywords.ini"}), own);
  EXPECT_EQ(read(config / "quillbay/keywords.ini"), "alias\n");
  EXPECT_EQ(base::data_file(own, program.string(), "keywords.ini"), own + "keywords.ini");
  // The user's line stays through a new install of the folder's files.
  write(config / "quillbay/keywords.ini", "alias\nmine\n");
  write(program / "keywords.ini", "alias\nnewer\n");
  base::settings_folder(program.string(), "quillbay", {"keywords.ini"});
  EXPECT_EQ(read(config / "quillbay/keywords.ini"), "alias\nmine\n");
  fs::remove_all(dir);
}
