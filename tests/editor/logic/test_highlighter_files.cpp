#include "logic/jal_tokenizer.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(highlighter_files, missing_files_leave_the_defaults) {
  Ttemp_folder t;
  TSynJALSyn h;
  LoadHighlighterFiles(h, t.dir.path(), QStringLiteral("Quillbay.syn"));
  EXPECT_EQ(h.KeyWords(), TSynJALSyn::DefaultKeyWords());
  EXPECT_EQ(h.Commands(), TSynJALSyn::DefaultCommands());
  EXPECT_EQ(h.KeyAttri().Style, fsBold);
}

TEST(highlighter_files, style_file_loads_only_what_it_holds) {
  Ttemp_folder t;
  t.write("Quillbay.syn",
          "[Reserved word]\r\nForeground=-16777208\r\n\r\n"
          "[Comment]\r\nStyle=5\r\nBackground=abc\r\n");
  TSynJALSyn h;
  LoadHighlighterFiles(h, t.dir.path(), QStringLiteral("Quillbay.syn"));
  EXPECT_EQ(h.KeyAttri().Foreground, -16777208);
  EXPECT_EQ(h.KeyAttri().Style, fsBold);  // key missing: kept
  EXPECT_EQ(h.CommentAttri().Style, fsBold | fsUnderline);
  EXPECT_EQ(h.CommentAttri().Background, clNone);  // not a number: kept
  EXPECT_EQ(h.CommentAttri().Foreground, 8421376);
}

TEST(highlighter_files, word_lists_replace_sort_and_drop_duplicates) {
  Ttemp_folder t;
  t.write("keywords.ini", "while\r\nFOO\r\nalias\r\nwhile\r\n");
  t.write("commands.ini", "pragma\n");
  TSynJALSyn h;
  LoadHighlighterFiles(h, t.dir.path(), QStringLiteral("Quillbay.syn"));
  EXPECT_EQ(h.KeyWords(), QStringList({"FOO", "alias", "while"}));
  EXPECT_EQ(h.Commands(), QStringList({"pragma"}));
  EXPECT_EQ(h.Constants(), TSynJALSyn::DefaultConstants());  // file missing
}

TEST(highlighter_files, save_writes_all_attributes_and_sorted_lists_and_loads_back) {
  Ttemp_folder t;
  t.write("Quillbay.syn", "[Other]\nKeep=1\n");
  t.write("keywords.ini", "x\r\n");  // its CR LF style is kept
  TSynJALSyn h;
  h.NumberAttri().Background = 65280;
  h.NumberAttri().Style = fsItalic | fsStrikeOut;
  h.SetKeyWords({"zz", "aa"});
  SaveHighlighterFiles(h, t.dir.path(), QStringLiteral("Quillbay.syn"));

  const QString syn = QString::fromUtf8(t.read("Quillbay.syn"));
  EXPECT_TRUE(syn.contains("[Other]\nKeep=1\n"));
  EXPECT_TRUE(syn.contains("[Number]\nBackground=65280\nForeground=255\nStyle=10\n"));
  EXPECT_TRUE(syn.contains("[Identifier]\nBackground=536870911\nForeground=536870911\nStyle=0\n"));
  EXPECT_EQ(t.read("keywords.ini"), "aa\r\nzz\r\n");
  EXPECT_EQ(t.read("commands.ini"), "bank\nchip\nlocal\nmacro\npage\npragma\ntarget\n");

  TSynJALSyn back;
  LoadHighlighterFiles(back, t.dir.path(), QStringLiteral("Quillbay.syn"));
  EXPECT_EQ(back.NumberAttri().Background, 65280);
  EXPECT_EQ(back.NumberAttri().Style, fsItalic | fsStrikeOut);
  EXPECT_EQ(back.KeyWords(), QStringList({"aa", "zz"}));
}

TEST(highlighter_files, save_into_a_missing_folder_throws) {
  Ttemp_folder t;
  TSynJALSyn h;
  EXPECT_THROW(SaveHighlighterFiles(h, t.path("missing"), QStringLiteral("Quillbay.syn")), std::runtime_error);
}

TEST(highlighter_files, shipped_word_lists_equal_the_defaults) {
  TSynJALSyn h;
  h.SetKeyWords({});
  h.SetCommands({});
  h.SetConstants({});
  LoadHighlighterFiles(h, QStringLiteral(DATA_DIR), QStringLiteral("none.syn"));
  EXPECT_EQ(h.KeyWords(), TSynJALSyn::DefaultKeyWords());
  EXPECT_EQ(h.Commands(), TSynJALSyn::DefaultCommands());
  EXPECT_EQ(h.Constants(), TSynJALSyn::DefaultConstants());
}

}  // namespace
