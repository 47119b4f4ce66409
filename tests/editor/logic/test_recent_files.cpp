#include "logic/recent_files.h"
#include "temp_folder.h"

#include "base/ini.h"

#include <gtest/gtest.h>

namespace {

struct Tfiles : Ttemp_folder {
  QString make(const QString& name) { return write(name, "x"); }
};

TEST(recent_files, nine_closed_files_leave_the_last_eight_newest_first) {
  Tfiles t;
  TRecentFiles r;
  for (int i = 1; i <= 9; ++i) r.AddRecentFile(t.make(QStringLiteral("f%1.jal").arg(i)));
  ASSERT_EQ(r.RecentFileCount(), 8);
  EXPECT_EQ(r.RecentFile(0), t.path("f9.jal"));
  EXPECT_EQ(r.RecentFile(7), t.path("f2.jal"));
  EXPECT_EQ(r.RecentFile(8), "");
  EXPECT_EQ(r.RecentFile(-1), "");
}

TEST(recent_files, the_same_name_moves_to_front_and_names_differing_in_case_are_two_files) {
  Tfiles t;
  TRecentFiles r;
  const QString lower = t.make("a.jal");
  const QString upper = t.make("A.JAL");
  r.AddRecentFile(lower);
  r.AddRecentFile(t.make("b.jal"));
  r.AddRecentFile(upper);
  EXPECT_EQ(r.files(), QStringList({upper, t.path("b.jal"), lower}));
  r.AddRecentFile(lower);
  EXPECT_EQ(r.files(), QStringList({lower, upper, t.path("b.jal")}));
  r.RemoveRecentFile(t.path("B.Jal"));
  EXPECT_EQ(r.files().size(), 3);
  r.RemoveRecentFile(t.path("b.jal"));
  EXPECT_EQ(r.files(), QStringList({lower, upper}));
}

TEST(recent_files, missing_files_and_folders_are_not_added) {
  Tfiles t;
  TRecentFiles r;
  r.AddRecentFile(t.path("gone.jal"));
  r.AddRecentFile(t.dir.path());
  r.AddRecentFile(QString());
  EXPECT_EQ(r.RecentFileCount(), 0);
}

TEST(recent_files, load_from_key_eight_down_drops_missing_and_save_writes_all_keys) {
  Tfiles t;
  base::Tini_document ini;
  ini.write_string("frmSecMain", "MRUFile1", t.make("one.jal").toStdString());
  ini.write_string("frmSecMain", "MRUFile2", t.path("missing.jal").toStdString());
  ini.write_string("frmSecMain", "MRUFile3", t.make("three.jal").toStdString());
  ini.write_string("frmSecMain", "MRUFile4", t.path("ONE.jal").toStdString());  // a different file on Linux
  TRecentFiles r;
  r.load(ini);
  EXPECT_EQ(r.files(), QStringList({t.path("one.jal"), t.path("three.jal")}));

  base::Tini_document out;
  r.save(out);
  EXPECT_EQ(out.keys("frmSecMain").size(), 8u);
  EXPECT_EQ(out.read_string("frmSecMain", "MRUFile2", "?"), t.path("three.jal").toStdString());
  EXPECT_EQ(out.read_string("frmSecMain", "MRUFile3", "?"), "");
  EXPECT_EQ(out.read_string("frmSecMain", "MRUFile8", "?"), "");
}

TEST(recent_files, menu_caption_loses_every_ampersand) {
  EXPECT_EQ(TRecentFiles::file_of_caption("/p/&a&&b.jal"), "/p/ab.jal");
  EXPECT_EQ(TRecentFiles::key(3), "MRUFile3");
}

}  // namespace
