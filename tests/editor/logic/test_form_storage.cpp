#include "logic/form_storage.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(form_storage, keys_and_sub_sections) {
  EXPECT_EQ(TFormStorage::PropertyKey("cbShowLog", "Checked"), "cbShowLog_Checked");
  EXPECT_EQ(TFormStorage::SubSection("frmEditorPrefs", "SynEditPrev_Gutter"), "frmEditorPrefs\\SynEditPrev_Gutter");
  EXPECT_EQ(TFormStorage::SubSection("frmEditorPrefs\\", "SynEditPrev_Gutter"), "frmEditorPrefs\\SynEditPrev_Gutter");
  EXPECT_EQ(TFormStorage::section_of("frmSecMain\\"), "frmSecMain");
}

TEST(form_storage, writes_booleans_as_TRUE_FALSE_in_the_form_sections) {
  Ttemp_folder t;
  TFormStorage s(t.path("Quillbay.ini"));
  s.WriteBoolean("frmEditorPrefs\\", TFormStorage::PropertyKey("cbLeftGutterVisible", "Checked"), true);
  s.WriteBoolean(TFormStorage::SubSection("frmEditorPrefs", "SynEditPrev_Gutter"), "ZeroStart", false);
  s.WriteInteger("frmEditorPrefs", "seTabWidth_Value", 2);
  s.WriteString("frmSecMain", "LastOpenFile", "/home/u/a b.jal");
  EXPECT_EQ(t.read("Quillbay.ini"),
            "[frmEditorPrefs]\ncbLeftGutterVisible_Checked=TRUE\nseTabWidth_Value=2\n\n"
            "[frmEditorPrefs\\SynEditPrev_Gutter]\nZeroStart=FALSE\n\n"
            "[frmSecMain]\nLastOpenFile=/home/u/a b.jal\n\n");
  EXPECT_EQ(s.ReadString("frmSecMain\\", "lastopenfile", ""), "/home/u/a b.jal");
  EXPECT_EQ(s.ReadInteger("frmEditorPrefs", "seTabWidth_Value", 3), 2);
}

TEST(form_storage, reads_booleans_as_the_form_storage_and_as_direct_code_do) {
  struct Tcase {
    const char* text;
    bool form_read;
    bool exact_true;
  };
  const Tcase cases[] = {
      {"TRUE", true, true},    {"true", true, false}, {"YES", true, false}, {"Y", true, false},  {"y", true, false},
      {"FALSE", false, false}, {"NO", false, false},  {"N", false, false},  {"1", false, false}, {"", false, false},
  };
  Ttemp_folder t;
  QByteArray ini = "[frmEditorPrefs]\n";
  for (int i = 0; i < int(std::size(cases)); ++i) ini += "k" + QByteArray::number(i) + "=" + cases[i].text + "\n";
  t.write("Quillbay.ini", ini);
  TFormStorage s(t.path("Quillbay.ini"));
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const QString key = QStringLiteral("k%1").arg(i);
    // Default false: a text that is neither true nor false reads false.
    EXPECT_EQ(s.ReadBoolean("frmEditorPrefs", key, false), cases[i].form_read) << cases[i].text;
    EXPECT_EQ(s.ReadExactTrue("frmEditorPrefs", key), cases[i].exact_true) << cases[i].text;
  }
  EXPECT_TRUE(s.ReadBoolean("frmEditorPrefs", "k8", true));  // "1": default
  EXPECT_TRUE(s.ReadBoolean("frmEditorPrefs", "missing", true));
  EXPECT_FALSE(s.ReadExactTrue("frmEditorPrefs", "missing"));
}

TEST(form_storage, integers_fall_back_to_the_default) {
  Ttemp_folder t;
  t.write("Quillbay.ini", "[frmEditorPrefs]\nrgMRU_ItemIndex=x\nColor=$FF\nEmpty=\n");
  TFormStorage s(t.path("Quillbay.ini"));
  EXPECT_EQ(s.ReadInteger("frmEditorPrefs", "rgMRU_ItemIndex", 0), 0);
  EXPECT_EQ(s.ReadInteger("frmEditorPrefs", "Color", 0), 255);
  EXPECT_EQ(s.ReadInteger("frmEditorPrefs", "Empty", 7), 7);
  EXPECT_EQ(s.ReadInteger("frmEditorPrefs", "missing", 2), 2);
}

TEST(form_storage, a_write_keeps_other_writers_changes_and_a_failed_write_throws) {
  Ttemp_folder t;
  TFormStorage a(t.path("Quillbay.ini"));
  TFormStorage b(t.path("Quillbay.ini"));
  a.WriteString("Compiler", "deLibPath_Text", "/lib");
  b.WriteBoolean("frmSecMain", "StatusBar_Visible", false);
  EXPECT_EQ(a.ReadString("Compiler", "deLibPath_Text", ""), "/lib");
  EXPECT_FALSE(a.ReadBoolean("frmSecMain", "StatusBar_Visible", true));

  TFormStorage bad(t.path("no/such/folder/Quillbay.ini"));
  EXPECT_THROW(bad.WriteBoolean("frmSecMain", "x", true), std::runtime_error);
}

}  // namespace
