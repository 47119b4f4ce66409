#include "support/test_dir.h"
#include "tolvern_editor_settings.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(Tolvern_editor_settings, MissingKeysGiveTheDefaultsAndARoundTripKeepsAll) {
  TsynQzwsyn h;
  Ttolvern_editor_settings s;
  s.font_size = 99;
  read_editor_settings(base::Tini_document(), s, h);
  // The constructor's styles are lost on a first start.
  EXPECT_EQ(h.KeyAttri.style, 0);
  EXPECT_EQ(h.CommandAttri.foreground, clNone);
  EXPECT_EQ(s.font_size, 8);
  EXPECT_EQ(s.font_name, "Courier New");
  EXPECT_TRUE(s.smart_tabs());

  h.attributes()[8]->style = 1 | 4;
  h.attributes()[0]->foreground = 255;
  s.options = 17;
  s.gutter_visible = false;
  s.font_name = "Mono";
  base::Tini_document doc;
  write_editor_settings(doc, s, h);
  EXPECT_EQ(doc.read_string("syn_syn_qzw", "A8", ""), "5");
  EXPECT_EQ(doc.read_string("syn_edit_qzw", "Gvs", ""), "0");

  TsynQzwsyn h2;
  Ttolvern_editor_settings s2;
  read_editor_settings(doc, s2, h2);
  EXPECT_EQ(h2.KeyAttri.style, 5);
  EXPECT_EQ(h2.CommandAttri.foreground, 255);
  EXPECT_EQ(s2.font_name, "Mono");
  EXPECT_FALSE(s2.gutter_visible);
  // 17: automatic indent, and no smart tabs.
  EXPECT_EQ(s2.options & opt_auto_indent, opt_auto_indent);
  EXPECT_FALSE(s2.smart_tabs());
}

TEST(Tolvern_editor_settings, WordListsAreLowerCaseSortedAndAMissingFileEmptiesTheList) {
  EXPECT_EQ(word_list_text("Print\nGOTO\nprint\r\n"), "goto\nprint\nprint\n");
  const auto dir = test_support::unique_test_dir("qzw_words");
  std::ofstream(dir / "qzw_commands.txt") << "led\nbeep\n";
  TsynQzwsyn h;
  h.set_KeyWords({"old"});
  load_word_lists(dir.string() + "/", h);
  EXPECT_TRUE(h.KeyWords().empty());
  EXPECT_EQ(h.Commands(), (std::vector<std::string>{"beep", "led"}));
  std::filesystem::remove_all(dir);
}

}  // namespace
