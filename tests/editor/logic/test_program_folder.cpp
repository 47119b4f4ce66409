#include "logic/program_folder.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Thome : Ttemp_folder {
  Thome() {
    setenv("QUILLBAY_HOME", dir.path().toLocal8Bit().constData(), 1);
    set_program_name("Quillbay");
  }
  ~Thome() {
    unsetenv("QUILLBAY_HOME");
    set_program_name(QString());
  }
};

TEST(program_folder, home_variable_names_the_folder_and_files_follow_the_program_name) {
  Thome h;
  EXPECT_EQ(program_folder(), h.dir.path());
  EXPECT_EQ(settings_file_path(), h.path("Quillbay.ini"));
  EXPECT_EQ(style_file_name(), "Quillbay.syn");
  EXPECT_EQ(data_file_path("keywords.ini"), h.path("keywords.ini"));
}

TEST(program_folder, without_override_it_is_the_executables_folder) {
  unsetenv("QUILLBAY_HOME");
  set_program_name(QString());
  EXPECT_EQ(program_name(), "test_editor_logic");
  EXPECT_FALSE(program_folder().isEmpty());
  EXPECT_TRUE(program_folder().startsWith('/'));
}

}  // namespace
