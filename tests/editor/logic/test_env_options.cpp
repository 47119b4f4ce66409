#include "logic/env_options.h"

#include "temp_folder.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(EnvOptions, CloseChecksCompilerAndLibraryFolders) {
  Ttemp_folder t;
  QDir().mkpath(t.path("a"));
  QDir().mkpath(t.path("b"));
  const QString jal = t.write("jalv2", "");
  const QString a = t.path("a"), b = t.path("b");
  EXPECT_EQ(env_options_close_messages(jal, a + ";;" + b), QStringList{});
  EXPECT_EQ(env_options_close_messages(jal, "\"" + a + "\""), QStringList{});
  EXPECT_EQ(env_options_close_messages(jal, ""), QStringList{});
  EXPECT_EQ(env_options_close_messages(t.path("nojal"), a + ";/no/x;" + b + ";/no/y"),
            (QStringList{"Please ensure jal exe file exists in the selected location",
                         "Please ensure the library path(s)\n/no/x,/no/y are valid."}));
  // The defaults on a machine without the compiler give both messages.
  if (!QFileInfo::exists(env_default_compiler()) && !QFileInfo::exists(env_default_library_path())) {
    EXPECT_EQ(env_options_close_messages(env_default_compiler(), env_default_library_path()).size(), 2);
  }
}

TEST(EnvOptions, RecentProgrammersNewestFirstWithoutRepeats) {
  Ttemp_folder t;
  QStringList list;
  for (int i = 0; i < 10; ++i) add_recent_programmer(list, t.write(QString("p%1").arg(i), ""));
  add_recent_programmer(list, t.path("p5"));
  add_recent_programmer(list, t.path("missing"));
  add_recent_programmer(list, "");
  ASSERT_EQ(list.size(), 8);
  EXPECT_EQ(list.first(), t.path("p5"));
  EXPECT_EQ(list.at(1), t.path("p9"));
  EXPECT_EQ(list.count(t.path("p5")), 1);
  EXPECT_EQ(env_option_keys().size(), 21);
}
